// Statements: SELECT with its column types and write target, INSERT, UPDATE
// and DELETE with Jet's assignment conversions and writes through views,
// CREATE VIEW validated at once, DROP VIEW, ALTER TABLE … ADD and DROP.
//
// SQLite's views are read-only. A write through a view becomes a write of its
// base table: INSERT names the base columns, UPDATE reads the view's values
// by each row's key (or joins the view in on the key, UPDATE … FROM) unless
// it reads the base table alone, DELETE takes the keys the view shows.
// The view's own conditions and joins still choose the rows, and SQLite's
// count of changed rows is right.
#include "platform/db/dialect/assignment.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/engine_calls.h"
#include "platform/db/dialect/join_order.h"
#include "platform/db/dialect/schema_change.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include "platform/db/dialect/view_notes.h"
#include <algorithm>
#include <functional>

namespace wy::db::dialect {

namespace {

// Views whose name starts so are a report window's own: TEMP views of the
// connection, never stored in the shared file.
constexpr std::string_view ReportViewPrefix = "RP_";

// Adds a trailing hidden column carrying a key column of the row.
void hideKeyColumn(std::vector<std::string>& hiddenItems, const std::string& qualifier, const std::string& column)
{
    const std::size_t k = hiddenItems.size();
    hiddenItems.push_back(qualifier + "." + column + " AS " + quoteName(hiddenKeyName(int(k))));
}

// The columns that name a table's rows: its hidden rowid where it has one
// (every SQLite table), else its primary key; none for a server table with
// neither.
std::vector<std::string> rowKeyOf(const SchemaObject& table)
{
    if (!table.rowid.empty())
        return {table.rowid};
    std::vector<std::pair<int, std::string>> key;
    for (const ColumnInfo& column : table.columns)
        if (column.primaryKey > 0)
            key.emplace_back(column.primaryKey, column.name);
    std::sort(key.begin(), key.end());
    std::vector<std::string> columns;
    for (auto& [position, name] : key)
        columns.push_back(std::move(name));
    return columns;
}

// A row key column as a statement names it: the hidden rowid bare.
std::string rowKeySql(const SchemaObject& table, const std::string& column)
{
    return column == table.rowid ? column : quoteName(column);
}

std::string qualifierOf(const TableRef& ref, const SchemaObject& source)
{
    return quoteName(ref.alias.empty() ? source.name : ref.alias);
}

[[noreturn]] void failNotUpdatable(std::string_view column)
{
    fail(ErrorCategory::Other, "Cannot update '" + std::string(column) + "'; field not updateable.");
}

[[noreturn]] void failNotUpdatableQuery()
{
    fail(ErrorCategory::Other, "Operation must use an updateable query.");
}

// True when every column the expression reads is a column of the view that
// shows a base column unchanged (no subquery, which might read others).
bool readsOnlyBaseColumns(const Expr& e, const SchemaObject& view)
{
    if (e.select)
        return false;
    if (e.kind == ExprKind::Column) {
        if (!e.qualifier.empty() && !sameName(e.qualifier, view.name))
            return false;
        const auto index = view.columnIndex(e.text);
        return index && view.writes->baseColumn(*index);
    }
    return std::all_of(e.args.begin(), e.args.end(),
                       [&](const ExprPtr& arg) { return readsOnlyBaseColumns(*arg, view); });
}

// Whether the value reads a parameter (a subquery may).
bool readsParameter(const Expr& e)
{
    return e.kind == ExprKind::Parameter || e.select
        || std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr& arg) { return readsParameter(*arg); });
}

// A column whose assignment conversion reads any value as a number.
bool storesNumber(JetType type)
{
    return type.isNumeric() && type.kind != JetKind::Boolean;
}

// The names SQLite gives a view's columns: a repeated name gets ":1", ":2" …
std::vector<std::string> viewColumnNames(const std::vector<ResultColumn>& columns)
{
    std::vector<std::string> names;
    for (const ResultColumn& column : columns) {
        std::string name = column.name;
        const auto taken = [&](const std::string& candidate) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& n) { return sameName(n, candidate); });
        };
        for (int suffix = 1; taken(name); ++suffix)
            name = column.name + ":" + std::to_string(suffix);
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace

