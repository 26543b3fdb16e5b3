/*
 * Lays tables, their rows and saved queries out as the pages of a Jet 3 or Jet 4 file, and can
 * damage such a file afterwards. A Writer numbers pages from one counter, encodes rows, gathers
 * them on pages in memory and writes each page at its own place, so pages need not be written in
 * order. Table data comes first, then the catalogue, then the usage maps; the definitions follow,
 * because they hold row counts and map places known only by then. The Layout returned by writeFile
 * tells damageFile where a table's parts lie.
 */
#include "support/jet_writer.h"

#include <QString>

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace wy::test::jet {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, over bytes that must exist already: 0x0804 goes in as 04 08. The append
// functions below use the same byte order but lengthen the buffer.
void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

void append16(Bytes& b, std::uint32_t v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void append32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

void append64(Bytes& b, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

void appendBytes(Bytes& b, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    b.insert(b.end(), p, p + size);
}

// Enciphers in place by XOR with a key stream, so a second call with the same key gives the data
// back. The key must have at least one byte, as its size is a divisor.
void rc4(const std::uint8_t* key, std::size_t keySize, std::uint8_t* data, std::size_t size)
{
    std::uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<std::uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keySize]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (std::size_t n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

// A surrogate's own three bytes (ED A0 80 to ED BF BF) stand for that unit alone, so that a test writes
// half of a character as Jet may hold it; any other text is read as the UTF-8 it is.
std::u16string utf16Of(const std::string& utf8)
{
    std::u16string units;
    std::size_t from = 0;
    const auto plain = [&](std::size_t to) {
        units += QString::fromUtf8(utf8.data() + from, static_cast<qsizetype>(to - from)).toStdU16String();
    };
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
        if (byte(i) == 0xED && byte(i + 1) >= 0xA0 && byte(i + 1) <= 0xBF && (byte(i + 2) & 0xC0) == 0x80) {
            plain(i);
            // ED A0 80 gives 0xD000 | 0x20 << 6 | 0x00 = 0xD800, and ED BF BF gives 0xDFFF. The
            // text before it is decoded separately, since a UTF-8 decoder would replace these
            // bytes.
            units += static_cast<char16_t>(0xD000 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F));
            from = i + 3;
            i += 2;
        }
    }
    plain(utf8.size());
    return units;
}

// A character beyond 0xFFFF arrives as two surrogate units and takes four bytes; a lone surrogate
// passes unchanged.
Bytes ucs2Of(const std::u16string& units)
{
    Bytes out;
    for (char16_t unit : units)
        append16(out, unit);
    return out;
}

// Jet 4's compressed form: FF FE, then characters below 0x100 one byte each
// and the others two, a zero byte switching between the two; none when a
// character's low byte is zero (it would read as a switch) or it is no shorter.
bool compressedForm(const std::u16string& units, Bytes& out)
{
    out = {0xFF, 0xFE};
    bool oneByte = true;
    for (char16_t unit : units) {
        // U+4E00 is such a character: its low byte is 00. On a false result out holds a partial
        // form that the caller must not use.
        if ((unit & 0xFF) == 0)
            return false;
        const bool small = unit < 0x100;
        if (small != oneByte) {
            out.push_back(0);
            oneByte = small;
        }
        out.push_back(unit & 0xFF);
        if (!small)
            out.push_back(unit >> 8);
    }
    // "ABC" becomes FF FE 41 42 43, five bytes against six, and is taken; "AB" takes four bytes
    // either way and is refused.
    return out.size() < units.size() * 2;
}

// Converts through iconv for Jet 3, whose texts are in a code page. A character the page lacks is
// an error and not a substitute, so no test data changes unnoticed.
Bytes codePageBytes(const std::string& utf8, std::uint16_t codePage)
{
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open(name.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no converter to " + name);
    std::string in = utf8;
    Bytes out(in.size() * 4 + 4);
    char* inp = in.data();
    std::size_t inLeft = in.size();
    char* outp = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Closed before the result is looked at, so that the throw below leaves no converter open.
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        throw std::runtime_error("a text that " + name + " cannot hold: " + utf8);
    out.resize(out.size() - outLeft);
    return out;
}

// YesNo counts as fixed although it takes no bytes: its value is kept in the row's bitmap of
// present columns.
bool isFixed(Type type)
{
    return type != Type::Text && type != Type::Binary && type != Type::Memo && type != Type::OleObject;
}

// Each size must equal the number of bytes encodeRow makes for the type, because those are copied
// into the fixed part at offsets summed from these sizes. A Decimal's 17 are a sign byte and 16
// bytes of magnitude.
int fixedSize(Type type)
{
    switch (type) {
    case Type::YesNo: return 0;
    case Type::Byte: return 1;
    case Type::Integer: return 2;
    case Type::Long:
    case Type::Single: return 4;
    case Type::Currency:
    case Type::Double:
    case Type::DateTime: return 8;
    case Type::Guid: return 16;
    case Type::Decimal: return 17;
    default: return 0;
    }
}

// A row offset's flags: the place of a row Jet moved (it holds a pointer),
// and a row a pass over the table skips (deleted, or moved there).
constexpr std::uint16_t MovedRow = 0x4000;
// The half is noon. The whole days also mask a Jet 4 password in writeHeader, so the date in the
// header and the mask must come from this one value.
constexpr double Created = 46371.5; // when the file says it was made, and its objects were
constexpr std::uint16_t SkippedRow = 0x8000;

// Where a column's value lies in a row. A fixed column uses fixedOffset, counted from the start of
// the fixed part; a variable one uses varIndex, its turn among the variable columns. The field not
// used stays 0.
struct ColumnPlace {
    int fixedOffset = 0;
    int varIndex = 0;
    int declaredSize = 0; // col_len
};

// Writes one file and is then done with: the page counter and the open page of long values are not
// reset. The methods share one idea of a row's place, page << 8 | row, which also is the pointer
// form stored in the file.
class Writer {
public:
    // The members are initialised in the order they are declared, which matters here: the page
    // size and the row count's offset are worked out from jet4_. An existing file at the path is
    // emptied.
    Writer(const std::string& path, const Options& options)
        : options_(options), jet4_(options.version == Version::Jet4), pageSize_(jet4_ ? 4096 : 2048),
          rowCountAt_(jet4_ ? 12 : 8), file_(std::fopen(path.c_str(), "wb"), &std::fclose)
    {
        if (!file_)
            throw std::runtime_error("cannot write " + path);
    }

    Layout write(const std::vector<Table>& tables, const std::vector<SavedQuery>& queries);

private:
    // Fills up in stages: define sets the columns and their places, write reserves the pages and
    // counts the rows, and the maps come last. Only then is definitionStream's content final,
    // though its length is settled from the start.
    struct Definition {
        std::string name;
        std::vector<Column> columns;
        std::vector<ColumnPlace> places;
        int fixedBytes = 0;
        int varCount = 0;
        bool system = false;
        std::vector<std::uint32_t> pages; // the definition's own
        std::uint32_t rowCount = 0;
        // In rising order, because pages are listed as they are allocated; mapOf takes the first
        // and last as the table's bounds.
        std::vector<std::uint32_t> dataPages;
        // The place of a row on a map page, as page << 8 | row, and so is freeMap.
        std::uint32_t usageMap = 0;
        std::uint32_t freeMap = 0;
        std::vector<std::uint32_t> chains;     // of its rows' long values
        std::vector<std::uint32_t> chainSizes; // each one's length
        std::vector<Index> indexes;
    };

    // A data page being filled with rows, laid out from its end when it is written.
    struct DataPage {
        Bytes bytes; // the page's head
        std::uint32_t number = 0;
        std::vector<Bytes> rows;
        std::vector<std::uint16_t> flags; // each row's, beside its offset
        std::size_t used = 0;             // the rows' bytes
    };

    // Numbers only rise and none is given back, so each one taken must be written in the end. The
    // first is 0, the header's.
    std::uint32_t allocate() { return nextPage_++; }
    void writePage(std::uint32_t number, Bytes page);
    DataPage startPage(std::uint32_t owner, bool longValues);
    bool fits(const DataPage& page, std::size_t rowSize) const;
    bool roomToChange(const DataPage& page, std::size_t row, std::size_t newSize) const;
    int addRow(DataPage& page, const Bytes& row);
    void finishPage(DataPage& page);
    // Adds a row to the last open page, or to a new one, and gives the row's
    // place (page << 8 | row); earlier pages are written unless kept.
    std::uint32_t addToPages(std::vector<DataPage>& open, std::uint32_t owner, const Bytes& row,
                             std::vector<std::uint32_t>* pages, bool keep = false);
    void changeRow(std::vector<DataPage>& kept, std::uint32_t owner, std::vector<std::uint32_t>& pages,
                   std::uint32_t place, const Bytes& row, bool pointOn = false);
    std::uint32_t addMovedRow(std::vector<DataPage>& open, std::vector<DataPage>& movedTo, std::uint32_t owner,
                              const Bytes& row, std::vector<std::uint32_t>& pages);

    Definition define(const std::string& name, const std::vector<Column>& columns, bool system) const;
    Bytes definitionStream(const Definition& table) const;
    void appendIndexes(Bytes& b, const Definition& table) const;
    void appendName(Bytes& b, const std::string& name) const;
    Bytes encodeRow(const Definition& table, const Row& row);
    Bytes textBytes(const Column& column, const std::string& utf8, bool memo) const;
    Bytes longValue(const Bytes& data);
    Bytes propertiesOf(const Definition& table) const;
    Bytes nameBytes(const std::string& name) const;
    void writeDefinition(const Definition& table);
    void writeHeader();

    Options options_;
    bool jet4_;
    int pageSize_;
    // Offset of the row count in a data page; the two-byte offsets of the rows start right after
    // it.
    int rowCountAt_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::uint32_t nextPage_ = 0;
    std::vector<DataPage> longValuePage_; // the open page of long values, if any
    std::vector<std::uint32_t> chains_;   // the first piece of each value over several pages, as written
    std::vector<std::uint32_t> chainSizes_;
};

// The page is taken by value because it is padded and enciphered here. Each page has a key of its
// own, pageKey XOR its number: with pageKey 0x10, page 3 uses 0x13, as bytes 13 00 00 00. Page 0
// is left out, since a reader must get pageKey from it first.
void Writer::writePage(std::uint32_t number, Bytes page)
{
    page.resize(static_cast<std::size_t>(pageSize_));
    if (number != 0 && options_.pageKey != 0) {
        const std::uint32_t key = options_.pageKey ^ number;
        const std::uint8_t keyBytes[4] = {static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>(key >> 8),
                                          static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 24)};
        rc4(keyBytes, 4, page.data(), page.size());
    }
    if (std::fseek(file_.get(), static_cast<long>(number) * pageSize_, SEEK_SET) != 0
        || std::fwrite(page.data(), 1, page.size(), file_.get()) != page.size())
        throw std::runtime_error("cannot write a page");
}

// Allocates the number at once, so rows can be given their places before the page is written. A
// page of long values has the mark LVAL where a table's page names its owner's definition, so
// owner is unused there.
Writer::DataPage Writer::startPage(std::uint32_t owner, bool longValues)
{
    DataPage page;
    page.number = allocate();
    page.bytes.assign(static_cast<std::size_t>(pageSize_), 0);
    page.bytes[0] = 0x01;
    page.bytes[1] = 0x01;
    if (longValues)
        std::memcpy(page.bytes.data() + 4, "LVAL", 4);
    else
        put32(page.bytes, 4, owner);
    return page;
}

// Counts the two bytes the new row needs in the offset table too. On an empty Jet 4 page that
// leaves 4096 - 12 - 2 - 2 = 4080 bytes for a row. The limit of 255 rows keeps a row's number
// within the low byte of its place.
bool Writer::fits(const DataPage& page, std::size_t rowSize) const
{
    const std::size_t tableEnd = static_cast<std::size_t>(rowCountAt_ + 2 + 2 * (page.rows.size() + 1));
    return page.rows.size() < 255 && tableEnd + page.used + rowSize <= static_cast<std::size_t>(pageSize_);
}

// The row keeps its entry in the offset table, so only the difference between the old and the new
// size counts.
bool Writer::roomToChange(const DataPage& page, std::size_t row, std::size_t newSize) const
{
    const std::size_t tableEnd = static_cast<std::size_t>(rowCountAt_ + 2 + 2 * page.rows.size());
    return tableEnd + page.used - page.rows[row].size() + newSize <= static_cast<std::size_t>(pageSize_);
}

// Does not look for room: callers ask fits first. Whoever changes a row later must correct used as
// well, as both checks for room rely on it.
int Writer::addRow(DataPage& page, const Bytes& row)
{
    page.rows.push_back(row);
    page.flags.push_back(0);
    page.used += row.size();
    return static_cast<int>(page.rows.size()) - 1;
}

// Rows are laid from the page's end downwards, the first one last in the page. On a Jet 4 page,
// rows of 10 and 20 bytes start at 4086 and 4066, and the free space is 4066 - 18 = 4048. The
// bytes are moved out at the end, so a page can be finished once only.
void Writer::finishPage(DataPage& page)
{
    const int count = static_cast<int>(page.rows.size());
    put16(page.bytes, rowCountAt_, count);
    std::size_t at = static_cast<std::size_t>(pageSize_);
    for (int i = 0; i < count; ++i) {
        const Bytes& row = page.rows[static_cast<std::size_t>(i)];
        at -= row.size();
        std::memcpy(page.bytes.data() + at, row.data(), row.size());
        // An offset is at most 4096, so it leaves the two high bits free for the flags.
        put16(page.bytes, rowCountAt_ + 2 + 2 * i,
              static_cast<std::uint32_t>(at) | page.flags[static_cast<std::size_t>(i)]);
    }
    put16(page.bytes, 2, static_cast<std::uint32_t>(at) - static_cast<std::uint32_t>(rowCountAt_ + 2 + 2 * count));
    writePage(page.number, std::move(page.bytes));
}

std::uint32_t Writer::addToPages(std::vector<DataPage>& open, std::uint32_t owner, const Bytes& row,
                                 std::vector<std::uint32_t>* pages, bool keep)
{
    // Only the last page is tried; room left on earlier ones is not used again. Without keep the
    // list therefore holds one page at most, and memory stays small however many rows there are.
    if (open.empty() || !fits(open.back(), row.size())) {
        if (!open.empty() && !keep) {
            finishPage(open.back());
            open.clear();
        }
        // A null list of pages stands for long values, which belong to no table's data pages.
        open.push_back(startPage(owner, pages == nullptr));
        if (pages)
            pages->push_back(open.back().number);
        // The fresh page is empty, so a row that does not fit here fits nowhere.
        if (!fits(open.back(), row.size()))
            throw std::runtime_error("a row longer than a page (" + std::to_string(row.size()) + " bytes)");
    }
    const int index = addRow(open.back(), row);
    // Row 2 of page 5 has the place 0x502.
    return open.back().number << 8 | static_cast<std::uint32_t>(index);
}

// As Jet updates a row: in place where the page has room for it, else on the
// last page or a new one, flagged as Jet flags a row a table's pass skips
// (it is read through the pointer), the row's first place left pointing at it;
// pointOn: a row moved before leaves the place it went to pointing on instead,
// so that it is reached over two pointers.
void Writer::changeRow(std::vector<DataPage>& kept, std::uint32_t owner, std::vector<std::uint32_t>& pages,
                       std::uint32_t place, const Bytes& row, bool pointOn)
{
    // Searches the pages in memory, so a table whose rows change must have been filled with keep
    // set. The reference it returns is good only until kept grows.
    const auto pageOf = [&](std::uint32_t at) -> DataPage& {
        for (DataPage& page : kept)
            if (page.number == at >> 8)
                return page;
        throw std::runtime_error("a row changed on a page no longer held");
    };
    DataPage& home = pageOf(place);
    const std::size_t slot = place & 0xFF;
    std::uint32_t at = place;
    // The first place of a moved row holds a pointer and not the row, so the work goes on at the
    // place the pointer names. Its four bytes are low byte first, as put32 writes them.
    if (home.flags[slot] & MovedRow) {
        const Bytes& pointer = home.rows[slot];
        at = static_cast<std::uint32_t>(pointer[0] | pointer[1] << 8 | pointer[2] << 16 | pointer[3] << 24);
    }
    DataPage& current = pageOf(at);
    if (roomToChange(current, at & 0xFF, row.size())) {
        current.used = current.used - current.rows[at & 0xFF].size() + row.size();
        current.rows[at & 0xFF] = row;
        return;
    }
    // Earlier pages are kept, because a later update may name a row on any of them.
    const std::uint32_t moved = addToPages(kept, owner, row, &pages, true);
    pageOf(moved).flags[moved & 0xFF] = SkippedRow;
    // Jet keeps the place's size, the pointer first (row, then page in three bytes).
    const bool fromMovedPlace = pointOn && at != place;
    const std::uint32_t from = fromMovedPlace ? at : place;
    DataPage& left = pageOf(from); // kept may have grown
    const std::size_t leftSlot = from & 0xFF;
    // A row of 300 bytes leaves a place of 300, four of pointer and 296 zeros, so moving it frees
    // nothing on its page. At least four bytes are needed for the pointer itself.
    Bytes pointer(std::max<std::size_t>(left.rows[leftSlot].size(), 4), 0);
    put32(pointer, 0, moved);
    left.used = left.used - left.rows[leftSlot].size() + pointer.size();
    left.rows[leftSlot] = std::move(pointer);
    // A pass over the table must meet the row once: at its first place, which lacks the skip flag.
    // A place in between is a pointer too, but keeps being skipped.
    left.flags[leftSlot] = fromMovedPlace ? MovedRow | SkippedRow : MovedRow;
}

// A row written as Jet leaves one a later edit moved: among the table's
// pages of moved rows, flagged as a pass skips it, its place pointing at it.
std::uint32_t Writer::addMovedRow(std::vector<DataPage>& open, std::vector<DataPage>& movedTo, std::uint32_t owner,
                                  const Bytes& row, std::vector<std::uint32_t>& pages)
{
    // The row goes in first, since the pointer needs its place. Each flag is set right after its
    // addToPages call, while the row is still the last of the last page; the next call may write
    // that page out.
    const std::uint32_t moved = addToPages(movedTo, owner, row, &pages);
    movedTo.back().flags.back() = SkippedRow;
    Bytes pointer(4, 0);
    put32(pointer, 0, moved);
    const std::uint32_t place = addToPages(open, owner, pointer, &pages);
    open.back().flags.back() = MovedRow;
    return place;
}

// Hands out places in column order and allocates no page. For Long, Text of 20, YesNo, Double the
// fixed offsets are 0, none, 4 and 4, with 12 fixed bytes in all; the text gets variable index 0
// and, in Jet 4, a declared size of 40 bytes.
Writer::Definition Writer::define(const std::string& name, const std::vector<Column>& columns, bool system) const
{
    Definition table;
    table.name = name;
    table.columns = columns;
    table.system = system;
    for (const Column& column : columns) {
        ColumnPlace place;
        if (isFixed(column.type)) {
            place.fixedOffset = table.fixedBytes;
            place.declaredSize = fixedSize(column.type);
            table.fixedBytes += fixedSize(column.type);
        } else {
            place.varIndex = table.varCount++;
            if (column.type == Type::Text)
                place.declaredSize = column.size * (jet4_ ? 2 : 1);
            else if (column.type == Type::Binary)
                place.declaredSize = column.size;
        }
        table.places.push_back(place);
    }
    return table;
}

Bytes Writer::nameBytes(const std::string& name) const
{
    return jet4_ ? ucs2Of(utf16Of(name)) : codePageBytes(name, options_.codePage);
}

// The definition as one stream: a page's first 8 bytes, then what follows
// them on this page and on each next one.
Bytes Writer::definitionStream(const Definition& table) const
{
    // Every number below has a fixed width, whatever its value. The stream is therefore as long
    // before the rows are counted as after, and write can reserve its pages early.
    Bytes b(8, 0);
    b[0] = 0x02;
    b[1] = 0x01;
    if (!jet4_) {
        b[2] = 'V';
        b[3] = 'C';
    }
    const auto count = static_cast<std::uint32_t>(table.columns.size());
    append32(b, 0); // the definition's length, set below
    if (jet4_)
        append32(b, 0);
    append32(b, table.rowCount);
    append32(b, 0); // the next autonumber
    if (jet4_) {
        append32(b, 0);
        append32(b, 0);
        append64(b, 0);
    }
    b.push_back(table.system ? 0x53 : 0x4E);
    append16(b, count); // the most columns a row has
    append16(b, static_cast<std::uint32_t>(table.varCount));
    append16(b, count);
    const auto indexCount = static_cast<std::uint32_t>(table.indexes.size());
    append32(b, indexCount); // logical indexes
    append32(b, indexCount); // real indexes, one each
    append32(b, table.usageMap);
    append32(b, table.freeMap);
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        if (jet4_)
            append32(b, 0);
        append32(b, table.rowCount); // the index's rows
        append32(b, 0);
    }
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const Column& column = table.columns[i];
        const ColumnPlace& place = table.places[i];
        const bool fixed = isFixed(column.type);
        b.push_back(static_cast<std::uint8_t>(column.type));
        if (jet4_)
            append32(b, 0);
        // The column's position serves as its number. encodeRow's bitmap and appendIndexes count
        // the same way, so the order of columns must not change between them.
        append16(b, static_cast<std::uint32_t>(i)); // its number
        append16(b, fixed ? 0 : static_cast<std::uint32_t>(place.varIndex));
        append16(b, static_cast<std::uint32_t>(i)); // its id
        if (jet4_) {
            // Precision and scale take the two bytes that other types use for the text order, so
            // the entry's length is the same for both.
            if (column.type == Type::Decimal) {
                b.push_back(static_cast<std::uint8_t>(column.precision));
                b.push_back(static_cast<std::uint8_t>(column.scale));
            } else {
                append16(b, column.type == Type::Text || column.type == Type::Memo ? 0x409 : 0);
            }
            append16(b, 0);
            b.push_back(fixed ? 0x03 : 0x02);
            // Tells a reader that texts may be compressed; textBytes compresses under the same
            // column setting, and the two must stay together.
            b.push_back(column.compressed && (column.type == Type::Text || column.type == Type::Memo) ? 0x01 : 0x00);
            append32(b, 0);
        } else {
            append16(b, 0);
            append16(b, column.type == Type::Text || column.type == Type::Memo ? 0x409 : 0);
            append16(b, column.type == Type::Text || column.type == Type::Memo ? options_.codePage : 0);
            b.push_back(fixed ? 0x03 : 0x02);
        }
        append16(b, fixed ? static_cast<std::uint32_t>(place.fixedOffset) : 0);
        append16(b, static_cast<std::uint32_t>(place.declaredSize));
    }
    // The names come after all the entries and in the same order, which is all that ties a name to
    // its column.
    for (const Column& column : table.columns)
        appendName(b, column.name);
    appendIndexes(b, table);
    // The length counts the first eight bytes too, and can be set only once the names and indexes
    // are in.
    put32(b, 8, static_cast<std::uint32_t>(b.size()));
    return b;
}

