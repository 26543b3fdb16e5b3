#pragma once
// A small writer of Jet database files (Jet 4, and Jet 3 for texts in a code
// page), made from the format's public description, so that the tests read
// files of their own and no file from elsewhere comes into the project. It
// writes tables with their rows, Memo and OLE values over several pages,
// rows changed and moved as Jet moves them, the catalogue's rows updated with
// the columns' properties as Access sets them (Required, AllowZeroLength),
// databases with a password or with encoded pages, and damaged variants.
// A table's indexes are written as its definition declares them (their
// columns, whether unique, the primary key), each over no pages of its own:
// a reader of whole tables reads no index page. Saved queries are entries of
// the catalogue.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wy::test::jet {

enum class Version { Jet3, Jet4 };

// The Access types, by their codes in the table definition.
enum class Type : std::uint8_t {
    YesNo = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    OleObject = 0x0B,
    Memo = 0x0C,
    Guid = 0x0F,
    Decimal = 0x10,
};

struct Column {
    std::string name;
    Type type = Type::Text;
    int size = 0;           // Text: characters (at most 255); Binary: bytes
    bool required = false;  // stored as the column's Required property
    int precision = 18;     // Decimal
    int scale = 0;          // Decimal
    bool compressed = true; // Jet 4 texts in the compressed form, where it is shorter
};

// One value as written: what the column's type takes.
struct Value {
    enum class Kind { Null, Integer, Real, Currency, Date, Text, Bytes, Decimal };
    Kind kind = Kind::Null;
    std::int64_t integer = 0; // Integer (YesNo: nonzero is Yes), Currency in ten-thousandths, Decimal unscaled
    double floating = 0;      // Real, Date (an Access serial)
    std::string bytes;        // Text in UTF-8, Bytes as they are; a Decimal's unscaled digits beyond 64 bits

    static Value null() { return {}; }
    static Value whole(std::int64_t n) { return {Kind::Integer, n, 0, {}}; }
    static Value real(double d) { return {Kind::Real, 0, d, {}}; }
    static Value currency(std::int64_t tenThousandths) { return {Kind::Currency, tenThousandths, 0, {}}; }
    static Value date(double serial) { return {Kind::Date, 0, serial, {}}; }
    static Value text(std::string utf8) { return {Kind::Text, 0, 0, std::move(utf8)}; }
    static Value binary(std::string raw) { return {Kind::Bytes, 0, 0, std::move(raw)}; }
    static Value decimal(std::int64_t unscaled) { return {Kind::Decimal, unscaled, 0, {}}; }
    // Up to 38 digits, a "-" before them for a negative one.
    static Value decimalDigits(std::string unscaled) { return {Kind::Decimal, 0, 0, std::move(unscaled)}; }
};

using Row = std::vector<Value>;

// A row changed after the table was written, as Jet changes one: in place
// where the changed row still fits its page, else moved to a page with room,
// its old place left pointing at it (a row moved before moves again from
// where it went, its first place pointed at the new one).
struct Update {
    std::size_t row = 0; // of rows
    Row values;
    // A row moved before that moves again leaves the place it went to
    // pointing on, flagged as a pass skips it: it is reached over two pointers.
    bool pointOn = false;
};

// An index as the table's definition declares it: one of Jet's real
// indexes and the logical index naming it.
struct Index {
    std::string name;
    std::vector<std::string> columns; // of the table, in the key's order (at most 10)
    bool unique = false;
    bool primaryKey = false; // the table's key, unique too
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Rows made as they are written, after rows: fills the row and says
    // true until there is none left (large tables, never held whole).
    std::function<bool(Row&)> moreRows;
    // Applied in order once rows are written (moreRows' rows are not changed).
    std::vector<Update> updates = {};
    std::vector<Index> indexes = {};
};

struct Options {
    Version version = Version::Jet4;
    // The code page the header names (Jet 3 texts are written in it: 936 is GBK).
    std::uint16_t codePage = 1252;
    // A database password, stored in the header as the format stores it.
    std::string password;
    // Nonzero: every page but the first is encoded with RC4 under this key
    // and the page's number, as Jet encodes a database.
    std::uint32_t pageKey = 0;
    // Every table's usage map as pages of bitmaps, the form Jet gives a table
    // whose pages a bitmap in one row cannot span (which gets it anyway).
    bool usageMapPages = false;
    // Nonzero: every so many rows of a table that has no updates are written
    // as Jet leaves a row a later edit moved: on a later page, its place
    // pointing at it. So large tables carry moved rows without being held.
    int movedEvery = 0;
    // Every Memo and OLE value that is not empty on pages of long values, as
    // Jet keeps those an edit moved out of a row, however short.
    bool longValuesOnPages = false;
};

// A saved query as the catalogue lists it: its name only (its SQL lives in
// MSysQueries, which a reader of tables does not need). A hidden one is
// flagged as Jet flags the queries behind forms and controls (~sq_…).
struct SavedQuery {
    std::string name;
    bool hidden = false;
};

// Where the writer put a table, for tests that damage a file on purpose.
struct TablePlace {
    std::string name;
    std::uint32_t definitionPage = 0;
    std::vector<std::uint32_t> dataPages;
    std::uint32_t usageMap = 0;                 // the map's row: page << 8 | row
    std::vector<std::uint32_t> longValueChains; // the first piece of each value kept over several pages
    std::vector<std::uint32_t> longValueSizes;  // the length each of those values says it has
};

struct Layout {
    int pageSize = 4096;
    std::uint32_t pageCount = 0;
    std::vector<TablePlace> tables; // in the order given
};

// Writes the file at path (replacing it); throws std::runtime_error when
// the tables cannot be written (a row longer than a page, a value that does
// not fit its column).
Layout writeFile(const std::string& path, const std::vector<Table>& tables, const Options& options = {},
                 const std::vector<SavedQuery>& queries = {});

// An Access serial date: days since 1899-12-30, the time of day a fraction
// whose sign is the day's (1899-12-29 06:00 is -1.25).
double serialOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Damaged variants of a file the writer made (unencoded pages).
enum class Damage {
    NotJet,              // the header's signature is gone
    Truncated,           // cut in the middle of the table's first data page
    PageOutsideFile,     // the table's usage map names a page past the end
    RowLongerThanPage,   // the first row's offset runs past its page
    ColumnCountMismatch, // the first row claims more columns than its table has
    DefinitionLoop,      // the table's definition page names itself as its next
    LongValueLoop,       // the first piece of the table's first long value over several pages names itself next
    LongValueShared,     // every row's long value over several pages names the table's first one
    LongValueSharedLong, // as LongValueShared, each saying it is as long as the file
};
void damageFile(const std::string& path, const Layout& layout, const std::string& table, Damage damage);

} // namespace wy::test::jet
