// SELECT: sources, the select list with Jet's alias reuse, the clauses, and
// the Jet text order on text terms of GROUP BY and ORDER BY.
#include "platform/db/dialect/assignment.h"
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/join_order.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include <algorithm>
#include <charconv>

namespace wy::db::dialect {

// Turns a parsed SELECT into SQL text for the target, along with the name and type of each result
// column. The sources are gathered into a Scope first, because the join conditions, the select
// list, the row conditions and the order all look their columns up in it. The select list then
// records the SQL of each column beside its description, so that an ORDER BY position can later be
// replaced by the value it stands for. What the caller passes in SelectOptions decides which joins
// are left out, whether a star is written out, and whether the statement sorts or only delivers
// its sort values. Input that cannot be translated ends in a thrown error, not in partial SQL.
const SchemaObject& Translator::object(const std::string& name) const
{
    const SchemaObject* found = schema_.find(name);
    if (!found)
        failMissingObject(name);
    if (found->broken)
        fail(ErrorCategory::Other, "The query '" + found->name + "' cannot be run: its definition is no longer valid.");
    return *found;
}

// Walks the join tree left before right, so scope.sources keeps the order of the FROM clause,
// which is the order an unqualified star lists columns in. Tables that fromClause later omits or
// replaces are collected too, so their columns still resolve. Each Source points at the schema's
// own object and must not outlive a new reading of the schema.
void Translator::collectSources(const TableRef& ref, Scope& scope) const
{
    if (ref.kind == TableRef::Kind::Join) {
        collectSources(*ref.left, scope);
        collectSources(*ref.right, scope);
        return;
    }
    const SchemaObject& found = object(ref.name);
    scope.sources.push_back(Source{ref.alias.empty() ? found.name : ref.alias, &found});
}

namespace {

// What stands in the FROM clause for a table whose row the outer statement gives.
constexpr std::string_view OuterRowStandIn = "wy_outer_row";

} // namespace

// Works on the flat steps joinSteps makes of the join tree; a step without an ON condition starts
// the list and gets no join keyword.
std::string Translator::fromClause(const TableRef& from, const Scope& scope, const SelectOptions& options)
{
    const std::vector<JoinStep> steps = joinSteps(from, [&](const Expr& column) { return localSource(column, scope); });
    std::string sql;
    for (const JoinStep& step : steps) {
        const auto& omitted = options.omittedTables;
        // Compared by node, not by name, so one of two joins of the same table can be left out.
        // The step's ON condition goes with it. The first step must not be omitted: the text would
        // then begin with a join keyword.
        if (std::find(omitted.begin(), omitted.end(), step.table) != omitted.end())
            continue;
        if (step.on) {
            switch (step.kind) {
            case TableRef::JoinKind::Left: sql += " LEFT JOIN "; break;
            case TableRef::JoinKind::Right: sql += " RIGHT JOIN "; break;
            case TableRef::JoinKind::Inner: sql += " INNER JOIN "; break;
            }
        }
        // A subquery of exactly one row keeps a left side for the joins that follow without
        // multiplying their rows. Its alias differs from the table's name, so a condition
        // qualified with that name is not caught here and reaches the outer statement's row.
        if (step.table == options.rowOfOuterStatement) {
            sql += "(SELECT 1) AS " + quoteName(OuterRowStandIn);
        } else if (step.table->kind == TableRef::Kind::Named) {
            const SchemaObject& found = object(step.table->name);
            const auto lean = std::find_if(options.leanViews.begin(), options.leanViews.end(),
                                           [&](const auto& view) { return view.first == step.table; });
            // The replacement SELECT takes the name the view would have had here, so columns
            // qualified with it need no change.
            if (lean != options.leanViews.end())
                sql += "(" + lean->second + ") AS "
                    + quoteName(step.table->alias.empty() ? found.name : step.table->alias);
            else
                sql += quoteName(found.name) + (step.table->alias.empty() ? "" : " AS " + quoteName(step.table->alias));
        } else {
            // A bracketed group is translated by the same rules and options, so a join inside it
            // can be omitted or replaced as well.
            sql += "(" + fromClause(*step.table, scope, options) + ")";
        }
        if (step.on)
            sql += " ON " + condition(*step.on, scope);
    }
    return sql;
}

// With columnSql null, a position stays a number in the ORDER BY; otherwise it is replaced by the
// SQL of that select list column.
std::vector<OrderValue> Translator::orderValues(const std::vector<OrderTerm>& terms, const Scope& scope,
                                                const std::vector<ResultColumn>& columns,
                                                const std::vector<std::string>* columnSql)
{
    std::vector<OrderValue> values;
    for (const OrderTerm& term : terms) {
        if (term.expr->kind == ExprKind::Integer) {
            std::size_t position = 0;
            const std::string& digits = term.expr->text;
            const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), position);
            // Checked before columns is indexed: with two columns, 0 and 3 are both refused, and
            // so is a number too large for size_t, which from_chars reports in ec.
            if (ec != std::errc() || position < 1 || position > columns.size())
                failSyntax("ORDER BY position " + digits + " is outside the select list");
            const JetType& type = columns[position - 1].type;
            if (columnSql)
                values.push_back(orderValue((*columnSql)[position - 1], type, term.descending));
            else // a position sorts by itself; SortTerm carries its collation
                values.push_back(
                    {std::to_string(position),
                     SortTerm{term.descending, target_.sortCollation(type), target_.nullsPlacement(term.descending)}});
        } else {
            const Typed t = value(*term.expr, scope);
            values.push_back(orderValue(t.sql, t.type, term.descending, !neverNull(*term.expr, scope)));
        }
    }
    return values;
}