// After the columns' names: each real index (its columns by number, ascending, and its flags), each logical index
// (the real one it names and its kind), then the logical indexes' names.
void Writer::appendIndexes(Bytes& b, const Definition& table) const
{
    constexpr std::size_t MostColumns = 10;
    for (const Index& index : table.indexes) {
        if (index.columns.empty() || index.columns.size() > MostColumns)
            throw std::runtime_error("an index has 1 to 10 columns: " + index.name);
        if (jet4_)
            append32(b, 0);
        // All ten slots are written, whatever the index uses. A key over columns 0 and 3 gives 00
        // 00 01, then 03 00 01, then eight times FF FF 00.
        for (std::size_t k = 0; k < MostColumns; ++k) {
            if (k >= index.columns.size()) {
                append16(b, 0xFFFF);
                b.push_back(0);
                continue;
            }
            // The name must match exactly, letter case included.
            const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                             [&](const Column& c) { return c.name == index.columns[k]; });
            if (column == table.columns.end())
                throw std::runtime_error("an index names no column of its table: " + index.columns[k]);
            append16(b, static_cast<std::uint32_t>(column - table.columns.begin()));
            b.push_back(0x01); // ascending
        }
        append32(b, 0); // its usage map: none, it has no pages
        append32(b, 0); // its first page
        // Jet 4 keeps the flags four bytes on, where libmdb reads them.
        if (jet4_)
            append32(b, 0);
        // A primary key is marked unique even where the caller left unique unset.
        b.push_back(index.unique || index.primaryKey ? 0x01 : 0x00);
        if (jet4_)
            b.insert(b.end(), 5, 0);
    }
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
        if (jet4_)
            append32(b, 0);
        // Logical and real indexes pair off one to one, so both numbers are the position in the
        // list.
        append32(b, static_cast<std::uint32_t>(i)); // its number
        append32(b, static_cast<std::uint32_t>(i)); // the real index it names
        b.push_back(0);                             // no other table
        append32(b, 0xFFFFFFFF);
        append32(b, 0);
        b.push_back(0);
        b.push_back(0);
        b.push_back(table.indexes[i].primaryKey ? 0x01 : 0x00);
        if (jet4_)
            append32(b, 0);
    }
    for (const Index& index : table.indexes)
        appendName(b, index.name);
}