TranslatedStatement Translator::translate(const Statement& statement, const TranslateOptions& options)
{
    return std::visit(
        [&](const auto& s) -> TranslatedStatement {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, Select>)
                return translateSelect(s, options);
            else if constexpr (std::is_same_v<T, Insert>)
                return translateInsert(s);
            else if constexpr (std::is_same_v<T, Update>)
                return translateUpdate(s);
            else if constexpr (std::is_same_v<T, Delete>)
                return translateDelete(s);
            else if constexpr (std::is_same_v<T, CreateView>)
                return translateCreateView(s);
            else if constexpr (std::is_same_v<T, DropView>)
                return translateDropView(s);
            else if (s.add)
                return translateAddColumn(s);
            else
                return translateDropColumn(s);
        },
        statement);
}

// The row key of each table of a join, as hidden key columns, except of a
// table joined on its whole primary key to the tables before it. None where
// the join reads a view or a table without a row key.
void Translator::hideJoinedRowids(const TableRef& from, std::vector<std::string>& hiddenItems) const
{
    // Each table with the condition that joins it to the tables before it,
    // where it is the right side of an inner or left join.
    std::vector<std::pair<const TableRef*, const Expr*>> tables;
    const std::function<bool(const TableRef&, const Expr*)> collect = [&](const TableRef& ref, const Expr* on) {
        if (ref.kind == TableRef::Kind::Join)
            return collect(*ref.left, nullptr)
                && collect(*ref.right, ref.join == TableRef::JoinKind::Right ? nullptr : ref.on.get());
        if (object(ref.name).isView || rowKeyOf(object(ref.name)).empty())
            return false;
        tables.emplace_back(&ref, on);
        return true;
    };
    if (!collect(from, nullptr))
        return;
    Scope scope;
    collectSources(from, scope);
    for (std::size_t position = 0; position < tables.size(); ++position) {
        const auto& [table, on] = tables[position];
        const SchemaObject& joined = *scope.sources[position].object;
        if (!joinedByItsKey(on, scope.sources[position].name, joined, earlierColumns(scope, position)))
            for (const std::string& column : rowKeyOf(joined))
                hideKeyColumn(hiddenItems, qualifierOf(*table, joined), rowKeySql(joined, column));
    }
}

// An updatable SELECT of one table or writable view carries the row's key in
// trailing hidden columns: the rowid of a table, the base key columns of a
// view. A SELECT read by page carries them too, to fetch its rows by key: over
// a view, followed by the columns of the view's own key (ViewRows) that the
// base key lacks, and none at all where no key of the view is proven (it is
// read whole). A join of tables carries the rowid of each (Null where an outer
// join found none), except of a table joined on its whole primary key to the
// tables before it: its rowid names nothing their keys do not.
TranslatedStatement Translator::translateSelect(const Select& s, const TranslateOptions& options)
{
    SelectOptions selectOptions;
    const bool ungrouped = s.from && s.groupBy.empty() && !s.having
        && std::none_of(s.items.begin(), s.items.end(),
                        [](const SelectItem& item) { return item.expr && containsAggregate(*item.expr); });
    const bool plain = ungrouped && s.from->kind == TableRef::Kind::Named;
    // A row of a limited SELECT cannot be fetched by its key without reading the rows before it.
    const bool paged = options.paged && !s.top;
    HiddenKeys hidden;
    if ((options.updatable || paged) && plain)
        hidden = hideSourceKeys(s, paged, selectOptions);
    else if (paged && ungrouped)
        hideJoinedRowids(*s.from, selectOptions.hiddenItems);
    if (!ungrouped)
        readViewsLean(s, selectOptions);
    const bool byKey = paged && hidden.rowsNamed && !selectOptions.hiddenItems.empty();
    if (byKey) {
        // The keys sort last, so that rows the ORDER BY ties keep one order
        // however they are read; in its last term's direction, which an index
        // on the terms gives with its rowids.
        const bool descending = !s.orderBy.empty() && s.orderBy.back().descending;
        for (std::size_t k = 0; k < selectOptions.hiddenItems.size(); ++k)
            selectOptions.orderAfter.push_back(quoteName(hiddenKeyName(int(k))) + (descending ? " DESC" : ""));
        if (!hidden.keys) {
            SelectOptions keyOptions = selectOptions;
            keyOptions.keyOrder = true;
            SelectTranslation read = select(s, nullptr, keyOptions);
            hidden.keys = KeyOrder{std::move(read.sql), std::move(read.sortTerms)};
        }
    }
    SelectTranslation translated = select(s, nullptr, selectOptions);
    TranslatedStatement out;
    out.main = std::move(translated.sql);
    for (const ResultColumn& column : translated.columns)
        out.columnTypes.push_back(column.declared ? std::nullopt
                                                  : std::optional<ColumnType>(columnTypeOf(column.type)));
    out.columnTypes.resize(out.columnTypes.size() + selectOptions.hiddenItems.size());
    out.updateTarget = std::move(hidden.target);
    out.keyColumns = hidden.rowsNamed ? int(selectOptions.hiddenItems.size()) : 0;
    // Key columns hidden beyond the target's come from other tables of a join.
    out.keysMayBeNull = hidden.keysMayBeNull || !out.updateTarget || out.keyColumns > out.updateTarget->hiddenColumns;
    if (byKey) {
        out.keyOrder = std::move(hidden.keys);
        // Left out, a term's parameter would leave a gap in the parameters' numbers.
        if (std::none_of(s.orderBy.begin(), s.orderBy.end(),
                         [](const OrderTerm& term) { return readsParameter(*term.expr); })) {
            SelectOptions unordered = selectOptions;
            unordered.unordered = true;
            out.rowsByKey = select(s, nullptr, unordered).sql;
        }
    }
    out.count = std::move(hidden.count);
    return out;
}

