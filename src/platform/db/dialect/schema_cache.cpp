#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/parser.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/sqlite_calls.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include "platform/db/dialect/view_notes.h"
#include <algorithm>
#include <functional>

namespace wy::db::dialect {

namespace {

std::string key(bool temp, std::string_view name)
{
    return (temp ? "t:" : "m:") + foldName(name);
}

// Every row of a statement, or the failure (a lock past the busy timeout
// above all) thrown: a list read only in part must not pass for the schema.
void eachRow(sqlite3* db, sqlite3_stmt* statement, const std::function<void()>& visit)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        visit();
    if (rc != SQLITE_DONE)
        failFromSqlite(db, rc);
}

int readVersion(sqlite3* db, const char* sql)
{
    SqliteStatementHandle statement = prepare(db, sql);
    int version = -1;
    eachRow(db, statement.get(), [&] { version = sqlite3_column_int(statement.get(), 0); });
    return version;
}

bool isLock(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

std::optional<std::size_t> SchemaObject::columnIndex(std::string_view columnName) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, columnName))
            return i;
    return std::nullopt;
}

const ColumnInfo* SchemaObject::column(std::string_view columnName) const
{
    const auto index = columnIndex(columnName);
    return index ? &columns[*index] : nullptr;
}

std::string SchemaObject::qualifiedName() const
{
    return (isTemp ? "\"temp\"." : "\"main\".") + quoteName(name);
}

SchemaVersion readSchemaVersion(sqlite3* db)
{
    return {readVersion(db, "PRAGMA main.schema_version"), readVersion(db, "PRAGMA temp.schema_version")};
}

bool SchemaCache::refresh(sqlite3* db)
{
    const SchemaVersion now = readSchemaVersion(db);
    if (now == version_)
        return false;
    SchemaCache fresh;
    fresh.load(db);
    fresh.version_ = now;
    *this = std::move(fresh);
    return true;
}

const SchemaObject* SchemaCache::findIn(bool temp, std::string_view name) const
{
    const auto it = byName_.find(key(temp, name));
    return it == byName_.end() ? nullptr : &objects_[it->second];
}

const SchemaObject* SchemaCache::find(std::string_view name) const
{
    if (const SchemaObject* temp = findIn(true, name))
        return temp;
    return findIn(false, name);
}

void SchemaCache::load(sqlite3* db)
{
    objects_.clear();
    byName_.clear();
    for (const bool temp : {false, true}) {
        SqliteStatementHandle list =
            prepare(db,
                    temp ? "SELECT type, name, sql FROM sqlite_temp_master WHERE type IN ('table','view')"
                         : "SELECT type, name, sql FROM sqlite_master WHERE type IN ('table','view')");
        eachRow(db, list.get(), [&] {
            const std::string type = columnText(list.get(), 0);
            std::string name = columnText(list.get(), 1);
            if (type == "table" && name.rfind("sqlite_", 0) == 0)
                return;
            SchemaObject object;
            object.name = std::move(name);
            object.isView = type == "view";
            object.isTemp = temp;
            object.sql = columnText(list.get(), 2);
            byName_[key(temp, object.name)] = objects_.size();
            objects_.push_back(std::move(object));
        });
    }
    for (SchemaObject& object : objects_) {
        if (object.isView)
            continue;
        const char* const schemaName = object.isTemp ? "temp" : "main";
        SqliteStatementHandle info =
            prepare(db,
                    std::string("SELECT name, type, pk, hidden, \"notnull\" FROM pragma_table_xinfo(")
                        + quoteText(object.name) + ", '" + schemaName + "')");
        int keyColumns = 0;
        bool integerKey = false;
        eachRow(db, info.get(), [&] {
            if (sqlite3_column_int(info.get(), 3) == 1)
                return;
            ColumnInfo column;
            column.name = columnText(info.get(), 0);
            const std::string declared = columnText(info.get(), 1);
            column.type = jetTypeOfDeclared(declared);
            column.declared = true;
            column.primaryKey = sqlite3_column_int(info.get(), 2);
            column.notNull = sqlite3_column_int(info.get(), 4) != 0;
            integerKey = integerKey || (column.primaryKey > 0 && sameName(declared, "INTEGER"));
            const char* collation = nullptr;
            if (const int rc = sqlite3_table_column_metadata(db, schemaName, object.name.c_str(), column.name.c_str(),
                                                             nullptr, &collation, nullptr, nullptr, nullptr);
                rc != SQLITE_OK)
                failFromSqlite(db, rc);
            column.nocase = collation && sameName(collation, "NOCASE");
            keyColumns += column.primaryKey > 0;
            object.columns.push_back(std::move(column));
        });
        // INTEGER PRIMARY KEY names the rowid, never Null.
        if (keyColumns == 1 && integerKey)
            for (ColumnInfo& column : object.columns)
                column.notNull = column.notNull || column.primaryKey > 0;
    }
    for (SchemaObject& object : objects_)
        if (object.isView)
            describeView(db, object);
    std::vector<int> state(objects_.size(), 0);
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].isView)
            proveRows(db, i, state);
}

