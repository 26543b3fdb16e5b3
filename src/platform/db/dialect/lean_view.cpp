// A grouped statement over a view reads it through a lean form of the view's
// own SELECT: only the columns the statement names, and without the LEFT
// JOINs that keep the view's rows (ViewRows::joinKeepsRows: on the whole
// unique key of their table) that none of those columns reads.
// SQLite leaves out such a join by itself only when the statement is not
// grouped; in a grouped one it looks up every row of the table for nothing.
// The lean SELECT has the view's rows (each left-out join added at most one
// row to each, and lost none), and SQLite flattens it into the statement.
// The count of a list's rows leaves out such joins of its own FROM clause the
// same way: counted over its first table alone, SQLite reads the smallest
// index of it instead of every row.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/join_order.h"
#include "platform/db/dialect/parser.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include <algorithm>
#include <functional>

namespace wy::db::dialect {

namespace {

using Names = std::vector<std::string>; // folded

bool holds(const Names& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), foldName(name)) != names.end();
}

void add(Names& names, std::string_view name)
{
    if (!holds(names, name))
        names.push_back(foldName(name));
}

void visitColumns(const Expr& e, const std::function<void(const Expr&)>& visit)
{
    if (e.kind == ExprKind::Column)
        visit(e);
    for (const ExprPtr& arg : e.args)
        visitColumns(*arg, visit);
}

// Every column a SELECT names, its subqueries and join conditions included;
// false when it reads every column of a source (* or t.*).
bool namesIn(const Select& s, Names& names)
{
    bool complete = true;
    const std::function<void(const Expr&)> visit = [&](const Expr& e) {
        if (e.kind == ExprKind::Column)
            add(names, e.text);
        if (e.select)
            complete = namesIn(*e.select, names) && complete;
        for (const ExprPtr& arg : e.args)
            visit(*arg);
    };
    for (const SelectItem& item : s.items) {
        if (!item.expr)
            return false;
        visit(*item.expr);
    }
    const std::function<void(const TableRef&)> joins = [&](const TableRef& ref) {
        if (ref.kind != TableRef::Kind::Join)
            return;
        joins(*ref.left);
        joins(*ref.right);
        if (ref.on)
            visit(*ref.on);
    };
    if (s.from)
        joins(*s.from);
    for (const Expr* e : {s.where.get(), s.having.get()})
        if (e)
            visit(*e);
    for (const ExprPtr& e : s.groupBy)
        visit(*e);
    for (const OrderTerm& term : s.orderBy)
        visit(*term.expr);
    return complete;
}

bool hasSubquery(const Expr& e)
{
    return e.select || std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr& arg) { return hasSubquery(*arg); });
}

void namedViews(const TableRef& ref, std::vector<const TableRef*>& views, const SchemaCache& schema)
{
    if (ref.kind == TableRef::Kind::Join) {
        namedViews(*ref.left, views, schema);
        namedViews(*ref.right, views, schema);
    } else if (const SchemaObject* found = schema.find(ref.name); found && found->isView) {
        views.push_back(&ref);
    }
}

void conditionsOf(const TableRef& ref, std::vector<const Expr*>& conditions)
{
    if (ref.kind != TableRef::Kind::Join)
        return;
    conditionsOf(*ref.left, conditions);
    conditionsOf(*ref.right, conditions);
    if (ref.on)
        conditions.push_back(ref.on.get());
}

// The tables of the LEFT JOINs that keep the rows (keeps, by join step) and
// that nothing needed reads, from the last join back, as a later condition
// may read an earlier table; need is given the conditions of the joins left in.
std::vector<const TableRef*> omittableJoins(const std::vector<JoinStep>& steps, const std::vector<bool>& keeps,
                                            const Names& needed, const std::function<void(const Expr&)>& need)
{
    std::vector<const TableRef*> omitted;
    for (std::size_t i = steps.size(); i-- > 1;) {
        const JoinStep& step = steps[i];
        if (i < keeps.size() && keeps[i]) {
            const std::string& name = step.table->alias.empty() ? step.table->name : step.table->alias;
            if (!holds(needed, name)) {
                omitted.push_back(step.table);
                continue;
            }
        }
        std::vector<const Expr*> conditions{step.on};
        conditionsOf(*step.table, conditions);
        for (const Expr* condition : conditions)
            need(*condition);
    }
    return omitted;
}

