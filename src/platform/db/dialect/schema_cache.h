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

struct sqlite3;

namespace wy::db::dialect {

struct ColumnInfo {
    std::string name;
    JetType type;
    bool declared = false;   // SQLite reports a declared type (a table column or a plain reference to one)
    int primaryKey = 0;      // tables: position in the primary key, 0 when outside it
    std::string originTable; // views: the table column a plain reference reads, through nested views
    std::string originColumn;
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
    // Every row of the base table shows in the view (through views that keep
    // their rows, down to the table): a condition on base columns alone picks
    // the same rows from the table as from the view.
    bool everyBaseRow = false;

    // The base column a view column shows unchanged, if any.
    std::optional<std::size_t> baseColumn(std::size_t viewColumn) const;
};

struct SchemaObject {
    std::string name;
    bool isView = false;
    bool isTemp = false;
    bool broken = false; // a view SQLite cannot compile any more
    std::string sql;     // the stored CREATE text
    std::vector<ColumnInfo> columns;
    std::optional<ViewWrites> writes;

    std::optional<std::size_t> columnIndex(std::string_view columnName) const;
    const ColumnInfo* column(std::string_view columnName) const;
    std::string qualifiedName() const; // "main"."x" or "temp"."x"
};

struct SchemaVersion {
    int main = -1;
    int temp = -1;
    friend bool operator==(const SchemaVersion&, const SchemaVersion&) = default;
};

SchemaVersion readSchemaVersion(sqlite3* db);

class SchemaCache {
public:
    // Reads the schema when its version differs from the one read last; true
    // when it did.
    bool refresh(sqlite3* db);

    SchemaVersion version() const { return version_; }
    // Temp objects hide main objects of the same name, as in SQLite.
    const SchemaObject* find(std::string_view name) const;
    const std::vector<SchemaObject>& objects() const { return objects_; }

private:
    void load(sqlite3* db);
    void describeView(sqlite3* db, SchemaObject& view) const;
    void deriveWrites(SchemaObject& view) const;
    // The source a view's notes say it keeps every row of is the table, or a
    // view that keeps every row of it.
    bool keepsEveryRow(const std::string& kept, const std::string& table) const;
    const SchemaObject* findIn(bool temp, std::string_view name) const;

    SchemaVersion version_;
    std::vector<SchemaObject> objects_;
    std::unordered_map<std::string, std::size_t> byName_; // "t:" / "m:" + folded name
};

} // namespace wy::db::dialect