Translator::HiddenKeys Translator::hideSourceKeys(const Select& s, bool paged, SelectOptions& selectOptions)
{
    HiddenKeys out;
    const auto hide = [&](const std::string& qualifier, const std::string& column) {
        hideKeyColumn(selectOptions.hiddenItems, qualifier, column);
    };
    const SchemaObject& source = object(s.from->name);
    const std::string qualifier = qualifierOf(*s.from, source);
    if (!source.isView) {
        out.keysMayBeNull = false; // the rowid, or a primary key's columns
        std::vector<std::string> key = rowKeyOf(source);
        for (const std::string& column : key)
            hide(qualifier, rowKeySql(source, column));
        const int hidden = int(key.size());
        if (hidden > 0)
            out.target = UpdateTarget{source.name, std::move(key), hidden};
    } else if (source.writes) {
        out.target = UpdateTarget{source.name, {}, 0};
        std::vector<std::size_t> shown;
        for (const auto& [v, b] : source.writes->keys) {
            out.target->keyColumns.push_back(source.columns[v].name);
            hide(qualifier, quoteName(source.columns[v].name));
            shown.push_back(v);
        }
        out.target->hiddenColumns = int(out.target->keyColumns.size());
        out.rowsNamed = !source.rows.key.empty();
        // Every row of the base table shows, never as the Null side of
        // a join, and its key columns are NOT NULL.
        const SchemaObject& base = baseOf(source);
        out.keysMayBeNull = !sameName(source.rows.everyRowOf, base.name)
            || std::any_of(source.writes->keys.begin(), source.writes->keys.end(),
                           [&](const auto& key) { return !base.columns[key.second].notNull; });
        if (paged && out.rowsNamed) {
            for (const std::size_t v : source.rows.key)
                if (std::find(shown.begin(), shown.end(), v) == shown.end())
                    hide(qualifier, quoteName(source.columns[v].name));
            out.keys = keysFromBase(s, source);
            if (out.keys)
                out.count = countFromBase(s, source);
            else
                out.keys = keysInSameOrder(s, source, qualifier, selectOptions.hiddenItems);
        }
    } else if (paged && !source.rows.key.empty()) {
        for (const std::size_t v : source.rows.key)
            hide(qualifier, quoteName(source.columns[v].name));
        out.keys = keysInSameOrder(s, source, qualifier, selectOptions.hiddenItems);
    }
    return out;
}