// Whether the view, its first table standing for the row an UPDATE of its
// base table writes, still has that row's one view row, found by index: the
// first table is the base table, named as the UPDATE names it, and each join
// left in is a table's on its whole unique key (which keeps the rows).
bool readsItsBaseRow(const SchemaObject& view, const std::vector<JoinStep>& steps,
                     const std::vector<const TableRef*>& omitted, const SchemaCache& schema)
{
    const auto table = [&](const TableRef& ref) {
        const SchemaObject* found = ref.kind == TableRef::Kind::Named ? schema.find(ref.name) : nullptr;
        return found && !found->isView ? found : nullptr;
    };
    const TableRef& first = *steps.front().table;
    const SchemaObject* base = table(first);
    if (!view.writes || !base || !sameName(base->name, view.writes->baseTable)
        || !(first.alias.empty() || first.alias == base->name))
        return false;
    const std::vector<bool>& keeps = view.rows.joinKeepsRows;
    for (std::size_t i = 1; i < steps.size(); ++i)
        if (std::find(omitted.begin(), omitted.end(), steps[i].table) == omitted.end()
            && !(table(*steps[i].table) && i < keeps.size() && keeps[i]))
            return false;
    return true;
}

// The column of a source, as a statement names it.
std::unique_ptr<Expr> columnOf(const std::string& qualifier, const std::string& name)
{
    auto column = std::make_unique<Expr>();
    column->kind = ExprKind::Column;
    column->qualifier = qualifier;
    column->text = name;
    return column;
}

// The view's items with t.* and * as the columns they stand for, one item
// each; false when they are not the view's columns one for one, or one of
// them aggregates or holds a subquery.
bool listEachColumn(Select& body, const Scope& scope, const SchemaObject& view)
{
    std::vector<SelectItem> listed;
    for (SelectItem& item : body.items) {
        if (item.expr) {
            listed.push_back(std::move(item));
            continue;
        }
        for (const Source& source : scope.sources) {
            if (!item.starSource.empty() && !sameName(source.name, item.starSource))
                continue;
            for (const ColumnInfo& c : source.object->columns)
                listed.push_back(SelectItem{columnOf(source.name, c.name), {}, {}});
        }
    }
    body.items = std::move(listed);
    if (body.items.size() != view.columns.size())
        return false;
    return std::none_of(body.items.begin(), body.items.end(), [](const SelectItem& item) {
        return containsAggregate(*item.expr) || hasSubquery(*item.expr);
    });
}

// The items used, named as the view names its columns (an unnamed expression
// or a repeated name included), then the extra ones.
void keepItems(Select& body, const std::vector<bool>& used, const SchemaObject& view,
               std::vector<SelectItem> extraItems)
{
    std::vector<SelectItem> items;
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i])
            continue;
        body.items[i].alias = view.columns[i].name;
        items.push_back(std::move(body.items[i]));
    }
    for (SelectItem& item : extraItems)
        items.push_back(std::move(item));
    body.items = std::move(items);
}

} // namespace

void Translator::readViewsLean(const Select& s, SelectOptions& options)
{
    Names names;
    if (!s.from || !namesIn(s, names))
        return;
    std::vector<const TableRef*> views;
    namedViews(*s.from, views, schema_);
    for (const TableRef* view : views)
        if (std::optional<std::string> lean = leanView(object(view->name), names))
            options.leanViews.emplace_back(view, std::move(*lean));
}

