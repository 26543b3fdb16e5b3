/*
 * Keeps what is known about the tables and views of one connection and answers lookups by name.
 * refresh() replaces the whole content when the schema version changes; after that, details are
 * filled in on demand: stored() reads an object's columns, and find() also describes a view.
 * Describing settles the view's columns, then its row facts, and last the base table its rows can
 * be written to. Lookups are const yet change the cached objects, and the pointers they return
 * hold only until a refresh() that returns true.
 */
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/access_engine.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/parser.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include "platform/db/dialect/view_notes.h"
#include <algorithm>
#include <functional>

namespace wy::db::dialect {

namespace {

// Temporary and main objects may share a name; the prefix keeps their entries apart.
std::string key(bool temp, std::string_view name)
{
    return (temp ? "t:" : "m:") + foldName(name);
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

// qualifier goes in front as it stands, so it must bring its own separator.
std::string SchemaObject::qualifiedName() const
{
    return qualifier + quoteName(name);
}

bool SchemaCache::refresh(EngineConnection& engine)
{
    // The version is read before the objects, so a schema change during the load leaves the older
    // number here and the next refresh() loads again.
    const SchemaVersion now = accessEngineOf(engine).accessSchemaVersion();
    if (now == version_)
        return false;
    // Loading into a second cache leaves the current one whole when load() throws.
    SchemaCache fresh;
    fresh.load(engine);
    fresh.version_ = now;
    *this = std::move(fresh);
    return true;
}

const SchemaObject* SchemaCache::findIn(bool temp, std::string_view name) const
{
    const auto it = byName_.find(key(temp, name));
    return it == byName_.end() ? nullptr : &objects_[it->second];
}

const SchemaObject* SchemaCache::stored(std::string_view name) const
{
    // Temporary objects come first, as SQLite resolves an unqualified name.
    const SchemaObject* found = findIn(true, name);
    if (!found)
        found = findIn(false, name);
    if (found && !found->columnsRead) {
        // found is const, so the object is reached again by its index. columnsRead is set after
        // the read, so one that throws is repeated at the next lookup.
        SchemaObject& table = objects_[std::size_t(found - objects_.data())];
        accessEngineOf(*engine_).readAccessColumns(table);
        table.columnsRead = true;
    }
    return found;
}

const SchemaObject* SchemaCache::find(std::string_view name) const
{
    const SchemaObject* object = stored(name);
    if (object && object->isView)
        describe(std::size_t(object - objects_.data()));
    return object;
}

void SchemaCache::load(EngineConnection& engine)
{
    engine_ = &engine;
    objects_.clear();
    byName_.clear();
    accessEngineOf(engine).readAccessObjects(objects_);
    for (std::size_t i = 0; i < objects_.size(); ++i)
        byName_[key(objects_[i].isTemp, objects_[i].name)] = i;
    state_.assign(objects_.size(), 0);
}

// A view read through itself is left unproven.
void SchemaCache::describe(std::size_t index) const
{
    // State 0 is not described, 1 under way, 2 done. If v reads w and w reads v, the inner find(v)
    // meets state 1 and returns with v's columns but no row facts, which ends the recursion.
    if (state_[index] != 0)
        return;
    state_[index] = 1;
    // describeView() appends columns, so a retry after a failure must start from this copy or they
    // would appear twice.
    const SchemaObject asStored = objects_[index];
    try {
        describeView(objects_[index]);
        proveRows(index);
    } catch (...) {
        objects_[index] = asStored;
        state_[index] = 0;
        throw;
    }
    state_[index] = 2;
}

// A view's columns as the engine reports them; a column that shows a table's
// column unchanged has that column's type and compares its values as it does.
void SchemaCache::describeView(SchemaObject& view) const
{
    EngineConnection& engine = *engine_;
    StatementHandle statement;
    if (const DbError error = engine.prepare("SELECT * FROM " + view.qualifiedName(), statement); error.isError()) {
        // A lock passes, while broken would stay cached until the schema changes; so a lock is
        // thrown and describe() resets the view for another try.
        if (error.category == ErrorCategory::Locked)
            fail(error.category, error.description.toStdString()); // locked, not broken
        view.broken = true;
        return;
    }
    const ViewNotes notes = decodeViewNotes(view.sql);
    const bool told = engine.tellsColumnOrigins();
    std::vector<ColumnOrigin> origins;
    if (told) {
        for (int i = 0; i < statement->columnCount(); ++i)
            origins.push_back(statement->origin(i));
    } else {
        origins = Translator(*this, engine).viewColumnOrigins(view);
    }
    if (origins.size() != std::size_t(statement->columnCount()))
        origins.assign(std::size_t(statement->columnCount()), ColumnOrigin{}); // its SELECT says nothing sure
    for (int i = 0; i < statement->columnCount(); ++i) {
        ColumnInfo column;
        column.name = statement->columnName(i);
        const ColumnOrigin& origin = origins[std::size_t(i)];
        const SchemaObject* base = origin.known() ? stored(origin.table) : nullptr;
        const ColumnInfo* shown = base && !base->isView ? base->column(origin.column) : nullptr;
        // The first source that has a type wins: the engine's declaration, where it also tells
        // origins, then the table column shown, then the view's notes.
        if (const std::string declared = statement->declaredType(i); told && !declared.empty()) {
            column.declared = true;
            column.type = jetTypeOfDeclared(declared);
        } else if (shown) {
            column.type = shown->type;
        } else if (const auto noted = notes.typeOf(column.name)) {
            column.type = *noted;
        }
        if (origin.known()) {
            column.originTable = origin.table;
            column.originColumn = origin.column;
            if (shown)
                column.nocase = shown->nocase;
        }
        view.columns.push_back(std::move(column));
    }
}

// The view's rows, after those of the views it reads (found, so described).
void SchemaCache::proveRows(std::size_t index) const
{
    const std::string source = decodeViewNotes(objects_[index].sql).source;
    try {
        const Statement parsed = parseStatement(source);
        // find() is called for its effect: views named in FROM are described now, so that their
        // row facts exist when viewRows() runs.
        const std::function<void(const TableRef&)> visit = [&](const TableRef& ref) {
            if (ref.kind == TableRef::Kind::Join) {
                visit(*ref.left);
                visit(*ref.right);
            } else {
                (void)find(ref.name);
            }
        };
        if (const Select* body = std::get_if<Select>(&parsed); body && body->from)
            visit(*body->from);
    } catch (const DialectError&) {
        // No SELECT of its own to read: nothing is proven of it.
    }
    objects_[index].rows = Translator(*this, *engine_).viewRows(objects_[index]);
    deriveWrites(objects_[index]);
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
    // The first table whose whole primary key is visible wins. For a view of customers.name and
    // orders.id, customers is dropped because customers.id is not shown, and orders is taken.
    for (const std::string& candidate : candidates) {
        const SchemaObject* base = stored(candidate);
        if (!base || base->isView)
            continue;
        ViewWrites writes;
        writes.baseTable = base->name;
        // Stays false for a table without a primary key, which therefore cannot be the target.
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
        // primaryKey is the place in the key: PRIMARY KEY (b, a) on a table (a, b) is collected as
        // a, b and sorted to b, a.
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
        // tablesRead must be known and name the table exactly once; a table joined to itself
        // counts twice and fails.
        writes.everyBaseRow = sameName(view.rows.everyRowOf, base->name) && view.rows.tablesRead
            && std::count_if(view.rows.tablesRead->begin(), view.rows.tablesRead->end(),
                             [&](const std::string& table) { return sameName(table, base->name); })
                == 1;
        std::vector<std::size_t> shownKey;
        for (const auto& [v, b] : writes.keys)
            shownKey.push_back(v);
        // Sorted copies make {2, 0} equal {0, 2}, while writes.keys keeps its key order.
        std::vector<std::size_t> rowKey = view.rows.key;
        std::sort(shownKey.begin(), shownKey.end());
        std::sort(rowKey.begin(), rowKey.end());
        writes.oncePerBaseRow = writes.everyBaseRow && view.rows.oncePerRow && rowKey == shownKey;
        view.writes = std::move(writes);
        return;
    }
}

} // namespace wy::db::dialect