// A column's or index's name in a definition: its length (two bytes in Jet 4, one in Jet 3), then its bytes.
void Writer::appendName(Bytes& b, const std::string& name) const
{
    // The length is in bytes, not characters: a name of three letters is preceded by 6 in Jet 4
    // and by 3 in Jet 3.
    const Bytes bytes = nameBytes(name);
    if (jet4_)
        append16(b, static_cast<std::uint32_t>(bytes.size()));
    else
        b.push_back(static_cast<std::uint8_t>(bytes.size()));
    appendBytes(b, bytes.data(), bytes.size());
}

void Writer::writeDefinition(const Definition& table)
{
    // Made again here, as the stream measured in write had no row count or map places yet.
    const Bytes stream = definitionStream(table);
    const std::size_t perPage = static_cast<std::size_t>(pageSize_) - 8;
    std::size_t at = 8;
    // Each page repeats the stream's first eight bytes, with the next page's number put into the
    // last four. A Jet 4 stream of 5000 bytes puts 4088 after them on the first page and the other
    // 904 on the second, whose next page is 0. The pages reserved in write must suffice, or the
    // stream's end would be lost.
    for (std::size_t i = 0; i < table.pages.size(); ++i) {
        Bytes page(static_cast<std::size_t>(pageSize_), 0);
        std::memcpy(page.data(), stream.data(), 8);
        if (i + 1 < table.pages.size())
            put32(page, 4, table.pages[i + 1]);
        const std::size_t n = std::min(perPage, stream.size() - std::min(at, stream.size()));
        if (n)
            std::memcpy(page.data() + 8, stream.data() + at, n);
        at += n;
        writePage(table.pages[i], std::move(page));
    }
}