// Empty when the view has no SELECT of its own that still translates to its
// body, or leaving out no join would be right or worth it.
std::optional<std::string> Translator::leanView(const SchemaObject& view, const Names& namesRead,
                                                const std::vector<std::pair<std::string, std::string>>& extraColumns,
                                                bool overItsBaseRow)
{
    if (view.rows.source.empty())
        return std::nullopt;
    try {
        Statement parsed = parseStatement(view.rows.source);
        Select* body = std::get_if<Select>(&parsed);
        if (!body || !body->from || body->top || !body->groupBy.empty() || body->having
            || (body->where && (overItsBaseRow || hasSubquery(*body->where))))
            return std::nullopt;
        Scope scope;
        collectSources(*body->from, scope);
        if (!listEachColumn(*body, scope, view))
            return std::nullopt;

        // The items the statement names, with the items they reuse by alias (a
        // name no source column has).
        std::vector<bool> used(body->items.size());
        for (std::size_t i = 0; i < used.size(); ++i)
            used[i] = holds(namesRead, view.columns[i].name);
        if (std::none_of(used.begin(), used.end(), [](bool k) { return k; }))
            used[0] = true; // the rows are read, if no column
        Names needed;
        bool known = true;
        const auto need = [&](const Expr& e) {
            visitColumns(e, [&](const Expr& column) {
                if (const auto at = localSource(column, scope))
                    return add(needed, scope.sources[*at].name);
                bool aliased = false;
                for (std::size_t j = 0; j < used.size(); ++j) {
                    if (column.qualifier.empty() && sameName(body->items[j].alias, column.text)) {
                        aliased = true;
                        used[j] = true;
                    }
                }
                known = known && aliased;
            });
        };
        std::vector<SelectItem> extraItems;
        for (const auto& [source, name] : extraColumns) {
            std::unique_ptr<Expr> column = columnOf(source, name);
            need(*column);
            extraItems.push_back(SelectItem{std::move(column), {}, hiddenOrderName(extraItems.size())});
        }
        if (body->where)
            need(*body->where);
        for (std::size_t done = 0, count = 1; done != count;) {
            done = count;
            for (std::size_t i = 0; i < used.size(); ++i)
                if (used[i])
                    need(*body->items[i].expr);
            count = std::size_t(std::count(used.begin(), used.end(), true));
        }

        // From the last join back, as a later condition may read an earlier table.
        const std::vector<JoinStep> steps =
            joinSteps(*body->from, [&](const Expr& column) { return localSource(column, scope); });
        SelectOptions options;
        options.omittedTables = omittableJoins(steps, view.rows.joinKeepsRows, needed, need);
        if (!known)
            return std::nullopt;
        if (overItsBaseRow) {
            if (!readsItsBaseRow(view, steps, options.omittedTables, schema_))
                return std::nullopt;
            options.rowOfOuterStatement = steps.front().table;
            body->orderBy.clear();
        } else if (options.omittedTables.empty() && extraItems.empty()) {
            return std::nullopt;
        }

        keepItems(*body, used, view, std::move(extraItems));
        return select(*body, nullptr, options).sql;
    } catch (const DialectError&) {
        return std::nullopt; // the view as SQLite keeps it still serves
    }
}

std::optional<std::string> Translator::viewOverItsBaseRow(const SchemaObject& view,
                                                          const std::vector<Assignment>& assignments)
{
    Names names;
    for (const Assignment& a : assignments) {
        if (hasSubquery(*a.value))
            return std::nullopt;
        visitColumns(*a.value, [&](const Expr& column) { add(names, column.text); });
    }
    return leanView(view, names, {}, true);
}