// A view that shows every row of its base table once (its key names one row)
// has the rows of that table, in the same order, when the conditions and the
// order read only base columns: the keys of a list over it are read from the
// table alone, without the view's joins, and so is their count.
std::optional<KeyOrder> Translator::keysFromBase(const Select& s, const SchemaObject& view)
{
    if (!view.writes->oncePerBaseRow || s.top || (s.where && !readsOnlyBaseColumns(*s.where, view)))
        return std::nullopt;
    for (const OrderTerm& term : s.orderBy)
        if (term.expr->kind == ExprKind::Integer || !readsOnlyBaseColumns(*term.expr, view))
            return std::nullopt;
    const SchemaObject& base = baseOf(view);
    Scope scope;
    scope.sources.push_back(Source{view.name, &view, &base});
    std::vector<std::string> keys;
    for (std::size_t k = 0; k < view.writes->keys.size(); ++k)
        keys.push_back(quoteName(base.name) + "." + quoteName(base.columns[view.writes->keys[k].second].name) + " AS "
                       + quoteName(hiddenKeyName(int(k))));
    const std::vector<OrderValue> order = orderValues(s.orderBy, scope, {});
    KeyOrder read{"SELECT " + keyOrderItems(keys, order) + " FROM " + quoteName(base.name), {}};
    if (s.where)
        read.sql += " WHERE " + condition(*s.where, scope);
    for (const OrderValue& v : order)
        read.terms.push_back(v.term);
    return read;
}

std::string Translator::countFromBase(const Select& s, const SchemaObject& view)
{
    const SchemaObject& base = baseOf(view);
    Scope scope;
    scope.sources.push_back(Source{view.name, &view, &base});
    return "SELECT count(*) FROM " + quoteName(base.name) + (s.where ? " WHERE " + condition(*s.where, scope) : "");
}

TranslatedStatement Translator::translateInsert(const Insert& s)
{
    const SchemaObject& target = object(s.table);
    const SchemaObject* table = &target;
    std::vector<const ColumnInfo*> columns;
    const auto listed = [&](std::size_t i) -> std::string_view {
        return s.columns.empty() ? std::string_view(target.columns[i].name) : std::string_view(s.columns[i]);
    };
    const std::size_t count = s.defaultValues ? 0 : s.columns.empty() ? target.columns.size() : s.columns.size();
    if (target.isView) {
        // Rows go straight into the base table, so its defaults fill the rest.
        if (!target.writes || !target.writes->singleTable)
            failNotUpdatableQuery();
        table = &baseOf(target);
    }
    TranslatedStatement out;
    if (s.defaultValues) {
        out.main = "INSERT INTO " + quoteName(table->name) + " DEFAULT VALUES";
        return out;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = target.columnIndex(listed(i));
        if (!index)
            failUnknownColumn(listed(i));
        if (!target.isView) {
            columns.push_back(&target.columns[*index]);
            continue;
        }
        const auto base = target.writes->baseColumn(*index);
        if (!base)
            failNotUpdatable(listed(i));
        columns.push_back(&table->columns[*base]);
    }

    std::string sql = "INSERT INTO " + quoteName(table->name) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + quoteName(columns[i]->name);
    sql += ") ";
    if (s.select) {
        SelectOptions options;
        options.convertTo = &columns;
        sql += select(*s.select, nullptr, options).sql;
    } else {
        if (s.values.size() != columns.size())
            failSyntax("number of query values and destination fields are not the same");
        const Scope noColumns;
        sql += "VALUES (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Typed v = value(*s.values[i], noColumns);
            sql += (i ? ", " : "") + assignmentConversion(target_, v.sql, v.type, *columns[i]);
        }
        sql += ")";
    }
    out.main = std::move(sql);
    return out;
}

const SchemaObject& Translator::baseOf(const SchemaObject& view) const
{
    const SchemaObject* base = view.writes ? schema_.find(view.writes->baseTable) : nullptr;
    if (!base)
        failNotUpdatableQuery();
    return *base;
}

