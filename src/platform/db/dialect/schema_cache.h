#pragma once
// The tables and views of a connection as translation needs them: columns with
// their Jet types, primary keys, where view columns come from, and which view
// columns write through to a base table. Read again whenever the schema
// version of main or temp changes, so that a column added or dropped, or a
// view built again, is seen by the next statement.
#include "platform/db/dialect/jet_type.h"
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wy::db {
class EngineConnection;
} // namespace wy::db

namespace wy::db::dialect {

struct ColumnInfo {
    std::string name;
    JetType type;
    bool declared = false;   // SQLite reports a declared type (a table column or a plain reference to one)
    int primaryKey = 0;      // tables: position in the primary key, 0 when outside it
    bool notNull = false;    // tables: declared NOT NULL (a key column without it may hold Nulls, each a row)
    bool nocase = false;     // a text column whose values compare without regard to letter case (views: as its origin)
    std::string originTable; // views: the table column a plain reference reads, through nested views
    std::string originColumn;
};

// Which columns name one row of a view, and how its rows stand to the rows of
// the first source of its FROM clause: proven once, when the view is first
// found after the schema was read, from the view's own SELECT and the keys of
// the tables it joins (view_rows.cpp). Everything that reads a view by its
// keys or leaves out one of its joins reads this, and nothing else: a paged
// read over a view hides the view's key (none proven: it is read whole); its
// keys come from the base table alone only where the view shows each base row
// once (keysFromBase) or, sorted by a column an inner join equates to an
// earlier table's, by that column (keysInSameOrder); a grouped statement and a
// list's count leave out only the joins this says keep the rows
// (lean_view.cpp); a write through a view goes straight to its table only
// where every base row shows.
// A join is on a unique key only where every column of the table's primary
// key, or of the key proven for a joined view, is compared in an AND-term
// with a column of an earlier source, and the comparison keeps the key
// unique: a text key only with a text, and only where the key itself ignores
// letter case as Jet's text comparison does (a number compared with a text
// key matches '1' and '01'; a key of numbers or dates turns the other side
// into one value of its kind). Such a LEFT JOIN adds and drops no row; an
// INNER one may drop rows. Any other join may repeat rows, and its table's
// key (every column NOT NULL) joins the view's key; an inner join's equality
// lets a key column be shown by the column it equals in the same text order.
// A RIGHT JOIN, a group left in brackets, or a key column the view does not
// show leaves the key unproven.
struct ViewRows {
    // The view's Access SELECT, while it still translates to the body SQLite
    // keeps (a column renamed outside the program changes that body, not the
    // notes); empty otherwise, and then nothing below is proven.
    std::string source;
    // View columns whose values together name one row of the view (Null
    // counted as a value); empty when none is proven.
    std::vector<std::size_t> key;
    // A table every row of which the view shows, through views that do; empty
    // when a condition or an inner join may drop some.
    std::string everyRowOf;
    // The view shows each row of everyRowOf exactly once: its rows are that
    // table's rows.
    bool oncePerRow = false;
    // By join step of source (joinSteps), the first left false: the step is a
    // LEFT JOIN of a table on its whole unique key, so it adds no row and drops
    // none.
    std::vector<bool> joinKeepsRows;
    // By view column (where the key is proven): the source (as the view's
    // FROM clause names it) and column of an earlier table that an inner
    // join's condition makes equal to it in every row, in the same text
    // order; empty names where none. A list ordered by the column sorts the
    // same by that one, which an index of the earlier table may hold in order.
    std::vector<std::pair<std::string, std::string>> sameOrderAs;
    // Every table the view reads, once for each place that reads it, through
    // the views it reads; unknown when a subquery may read more.
    std::optional<std::vector<std::string>> tablesRead;
};

// Writes through a view go to the columns of one base table, keyed by the base
// table's primary key: the base table is the first table, in column order,
// whose whole key the view shows. Only columns that show a base column
// unchanged are writable.
struct ViewWrites {
    std::string baseTable;
    std::vector<std::pair<std::size_t, std::size_t>> keys;     // view column → base column
    std::vector<std::pair<std::size_t, std::size_t>> writable; // view column → base column
    bool singleTable = false;                                  // INSERT and DELETE allowed too
    // Every row of the base table shows in the view (ViewRows::everyRowOf),
    // which reads no other copy of it (a self-join, a view or a subquery over
    // it, whose columns would pass for the base row's own and whose values a
    // write to one row would change for others): a condition on base columns
    // alone picks the same rows from the table as from the view.
    bool everyBaseRow = false;
    // ... each once, and the base key names one row of the view (ViewRows).
    bool oncePerBaseRow = false;