// Jet 3 text is in the code page and never compressed. In Jet 4 the compressed form is used only
// if the column allows it and it is shorter; otherwise each unit takes two bytes.
Bytes Writer::textBytes(const Column& column, const std::string& utf8, bool memo) const
{
    if (!jet4_)
        return codePageBytes(utf8, options_.codePage);
    const std::u16string units = utf16Of(utf8);
    Bytes compressed;
    // A long Memo is kept whole, as Jet keeps one of more than 1024 characters.
    if (column.compressed && (!memo || units.size() <= 1024) && compressedForm(units, compressed))
        return compressed;
    return ucs2Of(units);
}

// A Memo or OLE value's 12 bytes in the row, with the value after them when
// it is short, else on pages of long values: one row there, or a chain.
Bytes Writer::longValue(const Bytes& data)
{
    Bytes head;
    const auto size = static_cast<std::uint32_t>(data.size());
    // The high bits of the length tell the three forms apart: 0x80000000 for a value in the row,
    // 0x40000000 for one row elsewhere, neither for a chain. An empty value stays in the row even
    // when the option sends long values to pages.
    if (data.size() <= 64 && !(options_.longValuesOnPages && !data.empty())) {
        append32(head, size | 0x80000000u);
        append32(head, 0);
        append32(head, 0);
        appendBytes(head, data.data(), data.size());
        return head;
    }
    // 4076 bytes in Jet 4 and 2032 in Jet 3, four fewer than fits would accept.
    const std::size_t room = static_cast<std::size_t>(pageSize_) - rowCountAt_ - 4 - 4;
    if (data.size() <= room) {
        const std::uint32_t place = addToPages(longValuePage_, 0, data, nullptr);
        append32(head, size | 0x40000000u);
        append32(head, place);
        append32(head, 0);
        return head;
    }
    // A chain: each piece names the next; written from the last backwards.
    const std::size_t piece = room - 4;
    // In Jet 4 a piece has 4072 bytes after its pointer, so 10000 bytes start with the piece from
    // 8144 (1856 bytes), then the one from 4072, then the one from 0. Going backwards, each piece
    // knows where its follower went; the last piece's pointer is 0.
    std::uint32_t next = 0;
    std::size_t end = data.size();
    std::size_t start = ((end - 1) / piece) * piece;
    while (true) {
        Bytes row;
        append32(row, next);
        appendBytes(row, data.data() + start, end - start);
        next = addToPages(longValuePage_, 0, row, nullptr);
        if (start == 0)
            break;
        end = start;
        start -= piece;
    }
    append32(head, size);
    append32(head, next);
    append32(head, 0);
    // Only chains are noted, with their first piece and whole length, which is what damageFile
    // looks for later. write moves the lists to the table once its rows are in.
    chains_.push_back(next);
    chainSizes_.push_back(size);
    return head;
}