// "base"."k1" = "view"."vk1" AND …
std::string Translator::keyJoin(const SchemaObject& view, const SchemaObject& base) const
{
    std::string sql;
    for (const auto& [v, b] : view.writes->keys)
        sql += (sql.empty() ? "" : " AND ") + quoteName(base.name) + "." + quoteName(base.columns[b].name) + " = "
            + quoteName(view.name) + "." + quoteName(view.columns[v].name);
    return sql;
}

// Through a view that shows every row of its base table, an UPDATE whose SET
// and WHERE read only columns of that table is the same UPDATE of the table
// itself, written directly. One whose SET reads other columns of such a view,
// shown once a base row, picks its rows from the table the same way and reads
// each row's new values from the view by the row's key, in one subquery
// ("SET (a, b) = (SELECT … FROM view WHERE key)"): SQLite then updates each
// row as it reads it, where joining the view in (UPDATE … FROM, the form left
// for the rest) first gathers every changed row aside. The server joins the
// view in for those too (SqlTarget::joinsViewToUpdateItsRows): each row chosen
// meets its one view row, by a key that is never Null, so the rows written
// and their values are the subquery's, and the rows are still chosen by the
// table's own columns. Where the view's joins find their rows by index, the
// server reads each row's values from those joins alone over the row itself
// (leanView's overItsBaseRow), in the subquery: joining the view in would
// read the table a second time, every row version the transaction has
// written to it included, and carry the joined rows along for the write.
TranslatedStatement Translator::translateUpdate(const Update& s)
{
    const SchemaObject& target = object(s.table);
    const SchemaObject& table = target.isView ? baseOf(target) : target;
    const bool baseRows =
        target.isView && target.writes->everyBaseRow && (!s.where || readsOnlyBaseColumns(*s.where, target));
    const bool direct = baseRows && std::all_of(s.assignments.begin(), s.assignments.end(), [&](const Assignment& a) {
                            return readsOnlyBaseColumns(*a.value, target);
                        });
    std::vector<const ColumnInfo*> written;
    std::vector<std::string> columns, values;
    for (const Assignment& a : s.assignments) {
        const auto index = target.columnIndex(a.column);
        if (!index)
            failUnknownColumn(a.column);
        std::optional<std::size_t> base = index;
        if (target.isView && !(base = target.writes->baseColumn(*index)))
            failNotUpdatable(target.columns[*index].name);
        written.push_back(&table.columns[*base]);
        columns.push_back(quoteName(written.back()->name));
    }
    const bool byKey =
        baseRows && !direct && target.writes->oncePerBaseRow
        && std::none_of(target.writes->keys.begin(), target.writes->keys.end(), [&](const auto& key) {
               return std::find(written.begin(), written.end(), &table.columns[key.second]) != written.end();
           });
    const bool joinedByKey = byKey && target_.joinsViewToUpdateItsRows();
    const std::optional<std::string> overItsRow =
        joinedByKey ? viewOverItsBaseRow(target, s.assignments) : std::optional<std::string>();
    const bool joined = target.isView && !direct && (!byKey || (joinedByKey && !overItsRow));
    Scope scope;
    scope.sources.push_back(Source{target.name, &target, direct ? &table : nullptr});
    for (std::size_t i = 0; i < s.assignments.size(); ++i) {
        const Expr& assigned = *s.assignments[i].value;
        const JetType& type = written[i]->type;
        const Typed v = storesNumber(type) ? numberValue(assigned, scope, type) : value(assigned, scope);
        values.push_back(v.stored ? v.sql : assignmentConversion(target_, v.sql, v.type, *written[i]));
    }
    std::string sql = "UPDATE " + quoteName(table.name) + " SET ";
    if ((byKey && !joinedByKey) || overItsRow) {
        const bool several = columns.size() > 1;
        const std::string viewRow = overItsRow ? "(" + *overItsRow + ") AS " + quoteName(target.name)
                                               : quoteName(target.name) + " WHERE " + keyJoin(target, table);
        sql += (several ? "(" + commaList(columns) + ")" : columns.front()) + " = (SELECT " + commaList(values)
            + " FROM " + viewRow + ")";
    } else {
        for (std::size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", " : "") + columns[i] + " = " + values[i];
    }
    if (joined)
        sql += " FROM " + quoteName(target.name) + " WHERE " + keyJoin(target, table);
    if (s.where) {
        // Read from the table's own row wherever the condition reads only its columns.
        Scope rows;
        rows.sources.push_back(Source{target.name, &target, direct || byKey ? &table : nullptr});
        sql += (joined ? " AND " : " WHERE ") + condition(*s.where, rows);
    }
    TranslatedStatement out;
    out.main = std::move(sql);
    return out;
}