// A list over a view that joins a table to the one before it on a column it
// sorts by reads its keys sorted by the column of the first table instead,
// which holds the same values in the same text order: SQLite reads that
// table's index in order and stops after the first keys, where the view's
// own column is sorted only after every row is read.
std::optional<KeyOrder> Translator::keysInSameOrder(const Select& s, const SchemaObject& view,
                                                    const std::string& qualifier,
                                                    const std::vector<std::string>& hiddenItems)
{
    const auto& sameOrderAs = view.rows.sameOrderAs;
    if (s.top || sameOrderAs.size() != view.columns.size() || (s.where && hasSubquery(*s.where)))
        return std::nullopt;
    Names names;
    for (const std::size_t v : view.rows.key)
        add(names, view.columns[v].name);
    if (view.writes)
        for (const auto& [v, b] : view.writes->keys)
            add(names, view.columns[v].name);
    if (s.where)
        visitColumns(*s.where, [&](const Expr& column) { add(names, column.text); });
    std::vector<std::pair<std::string, std::string>> extraColumns;
    std::vector<std::optional<std::size_t>> sortedBy; // by term: the extra column it sorts by
    for (const OrderTerm& term : s.orderBy) {
        if (term.expr->kind != ExprKind::Column)
            return std::nullopt;
        const std::optional<std::size_t> v = view.columnIndex(term.expr->text);
        if (!v)
            return std::nullopt;
        add(names, view.columns[*v].name);
        sortedBy.emplace_back();
        if (!sameOrderAs[*v].first.empty()) {
            sortedBy.back() = extraColumns.size();
            extraColumns.push_back(sameOrderAs[*v]);
        }
    }
    if (extraColumns.empty())
        return std::nullopt;
    const std::optional<std::string> lean = leanView(view, names, extraColumns);
    if (!lean)
        return std::nullopt;
    Scope scope;
    collectSources(*s.from, scope);
    std::vector<OrderValue> order;
    for (std::size_t t = 0; t < s.orderBy.size(); ++t) {
        const OrderTerm& term = s.orderBy[t];
        const Typed shown = value(*term.expr, scope);
        order.push_back(orderValue(sortedBy[t] ? qualifier + "." + quoteName(hiddenOrderName(*sortedBy[t])) : shown.sql,
                                   shown.type, term.descending));
    }
    KeyOrder read{"SELECT " + keyOrderItems(hiddenItems, order) + " FROM (" + *lean + ") AS " + qualifier, {}};
    if (s.where)
        read.sql += " WHERE " + condition(*s.where, scope);
    for (const OrderValue& v : order)
        read.terms.push_back(v.term);
    return read;
}

std::string Translator::rowCount(Select s)
{
    if (!s.from || s.top)
        return {};
    auto one = std::make_unique<Expr>();
    one->kind = ExprKind::Integer;
    one->text = "1";
    one->integer = 1;
    s.items.clear();
    s.items.push_back(SelectItem{std::move(one), {}, {}});
    s.orderBy.clear();
    // Where a condition reads a name of no source of its own or holds a
    // subquery, every join stays.
    Scope scope;
    collectSources(*s.from, scope);
    Names needed;
    bool known = true;
    const auto need = [&](const Expr& e) {
        known = known && !hasSubquery(e);
        visitColumns(e, [&](const Expr& column) {
            if (const auto at = localSource(column, scope))
                add(needed, scope.sources[*at].name);
            else
                known = false;
        });
    };
    if (s.where)
        need(*s.where);
    SelectOptions options;
    const std::vector<JoinStep> steps =
        joinSteps(*s.from, [&](const Expr& column) { return localSource(column, scope); });
    if (known) {
        options.omittedTables = omittableJoins(steps, joinsKeepingRows(*s.from, scope, steps), needed, need);
        if (!known)
            options.omittedTables.clear();
    }
    // Read as a subquery of its own (never flattened into the
    // count), SQLite also leaves out the LEFT JOINs none of it reads inside
    // the views it names, as it does not in a Count(*).
    return "SELECT count(*) FROM " + target_.countedRows(select(s, nullptr, options).sql);
}

} // namespace wy::db::dialect