void SchemaCache::describeView(sqlite3* db, SchemaObject& view) const
{
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT * FROM " + view.qualifiedName();
    if (const int rc = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &raw, nullptr); rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        if (isLock(rc))
            failFromSqlite(db, rc); // locked, not broken
        view.broken = true;
        return;
    }
    SqliteStatementHandle statement(raw);
    const ViewNotes notes = decodeViewNotes(view.sql);
    const int count = sqlite3_column_count(raw);
    for (int i = 0; i < count; ++i) {
        ColumnInfo column;
        column.name = sqlite3_column_name(raw, i);
        const char* declared = sqlite3_column_decltype(raw, i);
        if (declared) {
            column.declared = true;
            column.type = jetTypeOfDeclared(declared);
        } else if (const auto noted = notes.typeOf(column.name)) {
            column.type = *noted;
        }
        const char* table = sqlite3_column_table_name(raw, i);
        const char* origin = sqlite3_column_origin_name(raw, i);
        if (table && origin) {
            column.originTable = table;
            column.originColumn = origin;
            // A plain reference compares its values as the table column does.
            if (const SchemaObject* base = find(table); base && !base->isView)
                if (const ColumnInfo* shown = base->column(origin))
                    column.nocase = shown->nocase;
        }
        view.columns.push_back(std::move(column));
    }
}

void SchemaCache::proveRows(sqlite3* db, std::size_t index, std::vector<int>& state)
{
    if (state[index] != 0)
        return; // proven, or a view read through itself: left unproven
    state[index] = 1;
    const std::string source = decodeViewNotes(objects_[index].sql).source;
    try {
        const Statement parsed = parseStatement(source);
        const std::function<void(const TableRef&)> visit = [&](const TableRef& ref) {
            if (ref.kind == TableRef::Kind::Join) {
                visit(*ref.left);
                visit(*ref.right);
            } else if (const SchemaObject* read = find(ref.name); read && read->isView) {
                proveRows(db, std::size_t(read - objects_.data()), state);
            }
        };
        if (const Select* body = std::get_if<Select>(&parsed); body && body->from)
            visit(*body->from);
    } catch (const DialectError&) {
        // No SELECT of its own to read: nothing is proven of it.
    }
    objects_[index].rows = Translator(*this, db).viewRows(objects_[index]);
    deriveWrites(objects_[index]);
    state[index] = 2;
}

std::optional<std::size_t> ViewWrites::baseColumn(std::size_t viewColumn) const
{
    for (const auto& [v, b] : writable)
        if (v == viewColumn)
            return b;
    return std::nullopt;
}

void SchemaCache::deriveWrites(SchemaObject& view) const
{
    std::vector<std::string> candidates;
    for (const ColumnInfo& column : view.columns)
        if (!column.originTable.empty()
            && std::find(candidates.begin(), candidates.end(), column.originTable) == candidates.end())
            candidates.push_back(column.originTable);
    for (const std::string& candidate : candidates) {
        const SchemaObject* base = find(candidate);
        if (!base || base->isView)
            continue;
        ViewWrites writes;
        writes.baseTable = base->name;
        bool keyed = false;
        for (std::size_t b = 0; b < base->columns.size(); ++b) {
            if (base->columns[b].primaryKey == 0)
                continue;
            keyed = true;
            std::optional<std::size_t> shownAt;
            for (std::size_t v = 0; v < view.columns.size() && !shownAt; ++v)
                if (sameName(view.columns[v].originTable, base->name)
                    && sameName(view.columns[v].originColumn, base->columns[b].name))
                    shownAt = v;
            if (!shownAt) {
                keyed = false;
                break;
            }
            writes.keys.emplace_back(*shownAt, b);
        }
        if (!keyed)
            continue;
        std::sort(writes.keys.begin(), writes.keys.end(), [&](const auto& a, const auto& b) {
            return base->columns[a.second].primaryKey < base->columns[b.second].primaryKey;
        });
        for (std::size_t v = 0; v < view.columns.size(); ++v) {
            if (!sameName(view.columns[v].originTable, base->name))
                continue;
            if (const auto b = base->columnIndex(view.columns[v].originColumn))
                writes.writable.emplace_back(v, *b);
        }
        writes.singleTable = decodeViewNotes(view.sql).singleTable;
        writes.everyBaseRow = sameName(view.rows.everyRowOf, base->name) && view.rows.tablesRead
            && std::count_if(view.rows.tablesRead->begin(), view.rows.tablesRead->end(),
                             [&](const std::string& table) { return sameName(table, base->name); })
                == 1;
        std::vector<std::size_t> shownKey;
        for (const auto& [v, b] : writes.keys)
            shownKey.push_back(v);
        std::vector<std::size_t> rowKey = view.rows.key;
        std::sort(shownKey.begin(), shownKey.end());
        std::sort(rowKey.begin(), rowKey.end());
        writes.oncePerBaseRow = writes.everyBaseRow && view.rows.oncePerRow && rowKey == shownKey;
        view.writes = std::move(writes);
        return;
    }
}

} // namespace wy::db::dialect