    // The base column a view column shows unchanged, if any.
    std::optional<std::size_t> baseColumn(std::size_t viewColumn) const;
};

struct SchemaObject {
    std::string name;
    bool isView = false;
    bool isTemp = false;
    bool broken = false; // a view SQLite cannot compile any more
    // A server's view set aside while a view it reads is gone (held in the
    // server's view stash, not in its catalogue); broken too.
    bool setAside = false;
    // A server's view: the digest of the SELECT it holds now (acc_view_digest),
    // which its notes' digest equals while nothing was renamed under it.
    std::string heldDigest;
    std::string sql; // the stored CREATE text
    // What names the schema it lives in, ahead of its name: "main". or
    // "temp". on SQLite; nothing or pg_temp. on a server.
    std::string qualifier;
    // The hidden column that names each row of a table without a key of its
    // own: SQLite's rowid, a server table's wy_rowid; empty where there is none.
    std::string rowid;
    // Whether that column is a real one, which * gives (a server's stand-in).
    bool rowidInStar = false;
    std::vector<ColumnInfo> columns;
    // A table's columns are in columns; false while an engine that reads them a
    // table at a time has still to (AccessEngine::readAccessColumns).
    bool columnsRead = true;
    ViewRows rows; // views
    std::optional<ViewWrites> writes;

    std::optional<std::size_t> columnIndex(std::string_view columnName) const;
    const ColumnInfo* column(std::string_view columnName) const;
    std::string qualifiedName() const; // the qualifier, then the quoted name
};

struct SchemaVersion {
    int main = -1;
    int temp = -1;
    friend bool operator==(const SchemaVersion&, const SchemaVersion&) = default;
};

class SchemaCache {
public:
    // Reads the schema when its version differs from the one read last; true
    // when it did. A failed read (the file locked by another workstation past
    // the busy timeout) throws DialectError and leaves the cache as it was.
    bool refresh(EngineConnection& engine);

    SchemaVersion version() const { return version_; }
    // Temp objects hide main objects of the same name, as in SQLite. A view's
    // columns and rows are read when it is first found, after those of the
    // views it reads: a connection reads few of a set's many views, and the
    // login none. So are a table's columns where the engine reads them a
    // table at a time (a file's): a connection's first statement reads those
    // of the tables it names, not of all. A failed read throws DialectError,
    // and the object is read again when it is next found.
    const SchemaObject* find(std::string_view name) const;
    // Every object as stored: a view's columns and rows, and a table's columns
    // read a table at a time, only once it was found.
    const std::vector<SchemaObject>& objects() const { return objects_; }

private:
    void load(EngineConnection& engine);
    // The object as read with the schema, a view not yet described, a table
    // with its columns.
    const SchemaObject* stored(std::string_view name) const;
    void describe(std::size_t index) const;
    void describeView(SchemaObject& view) const;
    void proveRows(std::size_t index) const;
    void deriveWrites(SchemaObject& view) const;
    const SchemaObject* findIn(bool temp, std::string_view name) const;

    SchemaVersion version_;
    EngineConnection* engine_ = nullptr; // the connection's own, which the schema was read from
    // A view is described in place when found: what the cache tells of the
    // schema stays the same.
    mutable std::vector<SchemaObject> objects_;
    mutable std::vector<int> state_;                      // by object: 0 unread, 1 being read, 2 read
    std::unordered_map<std::string, std::size_t> byName_; // "t:" / "m:" + folded name
};

} // namespace wy::db::dialect
