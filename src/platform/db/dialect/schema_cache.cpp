#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/sqlite_calls.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/view_notes.h"
#include <algorithm>

namespace wy::db::dialect {

namespace {

std::string key(bool temp, std::string_view name)
{
    return (temp ? "t:" : "m:") + foldName(name);
}

int readVersion(sqlite3* db, const char* sql)
{
    try {
        StatementHandle statement = prepare(db, sql);
        return sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int(statement.get(), 0) : -1;
    } catch (const DialectError&) {
        return -1;
    }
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
    if (now == version_ && now.main >= 0)
        return false;
    load(db);
    version_ = now;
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
        StatementHandle list =
            prepare(db,
                    temp ? "SELECT type, name, sql FROM sqlite_temp_master WHERE type IN ('table','view')"
                         : "SELECT type, name, sql FROM sqlite_master WHERE type IN ('table','view')");
        while (sqlite3_step(list.get()) == SQLITE_ROW) {
            const std::string type = columnText(list.get(), 0);
            std::string name = columnText(list.get(), 1);
            if (type == "table" && name.rfind("sqlite_", 0) == 0)
                continue;
            SchemaObject object;
            object.name = std::move(name);
            object.isView = type == "view";
            object.isTemp = temp;
            object.sql = columnText(list.get(), 2);
            byName_[key(temp, object.name)] = objects_.size();
            objects_.push_back(std::move(object));
        }
    }
    for (SchemaObject& object : objects_) {
        if (object.isView)
            continue;
        StatementHandle info =
            prepare(db,
                    std::string("SELECT name, type, pk, hidden FROM pragma_table_xinfo(") + quoteText(object.name)
                        + ", " + (object.isTemp ? "'temp'" : "'main'") + ")");
        while (sqlite3_step(info.get()) == SQLITE_ROW) {
            if (sqlite3_column_int(info.get(), 3) == 1)
                continue;
            ColumnInfo column;
            column.name = columnText(info.get(), 0);
            column.type = jetTypeOfDeclared(columnText(info.get(), 1));
            column.declared = true;
            column.primaryKey = sqlite3_column_int(info.get(), 2);
            object.columns.push_back(std::move(column));
        }
    }
    for (SchemaObject& object : objects_) {
        if (!object.isView)
            continue;
        describeView(db, object);
        deriveWrites(object);
    }
}

void SchemaCache::describeView(sqlite3* db, SchemaObject& view) const
{
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT * FROM " + view.qualifiedName();
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        view.broken = true;
        return;
    }
    StatementHandle statement(raw);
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
        }
        view.columns.push_back(std::move(column));
    }
}

std::optional<std::size_t> ViewWrites::baseColumn(std::size_t viewColumn) const
{
    for (const auto& [v, b] : writable)
        if (v == viewColumn)
            return b;
    return std::nullopt;
}

bool SchemaCache::keepsEveryRow(const std::string& kept, const std::string& table) const
{
    if (kept.empty())
        return false;
    if (sameName(kept, table))
        return true;
    const SchemaObject* inner = find(kept);
    return inner && inner->isView && inner->writes && inner->writes->everyBaseRow
        && sameName(inner->writes->baseTable, table);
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
        const ViewNotes notes = decodeViewNotes(view.sql);
        writes.singleTable = notes.singleTable;
        writes.everyBaseRow = keepsEveryRow(notes.keepsRowsOf, base->name);
        view.writes = std::move(writes);
        return;
    }
}

} // namespace wy::db::dialect