OrderValue Translator::orderValue(const std::string& value, const JetType& type, bool descending, bool mayBeNull) const
{
    return {target_.sortValue(value, type),
            SortTerm{descending, target_.sortCollation(type), mayBeNull ? target_.nullsPlacement(descending) : ""}};
}

// True only when proven; false merely keeps the placement of Nulls in the sort term. More than one
// source proves nothing, since an outer join can fill even a NOT NULL column with Null.
bool Translator::neverNull(const Expr& e, const Scope& scope)
{
    if (e.kind != ExprKind::Column || scope.sources.size() != 1)
        return false;
    const std::optional<Resolved> resolved = columnIn(e, scope);
    return resolved && resolved->notNull;
}

// The terms in after break ties among values, or open the clause themselves when there are none.
std::string Translator::orderBy(const std::vector<OrderValue>& values, const std::vector<std::string>& after)
{
    std::string sql;
    for (const OrderValue& v : values)
        sql += (sql.empty() ? " ORDER BY " : ", ") + v.sql + v.term.collation + (v.term.descending ? " DESC" : "")
            + v.term.nulls;
    for (const std::string& term : after)
        sql += (sql.empty() ? " ORDER BY " : ", ") + term;
    return sql;
}

// The hidden items come first and there must be at least one, because every sort value puts a
// comma before itself.
std::string Translator::keyOrderItems(const std::vector<std::string>& hiddenItems,
                                      const std::vector<OrderValue>& values)
{
    std::string sql = commaList(hiddenItems);
    for (std::size_t t = 0; t < values.size(); ++t)
        sql += ", " + values[t].sql + " AS " + quoteName(hiddenSortName(t));
    return sql;
}

std::string Translator::rowConditions(const Select& s, const Scope& scope)
{
    std::string sql;
    if (s.where)
        sql += " WHERE " + condition(*s.where, scope);
    if (!s.groupBy.empty()) {
        sql += " GROUP BY ";
        for (std::size_t i = 0; i < s.groupBy.size(); ++i) {
            const Typed t = value(*s.groupBy[i], scope);
            sql += (i ? ", " : "") + target_.groupTerm(t.sql, t.type);
        }
    }
    if (s.having)
        sql += " HAVING " + condition(*s.having, scope);
    return sql;
}

namespace {

// The select list as written: each item, the value of each result column, and the columns.
struct SelectList {
    const SqlTarget& target;
    const SelectOptions& options;
    SelectTranslation& result;
    std::vector<std::string> items;
    // Grows in step with result.columns, so ORDER BY 2 finds its value at index 1 of both. items
    // can be shorter, as an unexpanded star is one item for several columns.
    std::vector<std::string> columnSql;

    void add(std::string sql, ResultColumn column)
    {
        if (options.convertTo) {
            // The number of columns so far is the index of the destination field for this one, so
            // a surplus value must be refused before the lookup. Too few values show only at the
            // end, in select.
            if (result.columns.size() >= options.convertTo->size())
                failSyntax("number of query values and destination fields are not the same");
            sql = assignmentConversion(target, sql, column.type, *(*options.convertTo)[result.columns.size()]);
        }
        columnSql.push_back(sql);
        items.push_back(std::move(sql) + " AS " + quoteName(column.name));
        result.columns.push_back(std::move(column));
    }