// Builds a row as the column count, the fixed part, the variable values, their offsets from last
// to first, the number of variable columns, and the bitmap of present columns. The first and last
// parts are there for every row; offsets and their count only for a table with variable columns.
Bytes Writer::encodeRow(const Definition& table, const Row& row)
{
    if (row.size() != table.columns.size())
        throw std::runtime_error("a row of " + table.name + " with " + std::to_string(row.size()) + " values for "
                                 + std::to_string(table.columns.size()) + " columns");
    const std::size_t count = table.columns.size();
    // Starts as zeros, so a Null fixed column still takes its bytes and the columns after it keep
    // their offsets.
    Bytes fixed(static_cast<std::size_t>(table.fixedBytes), 0);
    std::vector<Bytes> vars(static_cast<std::size_t>(table.varCount));
    std::vector<std::uint8_t> present((count + 7) / 8, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Column& column = table.columns[i];
        const ColumnPlace& place = table.places[i];
        const Value& value = row[i];
        const bool null = value.kind == Value::Kind::Null;
        // For a YesNo the bit is the value itself, so Null and No are stored alike.
        const bool yes = column.type == Type::YesNo && value.integer != 0;
        if ((!null && column.type != Type::YesNo) || yes)
            present[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        if (null || column.type == Type::YesNo)
            continue;
        Bytes bytes;
        switch (column.type) {
        case Type::Byte: bytes.push_back(static_cast<std::uint8_t>(value.integer)); break;
        // Integers are cut to their low bytes in two's complement: -2 in an Integer column is FE
        // FF.
        case Type::Integer: append16(bytes, static_cast<std::uint32_t>(value.integer)); break;
        case Type::Long: append32(bytes, static_cast<std::uint32_t>(value.integer)); break;
        case Type::Currency: append64(bytes, static_cast<std::uint64_t>(value.integer)); break;
        case Type::Single: {
            const float f = static_cast<float>(value.floating);
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            append32(bytes, u);
            break;
        }
        case Type::Double:
        case Type::DateTime: {
            std::uint64_t u;
            std::memcpy(&u, &value.floating, 8);
            append64(bytes, u);
            break;
        }
        case Type::Guid:
            bytes.assign(value.bytes.begin(), value.bytes.end());
            // Padded or cut to 16, since exactly that many bytes are set aside in the fixed part.
            bytes.resize(16);
            break;
        case Type::Decimal: {
            // A sign, then 128 bits as four 32-bit words, the highest first.
            bool negative = value.integer < 0;
            unsigned __int128 magnitude =
                negative ? 0 - static_cast<std::uint64_t>(value.integer) : static_cast<std::uint64_t>(value.integer);
            // Digits in the text, with a leading minus if negative, replace the integer, for
            // magnitudes beyond 64 bits. They hold no decimal point: the column's scale places it.
            if (!value.bytes.empty()) {
                negative = value.bytes.front() == '-';
                magnitude = 0;
                for (const char digit : std::string_view(value.bytes).substr(negative ? 1 : 0))
                    magnitude = magnitude * 10 + static_cast<unsigned>(digit - '0');
            }
            bytes.push_back(negative ? 0x80 : 0x00);
            // The words go highest first, yet each has its low byte first. At scale 4, -12.5 is
            // the integer -125000 (magnitude 0x1E848): 80, twelve zero bytes, then 48 E8 01 00.
            for (int word = 3; word >= 0; --word)
                append32(bytes, static_cast<std::uint32_t>(magnitude >> (32 * word)));
            break;
        }
        case Type::Text:
            // The limit is checked on the uncompressed length in Jet 4, where the declared size is
            // two bytes a character; compression does not let a longer text through.
            bytes = textBytes(column, value.bytes, false);
            if (static_cast<int>(jet4_ ? utf16Of(value.bytes).size() * 2 : bytes.size()) > place.declaredSize)
                throw std::runtime_error("a text longer than " + table.name + "." + column.name);
            break;
        case Type::Binary:
            bytes.assign(value.bytes.begin(), value.bytes.end());
            if (static_cast<int>(bytes.size()) > place.declaredSize)
                throw std::runtime_error("bytes longer than " + table.name + "." + column.name);
            break;
        case Type::Memo: bytes = longValue(textBytes(column, value.bytes, true)); break;
        case Type::OleObject: bytes = longValue(Bytes(value.bytes.begin(), value.bytes.end())); break;
        default: break;
        }
        if (isFixed(column.type))
            std::memcpy(fixed.data() + place.fixedOffset, bytes.data(), bytes.size());
        else
            vars[static_cast<std::size_t>(place.varIndex)] = std::move(bytes);
    }

    Bytes out;
    if (jet4_)
        append16(out, static_cast<std::uint32_t>(count));
    else
        out.push_back(static_cast<std::uint8_t>(count));
    appendBytes(out, fixed.data(), fixed.size());
    if (table.varCount > 0) {
        std::vector<std::uint32_t> offsets;
        // Offsets count from the row's start. With a Long, the text "ABC" in five compressed bytes
        // and a Null text, a Jet 4 row has offsets 6 and 11 and ends its values at 11. The Null
        // takes no bytes, and only the bitmap tells it from an empty text.
        for (const Bytes& var : vars) {
            offsets.push_back(static_cast<std::uint32_t>(out.size()));
            appendBytes(out, var.data(), var.size());
        }
        const auto end = static_cast<std::uint32_t>(out.size());
        if (jet4_) {
            // In that example 11, 11, 6 and the count 2 follow, so a reader walks back from the
            // row's end: bitmap, count, then the first offset.
            append16(out, end);
            for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
                append16(out, *it);
            append16(out, static_cast<std::uint32_t>(table.varCount));
        } else {
            // One byte an offset; a row of 256 bytes or more has a byte more
            // for each 256 it spans, after the offsets: the first offset past
            // that 256 (the end counting as the last). A byte to spare is a filler.
            offsets.push_back(end);
            // The extra bytes lengthen the row and may thereby call for one more, so the size is
            // worked out until it agrees with itself. With four offsets and one bitmap byte, an
            // end of 250 gives 256 bytes and no jump; 251 gives 257, hence one jump and 258.
            std::size_t jumps = 0;
            for (std::size_t size = 0;; jumps = (size - 1) / 256) {
                size = end + offsets.size() + jumps + 1 + present.size();
                if ((size - 1) / 256 == jumps)
                    break;
            }
            for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
                out.push_back(static_cast<std::uint8_t>(*it & 0xFF));
            // For the offsets 5, 200, 300 and the end 400, the one entry needed is 2: from the
            // third offset on, 256 is to be added. The low bytes stored for those two are 44 and
            // 144.
            std::vector<std::uint8_t> jumpTable(jumps, 0);
            for (std::size_t k = 0; k < jumps && (k + 1) * 256 <= end; ++k)
                jumpTable[k] = static_cast<std::uint8_t>(
                    std::find_if(offsets.begin(), offsets.end(), [&](std::uint32_t at) { return at >= (k + 1) * 256; })
                    - offsets.begin());
            for (auto it = jumpTable.rbegin(); it != jumpTable.rend(); ++it)
                out.push_back(*it);
            out.push_back(static_cast<std::uint8_t>(table.varCount));
        }
    }
    appendBytes(out, present.data(), present.size());
    return out;
}

// The columns' properties, as the catalogue's LvProp keeps them: Required
// where it is set, and AllowZeroLength of every text, as Access writes them.
Bytes Writer::propertiesOf(const Definition& table) const
{
    Bytes b;
    // Four bytes from a string of three letters: its closing zero is part of the mark.
    appendBytes(b, jet4_ ? "MR2" : "KKD", 4);
    Bytes names;
    append32(names, 0);
    append16(names, 0x80);
    // The order of these names matters, as entries below name them by position: 0 for Required, 1
    // for AllowZeroLength.
    for (const char* name : {"Required", "AllowZeroLength"}) {
        const Bytes bytes = nameBytes(name);
        append16(names, static_cast<std::uint32_t>(bytes.size()));
        appendBytes(names, bytes.data(), bytes.size());
    }
    put32(names, 0, static_cast<std::uint32_t>(names.size()));
    appendBytes(b, names.data(), names.size());
    // Stays false for a table with no required column and no text; the empty result then leaves
    // its LvProp Null.
    bool any = false;
    for (const Column& column : table.columns) {
        const bool text = column.type == Type::Text || column.type == Type::Memo;
        if (!column.required && !text)
            continue;
        any = true;
        const Bytes name = nameBytes(column.name);
        Bytes block;
        append32(block, 0);
        append16(block, 0x01);
        // This length takes in its own four bytes and the two of the name's length. Like the
        // block's length set at the end, it covers more than what follows it.
        append32(block, static_cast<std::uint32_t>(6 + name.size()));
        append16(block, static_cast<std::uint32_t>(name.size()));
        appendBytes(block, name.data(), name.size());
        // An entry: its length, flags, type, the name's number, the value's length, the value.
        const auto entry = [&](std::uint32_t nameIndex, bool yes) {
            // The 9 counts the whole entry: 2 for this length, 1 flag, 1 type, 2 for the name's
            // number, 2 for the value's length and 1 of value.
            append16(block, 9);
            block.push_back(0);
            block.push_back(static_cast<std::uint8_t>(Type::YesNo));
            append16(block, nameIndex);
            append16(block, 1);
            block.push_back(yes ? 0xFF : 0x00);
        };
        entry(0, column.required);
        if (text)
            entry(1, true);
        put32(block, 0, static_cast<std::uint32_t>(block.size()));
        appendBytes(b, block.data(), block.size());
    }
    return any ? b : Bytes{};
}

void Writer::writeHeader()
{
    // All fields are put in plain first, and then the stretch from 0x18 on is enciphered in one
    // go. A field added within it must be set before the rc4 call.
    Bytes page(static_cast<std::size_t>(pageSize_), 0);
    page[1] = 0x01;
    std::memcpy(page.data() + 4, "Standard Jet DB", 15);
    page[0x14] = jet4_ ? 0x01 : 0x00;
    put16(page, 0x3C, options_.codePage);
    put32(page, 0x3E, options_.pageKey);
    if (jet4_) {
        put16(page, 0x6E, 0x0804);
        std::memcpy(page.data() + 0x72, &Created, 8);
    } else {
        put16(page, 0x3A, 0x0804);
    }
    if (!options_.password.empty()) {
        // Jet 4 keeps the password's characters masked by the day it was made.
        Bytes secret = jet4_ ? ucs2Of(utf16Of(options_.password)) : codePageBytes(options_.password, options_.codePage);
        // Gives 20 characters in Jet 4: a shorter password is filled up with zeros and a longer
        // one cut. The filling is masked as well, so it must come before the loop.
        secret.resize(jet4_ ? 40 : 20);
        const auto days = static_cast<std::uint32_t>(Created);
        // 46371 days are 0xB523, so the bytes are changed by 23, B5, 00 and 00 in turn. The same
        // days stand in the header's date, from which a reader gets the mask back.
        for (std::size_t i = 0; jet4_ && i < secret.size(); ++i)
            secret[i] ^= (days >> (8 * (i % 4))) & 0xFF;
        std::memcpy(page.data() + 0x42, secret.data(), secret.size());
    }
    const std::uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    rc4(key, 4, page.data() + 0x18, jet4_ ? 128 : 126);
    writePage(0, std::move(page));
}

Layout Writer::write(const std::vector<Table>& tables, const std::vector<SavedQuery>& queries)
{
    allocate(); // the header
    // Taken now so that the catalogue's definition falls on page 2, where Jet readers look for it.
    // The page stays unwritten until the maps are made at the end.
    const std::uint32_t firstMapPage = allocate();
    Definition catalogue = define("MSysObjects",
                                  {{"Id", Type::Long},
                                   {"ParentId", Type::Long},
                                   {"Name", Type::Text, 128},
                                   {"Type", Type::Integer},
                                   {"DateUpdate", Type::DateTime},
                                   {"Flags", Type::Long},
                                   {"LvProp", Type::OleObject},
                                   {"LvExtra", Type::OleObject}},
                                  true);
    // One page is taken without measuring, so the definition of these eight columns has to fit on
    // it.
    catalogue.pages.push_back(allocate());

    std::vector<Definition> defined;
    for (const Table& table : tables) {
        Definition def = define(table.name, table.columns, false);
        def.indexes = table.indexes;
        // Measured before any row is encoded: data pages name the definition's first page as their
        // owner, so that number must exist first. The indexes have to be set by now, as they
        // lengthen the stream.
        const std::size_t size = definitionStream(def).size();
        const std::size_t perPage = static_cast<std::size_t>(pageSize_) - 8;
        for (std::size_t n = 0; n < (size - 8 + perPage - 1) / perPage; ++n)
            def.pages.push_back(allocate());
        // A table whose rows change keeps its pages until they have.
        const bool keep = !table.updates.empty();
        std::vector<DataPage> open;
        std::vector<DataPage> movedTo;
        std::vector<std::uint32_t> places;
        // Moving rows as they are written is left out for a table with updates, which moves them
        // by changeRow. With 3, rows 0, 3 and 6 are written as moved ones.
        const int movedEvery = keep ? 0 : options_.movedEvery;
        const auto add = [&](const Row& row) {
            const Bytes encoded = encodeRow(def, row);
            // Remembers where each row is reached, which for a moved row is its pointer. Updates
            // look rows up here by their number.
            places.push_back(movedEvery > 0 && def.rowCount % static_cast<std::uint32_t>(movedEvery) == 0
                                 ? addMovedRow(open, movedTo, def.pages.front(), encoded, def.dataPages)
                                 : addToPages(open, def.pages.front(), encoded, &def.dataPages, keep));
            ++def.rowCount;
        };
        for (const Row& row : table.rows)
            add(row);
        // Runs after the listed rows and before the streamed ones, so an update can name a row of
        // table.rows only, counted from 0. Several updates of one row apply in the order given.
        for (const Update& update : table.updates)
            changeRow(open, def.pages.front(), def.dataPages, places.at(update.row), encodeRow(def, update.values),
                      update.pointOn);
        // Streamed rows are encoded one by one and not kept as values; the one Row is filled again
        // each time.
        Row row;
        while (table.moreRows && table.moreRows(row))
            add(row);
        // Writes what is still open. The page of long values is not among these: the next table
        // goes on filling it.
        for (std::vector<DataPage>* pages : {&open, &movedTo})
            for (DataPage& page : *pages)
                finishPage(page);
        // Takes the lists and leaves them empty, so that the next table's chains are not mixed
        // with this one's.
        def.chains = std::exchange(chains_, {});
        def.chainSizes = std::exchange(chainSizes_, {});
        defined.push_back(std::move(def));
    }

    // The catalogue's rows: itself, then each table, each row updated with
    // its table's properties once all are made, as Access sets them after
    // the columns (rows that no longer fit their page move).
    std::vector<DataPage> open;
    std::vector<std::uint32_t> catalogueRows;
    const auto catalogueRow = [&](const Definition& def, std::uint32_t flags, const Bytes& properties) {
        // The Id is the first page of the table's definition; that is how a reader gets from a
        // name to the table.
        return Row{Value::whole(def.pages.front()),
                   Value::whole(0x0F000001),
                   Value::text(def.name),
                   Value::whole(1),
                   Value::date(Created),
                   Value::whole(flags),
                   properties.empty() ? Value::null()
                                      : Value::binary(std::string(properties.begin(), properties.end())),
                   Value::binary(std::string(8, '\x01'))};
    };
    // The pages are kept because changeRow needs them below, when the properties are added.
    const auto addTable = [&](const Definition& def, std::uint32_t flags) {
        catalogueRows.push_back(addToPages(open, catalogue.pages.front(),
                                           encodeRow(catalogue, catalogueRow(def, flags, {})), &catalogue.dataPages,
                                           true));
        ++catalogue.rowCount;
    };
    addTable(catalogue, 0x80000002u);
    for (const Definition& def : defined)
        addTable(def, 0);
    // The catalogue's own row is number 0, hence i + 1 for table i. A table without properties
    // keeps its first row as it is.
    for (std::size_t i = 0; i < defined.size(); ++i)
        if (const Bytes properties = propertiesOf(defined[i]); !properties.empty())
            changeRow(open, catalogue.pages.front(), catalogue.dataPages, catalogueRows[i + 1],
                      encodeRow(catalogue, catalogueRow(defined[i], 0, properties)));
    // A query has no pages: its Id is its own number, its Type 5.
    std::uint32_t queryId = 0x00F00000;
    for (const SavedQuery& query : queries) {
        const Row row{Value::whole(++queryId), Value::whole(0x0F000001),
                      Value::text(query.name), Value::whole(5),
                      Value::date(Created),    Value::whole(query.hidden ? 0x3 : 0),
                      Value::null(),           Value::null()};
        addToPages(open, catalogue.pages.front(), encodeRow(catalogue, row), &catalogue.dataPages, true);
        ++catalogue.rowCount;
    }
    for (DataPage& page : open)
        finishPage(page);
    // Only now, since the catalogue's properties may have added long values as well.
    if (!longValuePage_.empty())
        finishPage(longValuePage_.back());

    // The usage maps: an inline bitmap of the pages from the first data page
    // on, and an empty map of pages with room.
    std::vector<DataPage> maps;
    // The first map page is the one reserved at the start; further ones get new numbers at the
    // file's end.
    bool first = true;
    const auto mapRow = [&](const Bytes& row) {
        if (maps.empty() || !fits(maps.back(), row.size())) {
            if (!maps.empty())
                finishPage(maps.back());
            maps.clear();
            DataPage page;
            page.number = first ? firstMapPage : allocate();
            first = false;
            page.bytes.assign(static_cast<std::size_t>(pageSize_), 0);
            page.bytes[0] = 0x01;
            page.bytes[1] = 0x01;
            maps.push_back(std::move(page));
            if (!fits(maps.back(), row.size()))
                throw std::runtime_error("a usage map longer than a page");
        }
        const int index = addRow(maps.back(), row);
        return maps.back().number << 8 | static_cast<std::uint32_t>(index);
    };
    const auto mapOf = [&](Definition& def) {
        // Data pages 10, 12 and 13 give a start of 10 and a span of 4, with bits 0, 2 and 3 set in
        // the first byte: 0x0D. Other pages in between, such as those of long values, just have no
        // bit.
        const std::uint32_t start = def.dataPages.empty() ? 0 : def.dataPages.front();
        const std::uint32_t span = def.dataPages.empty() ? 0 : def.dataPages.back() - start + 1;
        // A bitmap in the row while it fits a page; a large table's map is a
        // row naming pages of bitmaps, each of them over its own run of pages.
        const std::size_t inlineBytes = 5 + std::max<std::size_t>(59, (span + 7) / 8);
        // The inline form serves a Jet 4 table spanning up to 31,864 pages and a Jet 3 one up to
        // 15,512. The option forces the other form, so a test need not write so much.
        if (!options_.usageMapPages && inlineBytes + 64 + 4 * 8 <= static_cast<std::size_t>(pageSize_ - rowCountAt_)) {
            Bytes used(inlineBytes, 0);
            put32(used, 1, start);
            for (std::uint32_t page : def.dataPages)
                used[5 + (page - start) / 8] |= static_cast<std::uint8_t>(1u << ((page - start) % 8));
            def.usageMap = mapRow(used);
        } else {
            // A bitmap page covers 32,736 pages in Jet 4, counted from page 0 of the file and not
            // from the table's first. Page 40000 is bit 7264 of the second bitmap, in byte 4 +
            // 908.
            const std::uint32_t perPage = static_cast<std::uint32_t>(pageSize_ - 4) * 8;
            std::vector<Bytes> bitmaps(def.dataPages.empty() ? 1 : def.dataPages.back() / perPage + 1);
            for (std::uint32_t page : def.dataPages) {
                Bytes& bits = bitmaps[page / perPage];
                if (bits.empty()) {
                    bits.assign(static_cast<std::size_t>(pageSize_), 0);
                    bits[0] = 0x05;
                    bits[1] = 0x01;
                }
                bits[4 + (page % perPage) / 8] |= static_cast<std::uint8_t>(1u << (page % perPage % 8));
            }
            Bytes used(1 + 4 * bitmaps.size(), 0);
            used[0] = 0x01;
            // A run holding none of the table's pages gets no bitmap page, and its number in the
            // row stays 0.
            for (std::size_t i = 0; i < bitmaps.size(); ++i)
                if (!bitmaps[i].empty()) {
                    const std::uint32_t number = allocate();
                    put32(used, 1 + 4 * i, number);
                    writePage(number, std::move(bitmaps[i]));
                }
            def.usageMap = mapRow(used);
        }
        def.freeMap = mapRow(Bytes(64, 0));
    };
    // All maps come before any definition is written, because a definition stores the places of
    // its two maps.
    mapOf(catalogue);
    for (Definition& def : defined)
        mapOf(def);
    finishPage(maps.back());

    writeDefinition(catalogue);
    Layout layout;
    layout.pageSize = pageSize_;
    for (const Definition& def : defined) {
        writeDefinition(def);
        // The places damageFile needs, noted here so that it need not read the file's structure
        // back.
        layout.tables.push_back({def.name, def.pages.front(), def.dataPages, def.usageMap, def.chains, def.chainSizes});
    }
    writeHeader();
    // Read after the last allocation, so it includes the map pages.
    layout.pageCount = nextPage_;
    // Brings a failure of the buffered writes to light here; on closing the file it would go
    // unseen.
    if (std::fflush(file_.get()) != 0)
        throw std::runtime_error("cannot write the file");
    return layout;
}

} // namespace