TranslatedStatement Translator::translateDelete(const Delete& s)
{
    const SchemaObject& target = object(s.table);
    if (target.isView && !(target.writes && target.writes->singleTable))
        fail(ErrorCategory::Other, "Could not delete from specified tables.");
    Scope scope;
    scope.sources.push_back(Source{target.name, &target});
    const std::string where = s.where ? " WHERE " + condition(*s.where, scope) : std::string();
    TranslatedStatement out;
    if (!target.isView) {
        out.main = "DELETE FROM " + quoteName(target.name) + where;
        return out;
    }
    const SchemaObject& base = baseOf(target);
    std::string keys, shown;
    for (const auto& [v, b] : target.writes->keys) {
        keys += (keys.empty() ? "" : ", ") + quoteName(base.columns[b].name);
        shown += (shown.empty() ? "" : ", ") + quoteName(target.name) + "." + quoteName(target.columns[v].name);
    }
    out.main = "DELETE FROM " + quoteName(base.name) + " WHERE (" + keys + ") IN (SELECT " + shown + " FROM "
        + quoteName(target.name) + where + ")";
    return out;
}

// The view is checked now, as Jet checks a saved query: its SELECT must compile.
// The stored text carries the Jet types of its expression columns.
TranslatedStatement Translator::translateCreateView(const CreateView& s)
{
    if (schema_.find(s.name))
        fail(ErrorCategory::Other, "Table '" + s.name + "' already exists.");
    const SelectTranslation body = select(*s.select, nullptr, {});
    checkCompiles(engine_, body.sql);

    ViewNotes notes;
    notes.singleTable = s.select->from && s.select->from->kind == TableRef::Kind::Named;
    notes.source = s.selectText;
    const std::vector<std::string> names = viewColumnNames(body.columns);
    for (std::size_t i = 0; i < body.columns.size(); ++i)
        if (!body.columns[i].declared && !body.columns[i].type.isUnknown())
            notes.columnTypes.emplace_back(names[i], body.columns[i].type);

    const bool temp = s.name.size() >= ReportViewPrefix.size()
        && sameName(std::string_view(s.name).substr(0, ReportViewPrefix.size()), ReportViewPrefix);
    TranslatedStatement out;
    out.main = target_.createView(target_.viewCreation(std::string("CREATE ") + (temp ? "TEMP " : "") + "VIEW "
                                                           + quoteName(s.name) + " AS " + encodeViewNotes(notes) + " "
                                                           + body.sql,
                                                       s.name));
    out.changesSchema = true;
    return out;
}

TranslatedStatement Translator::translateDropView(const DropView& s)
{
    const SchemaObject* view = schema_.find(s.name);
    if (!view || !view->isView)
        failMissingObject(s.name);
    TranslatedStatement out;
    out.main = target_.dropView(view->qualifiedName(), view->name);
    out.changesSchema = true;
    return out;
}

TranslatedStatement Translator::translateAddColumn(const AlterTable& s)
{
    const SchemaObject* table = schema_.find(s.table);
    if (!table || table->isView)
        failMissingObject(s.table);
    const auto declared = target_.columnDefinition(s.column, s.typeName, s.typeArgs);
    if (!declared)
        failSyntax("unknown field type '" + s.typeName + "'");
    TranslatedStatement out;
    out.main = "ALTER TABLE " + table->qualifiedName() + " ADD COLUMN " + quoteName(s.column) + " " + *declared
        + (s.notNull && declared->find("NOT NULL") == std::string::npos ? " NOT NULL" : "");
    out.changesSchema = true;
    return out;
}

TranslatedStatement Translator::translateDropColumn(const AlterTable& s)
{
    TranslatedStatement out;
    out.setup = dropColumnSteps(engine_, target_, schema_, s);
    out.changesSchema = true;
    return out;
}

} // namespace wy::db::dialect