    // * or t.*: its columns one item each where they are converted or must
    // be listed, else the star as written.
    void addStar(const SelectItem& item, const Scope& scope)
    {
        if (scope.sources.empty())
            failSyntax("'*' needs a FROM clause");
        // A server's stand-in for the rowid is a real column that * would show.
        const bool expand = options.expandStars || options.convertTo
            || std::any_of(scope.sources.begin(), scope.sources.end(),
                           [](const Source& source) { return source.object->rowidInStar; });
        const Source* matched = nullptr;
        for (const Source& source : scope.sources) {
            if (!item.starSource.empty() && !sameName(source.name, item.starSource))
                continue;
            matched = &source;
            if (expand) {
                for (const ColumnInfo& info : source.object->columns)
                    add(quoteName(source.name) + "." + quoteName(info.name),
                        ResultColumn{info.name, info.type, info.declared});
                continue;
            }
            // The star stays one item, but its columns are still recorded, in the schema's order,
            // for positions and for the caller.
            for (const ColumnInfo& info : source.object->columns) {
                columnSql.push_back(quoteName(source.name) + "." + quoteName(info.name));
                result.columns.push_back(ResultColumn{info.name, info.type, info.declared});
            }
        }
        if (!matched)
            failUnknownColumn(item.starSource + ".*");
        // Added once after the loop, so a bare star over three sources is still a single item.
        if (!expand)
            items.push_back(item.starSource.empty() ? "*" : quoteName(matched->name) + ".*");
    }
};

} // namespace

SelectTranslation Translator::select(const Select& s, const Scope* outer, const SelectOptions& options)
{
    Scope scope;
    scope.outer = outer;
    std::string from;
    if (s.from) {
        collectSources(*s.from, scope);
        from = " FROM " + fromClause(*s.from, scope, options);
    }

    SelectTranslation result;
    SelectList list{target_, options, result, {}, {}};
    std::vector<std::string>& items = list.items;
    int unnamed = 1000; // Jet names unnamed expressions Expr1000, Expr1001 …
    // Aliases are on offer only while the select list is translated; they are withdrawn before
    // WHERE, GROUP BY, HAVING and ORDER BY.
    scope.aliases = &s.items;
    for (const SelectItem& item : s.items) {
        if (!item.expr) {
            list.addStar(item, scope);
            continue;
        }
        std::string name = item.alias;
        bool declared = false;
        Typed t;
        if (item.expr->kind == ExprKind::Column) {
            Resolved r = column(*item.expr, scope);
            if (name.empty())
                name = r.name;
            declared = r.declared;
            t = Typed{std::move(r.sql), r.type};
        } else {
            t = value(*item.expr, scope);
            t.sql = target_.argument(t.sql, true); // a Null or a parameter shown as it is needs a type
            // Only unnamed expressions advance the counter: a, b+1, c+1 become a, Expr1000 and
            // Expr1001.
            if (name.empty())
                name = "Expr" + std::to_string(unnamed++);
        }
        list.add(std::move(t.sql), ResultColumn{std::move(name), t.type, declared});
    }
    scope.aliases = nullptr;
    if (options.convertTo && result.columns.size() != options.convertTo->size())
        failSyntax("number of query values and destination fields are not the same");
    // Placed last and kept out of result.columns, so they neither shift ORDER BY positions nor
    // count as values for the destination fields.
    for (const std::string& hidden : options.hiddenItems)
        items.push_back(hidden);

    std::string sql = from + rowConditions(s, scope);
    // With keyOrder the select list holds hidden items in place of the written ones, so a position
    // would point at the wrong column.
    const bool positionsAsValues = options.keyOrder || !target_.sortsByPosition();
    const std::vector<OrderValue> order =
        orderValues(s.orderBy, scope, result.columns, positionsAsValues ? &list.columnSql : nullptr);
    // No ORDER BY is written here: the sort values become columns, and sortTerms tells the caller,
    // in the same order, how each one sorts.
    if (options.keyOrder) {
        sql = "SELECT " + keyOrderItems(options.hiddenItems, order) + sql;
        for (const OrderValue& v : order)
            result.sortTerms.push_back(v.term);
    } else {
        sql = "SELECT " + commaList(items) + sql + (options.unordered ? "" : orderBy(order, options.orderAfter));
    }
    if (s.top)
        sql += " LIMIT " + std::to_string(*s.top);
    result.sql = std::move(sql);
    return result;
}

} // namespace wy::db::dialect