// The file is closed when the Writer goes out of scope, after the Layout is made. On a throw the
// part already written stays at the path.
Layout writeFile(const std::string& path, const std::vector<Table>& tables, const Options& options,
                 const std::vector<SavedQuery>& queries)
{
    Writer writer(path, options);
    return writer.write(tables, queries);
}

double serialOf(int year, int month, int day, int hour, int minute, int second)
{
    // Days from the civil date (proleptic Gregorian), counted from 1899-12-30.
    const int y = year - (month <= 2 ? 1 : 0);
    // The year starts in March here, which puts the leap day at its end. Eras of 400 years have
    // 146097 days each; the correction for negative years makes the division round down.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, era 4, year of era 369, day of year 306 and day of era
    // 135080: 584388 + 135080 - 719468 = 0, so the serial is 25569.
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468; // since 1970-01-01
    const long long serialDay = days + 25569;
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before day 0 the time is taken away, as such serials keep the time of day in the fraction's
    // size: 1899-12-29 06:00 is -1.25.
    return serialDay < 0 ? static_cast<double>(serialDay) - time : static_cast<double>(serialDay) + time;
}

namespace {

// Each value's 12 bytes in its row (its length, its first piece, 0) are found
// on the table's data pages and made to name the table's first value instead,
// saying it has length bytes where given.
void pointLongValuesAtFirst(std::FILE* file, const TablePlace& place, int pageSize, std::optional<std::uint32_t> length)
{
    // Looks for the heads as plain bytes, so it finds them only in a file written with a pageKey
    // of 0.
    Bytes page(static_cast<std::size_t>(pageSize));
    for (const std::uint32_t number : place.dataPages) {
        const long offset = static_cast<long>(number) * pageSize;
        if (std::fseek(file, offset, SEEK_SET) != 0 || std::fread(page.data(), 1, page.size(), file) != page.size())
            throw std::runtime_error("cannot read a data page");
        // Rebuilds the 12 bytes longValue wrote for the chain. The first value is handled too: its
        // pointer stays the same, but it gets the new length where one is given.
        for (std::size_t i = 0; i < place.longValueChains.size(); ++i) {
            Bytes head;
            append32(head, place.longValueSizes[i]);
            append32(head, place.longValueChains[i]);
            append32(head, 0);
            for (auto found = std::search(page.begin(), page.end(), head.begin(), head.end()); found != page.end();
                 found = std::search(found + 1, page.end(), head.begin(), head.end())) {
                const auto headAt = static_cast<std::size_t>(found - page.begin());
                put32(page, headAt + 4, place.longValueChains.front());
                if (length)
                    put32(page, headAt, *length);
            }
        }
        if (std::fseek(file, offset, SEEK_SET) != 0 || std::fwrite(page.data(), 1, page.size(), file) != page.size())
            throw std::runtime_error("cannot write a data page");
    }
}

} // namespace

// Needs the Layout that writeFile returned for this very file, since all offsets come from it.
// Apart from Truncated and the shared long values, each kind overwrites a few bytes, on pages that
// must not be enciphered with a pageKey.
void damageFile(const std::string& path, const Layout& layout, const std::string& table, Damage damage)
{
    const TablePlace* place = nullptr;
    for (const TablePlace& candidate : layout.tables)
        if (candidate.name == table)
            place = &candidate;
    if (!place)
        throw std::runtime_error("no table " + table);
    const bool jet4 = layout.pageSize == 4096;
    const auto at = [&](std::uint32_t page, int offset) { return static_cast<long>(page) * layout.pageSize + offset; };
    if (damage == Damage::Truncated) {
        // Done through the path, before the file is opened. The cut falls in the middle of the
        // table's first data page, so all pages after it are gone as well.
        if (place->dataPages.empty())
            throw std::runtime_error("no data page in " + table);
        std::filesystem::resize_file(path,
                                     static_cast<std::uintmax_t>(at(place->dataPages.front(), layout.pageSize / 2)));
        return;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r+b"), &std::fclose);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    const auto poke = [&](long offset, const Bytes& bytes) {
        std::fseek(file.get(), offset, SEEK_SET);
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    };
    // Seeks before reading, which a stream open for both reading and writing requires between a
    // write and a read.
    const auto peek16 = [&](long offset) {
        std::uint8_t b[2] = {};
        std::fseek(file.get(), offset, SEEK_SET);
        if (std::fread(b, 1, 2, file.get()) != 2)
            throw std::runtime_error("cannot read " + path);
        return static_cast<std::uint32_t>(b[0] | b[1] << 8);
    };
    const auto le32 = [](std::uint32_t v) {
        Bytes b(4);
        put32(b, 0, v);
        return b;
    };
    const int rowCountAt = jet4 ? 12 : 8;
    switch (damage) {
    case Damage::NotJet:
        // Fifteen bytes, exactly over the "Standard Jet DB" that writeHeader puts there.
        poke(4, Bytes{'N', 'o', 't', ' ', 'a', ' ', 'd', 'a', 't', 'a', 'b', 'a', 's', 'e', '!'});
        break;
    case Damage::PageOutsideFile:
        // The offset is that of the usage map's place in definitionStream, and moves if a field
        // before it does. The new place is row 0 of a page beyond the file's end.
        poke(at(place->definitionPage, jet4 ? 55 : 35), le32((layout.pageCount + 7) << 8));
        break;
    // The first row's offset becomes 5. That row runs to the page's end, so it would take 4091
    // bytes in Jet 4 and begin inside the page's head.
    case Damage::RowLongerThanPage: poke(at(place->dataPages.front(), rowCountAt + 2), Bytes{0x05, 0x00}); break;
    case Damage::ColumnCountMismatch: {
        // The mask drops the flags from the row's offset. The row starts with its column count,
        // two bytes in Jet 4 and one in Jet 3, which is then raised far above the definition's.
        const std::uint32_t row = peek16(at(place->dataPages.front(), rowCountAt + 2)) & 0x1FFF;
        const std::uint32_t count = jet4 ? peek16(at(place->dataPages.front(), static_cast<int>(row))) : 0;
        if (jet4)
            poke(at(place->dataPages.front(), static_cast<int>(row)), Bytes{static_cast<std::uint8_t>(count + 40), 0});
        else
            poke(at(place->dataPages.front(), static_cast<int>(row)), Bytes{0xF0});
        break;
    }
    // Bytes 4 to 7 of a definition page name the next one; here the page names itself.
    case Damage::DefinitionLoop: poke(at(place->definitionPage, 4), le32(place->definitionPage)); break;
    case Damage::LongValueLoop: {
        if (place->longValueChains.empty())
            throw std::runtime_error("no long value over several pages in " + table);
        const std::uint32_t first = place->longValueChains.front();
        // The chain's first piece is found through its page's offset table, and the pointer in its
        // first four bytes is set to the piece itself.
        const int row = static_cast<int>(first & 0xFF);
        const auto start = static_cast<int>(peek16(at(first >> 8, rowCountAt + 2 + 2 * row)) & 0x1FFF);
        poke(at(first >> 8, start), le32(first));
        break;
    }
    case Damage::LongValueShared:
    case Damage::LongValueSharedLong:
        if (place->longValueChains.empty())
            throw std::runtime_error("no long value over several pages in " + table);
        // In the long variant each value claims as many bytes as the whole file has, far more than
        // the shared chain holds.
        pointLongValuesAtFirst(file.get(), *place, layout.pageSize,
                               damage == Damage::LongValueSharedLong
                                   ? std::optional(layout.pageCount * static_cast<std::uint32_t>(layout.pageSize))
                                   : std::nullopt);
        break;
    case Damage::Truncated: break;
    }
}

} // namespace wy::test::jet
