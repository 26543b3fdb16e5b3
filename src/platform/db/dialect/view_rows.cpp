// What names one row of a view, proven from its Access SELECT and the keys of
// the tables it joins. The first source of the FROM clause gives the key: a
// table its primary key (every column NOT NULL, so that no two rows share a
// Null key), a view the key proven for it. Each join that follows:
// - on the whole unique key of a table or view (joinedByItsKey) adds no row; a LEFT
//   one drops none either, so leaving it out changes nothing it does not show;
// - on anything else may repeat the rows before it: its own key joins the key;
// - INNER may drop rows, and its equalities let a key column be shown by the
//   column it equals (in the same text order);
// - RIGHT, or a group kept in brackets, leaves the key unproven.
// A key column the view does not show leaves the key unproven too.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/join_order.h"
#include "platform/db/dialect/parser.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include "platform/db/dialect/view_notes.h"
#include <algorithm>

namespace wy::db::dialect {

namespace {

// A column of one source of the FROM clause: its position there, and the
// column's index in the source.
using Part = std::pair<std::size_t, std::size_t>;

void namedInOrder(const TableRef& ref, std::vector<const TableRef*>& named)
{
    if (ref.kind == TableRef::Kind::Join) {
        namedInOrder(*ref.left, named);
        namedInOrder(*ref.right, named);
    } else {
        named.push_back(&ref);
    }
}

// The SELECT SQLite keeps for a view made with notes: the text after them.
std::string_view keptBody(std::string_view createView)
{
    const std::size_t open = createView.find("/*jet");
    const std::size_t close = open == std::string_view::npos ? open : createView.find("*/", open);
    if (close == std::string_view::npos)
        return {};
    std::string_view body = createView.substr(close + 2);
    while (!body.empty() && body.front() == ' ')
        body.remove_prefix(1);
    return body;
}

std::vector<const Expr*> andTerms(const Expr& condition)
{
    if (condition.kind == ExprKind::Binary && condition.op == "AND") {
        std::vector<const Expr*> terms;
        for (const ExprPtr& term : condition.args)
            terms.push_back(term.get());
        return terms;
    }
    return {&condition};
}

} // namespace

std::function<const ColumnInfo*(const Expr&)> Translator::earlierColumns(const Scope& scope, std::size_t before) const
{
    return [this, &scope, before](const Expr& e) -> const ColumnInfo* {
        if (e.kind != ExprKind::Column)
            return nullptr;
        const auto at = localSource(e, scope);
        return at && *at < before ? scope.sources[*at].object->column(e.text) : nullptr;
    };
}

std::vector<bool> Translator::joinsKeepingRows(const TableRef& from, const Scope& scope,
                                               const std::vector<JoinStep>& steps) const
{
    std::vector<const TableRef*> named;
    namedInOrder(from, named);
    std::vector<bool> keeps(steps.size(), false);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const JoinStep& step = steps[i];
        if (step.kind != TableRef::JoinKind::Left || step.table->kind != TableRef::Kind::Named)
            continue;
        const auto position = std::size_t(std::find(named.begin(), named.end(), step.table) - named.begin());
        keeps[i] = joinedByItsKey(step.on, scope.sources[position].name, *scope.sources[position].object,
                                  earlierColumns(scope, position));
    }
    return keeps;
}

ViewRows Translator::viewRows(const SchemaObject& view)
{
    ViewRows rows;
    std::string source = decodeViewNotes(view.sql).source;
    if (source.empty() || view.broken)
        return rows;
    try {
        const Statement parsed = parseStatement(source);
        const Select* body = std::get_if<Select>(&parsed);
        if (!body || select(*body, nullptr, {}).sql != keptBody(view.sql))
            return rows;
        rows.source = std::move(source);
        if (!body->from || !body->groupBy.empty() || body->having
            || std::any_of(body->items.begin(), body->items.end(),
                           [](const SelectItem& item) { return item.expr && containsAggregate(*item.expr); }))
            return rows;

        Scope scope;
        collectSources(*body->from, scope);
        std::vector<const TableRef*> named;
        namedInOrder(*body->from, named);
        const auto positionOf = [&](const TableRef* ref) {
            return std::size_t(std::find(named.begin(), named.end(), ref) - named.begin());
        };
        // The key of the source at a position, as its columns; none when unproven.
        const auto keyOf = [&](std::size_t position) -> std::optional<std::vector<Part>> {
            const SchemaObject& object = *scope.sources[position].object;
            std::vector<Part> parts;
            if (object.isView) {
                for (const std::size_t column : object.rows.key)
                    parts.emplace_back(position, column);
            } else {
                for (std::size_t c = 0; c < object.columns.size(); ++c) {
                    if (object.columns[c].primaryKey == 0)
                        continue;
                    if (!object.columns[c].notNull)
                        return std::nullopt;
                    parts.emplace_back(position, c);
                }
            }
            if (parts.empty())
                return std::nullopt;
            return parts;
        };

        // The source column an expression is, if it is one.
        const auto partOf = [&](const Expr& e) -> std::optional<Part> {
            if (e.kind != ExprKind::Column)
                return std::nullopt;
            const auto at = localSource(e, scope);
            if (!at)
                return std::nullopt;
            return Part{*at, *scope.sources[*at].object->columnIndex(e.text)};
        };
        const std::vector<JoinStep> steps =
            joinSteps(*body->from, [&](const Expr& column) { return localSource(column, scope); });
        rows.joinKeepsRows = joinsKeepingRows(*body->from, scope, steps);
        if (steps[0].table->kind != TableRef::Kind::Named)
            return rows;
        const std::size_t first = positionOf(steps[0].table);
        std::optional<std::vector<Part>> key = keyOf(first);
        const SchemaObject& firstObject = *scope.sources[first].object;
        std::string everyRowOf = firstObject.isView ? firstObject.rows.everyRowOf : firstObject.name;
        bool once = !firstObject.isView || firstObject.rows.oncePerRow;
        if (body->where || body->top)
            everyRowOf.clear();
        std::vector<std::pair<Part, Part>> equal; // by the conditions of inner joins, in every row
        for (std::size_t i = 1; i < steps.size(); ++i) {
            const JoinStep& step = steps[i];
            if (step.kind != TableRef::JoinKind::Left)
                everyRowOf.clear();
            if (step.kind == TableRef::JoinKind::Right || step.table->kind != TableRef::Kind::Named) {
                key.reset();
                once = false;
                continue;
            }
            const std::size_t position = positionOf(step.table);
            const SchemaObject& object = *scope.sources[position].object;
            if (step.kind == TableRef::JoinKind::Inner) {
                for (const Expr* term : andTerms(*step.on)) {
                    if (term->kind != ExprKind::Compare || term->op != "=")
                        continue;
                    const auto a = partOf(*term->args[0]);
                    const auto b = partOf(*term->args[1]);
                    if (!a || !b)
                        continue;
                    const ColumnInfo& ac = scope.sources[a->first].object->columns[a->second];
                    const ColumnInfo& bc = scope.sources[b->first].object->columns[b->second];
                    // Equal in the order both keep their values unique in.
                    const bool sameOrder = ac.type.isText() ? bc.type.isText() && ac.nocase && bc.nocase
                                                            : ac.type.isNumeric() && bc.type.isNumeric();
                    if (sameOrder && !scope.sources[a->first].object->isView && !scope.sources[b->first].object->isView)
                        equal.emplace_back(*a, *b);
                }
            }
            if (joinedByItsKey(step.on, scope.sources[position].name, object, earlierColumns(scope, position)))
                continue;
            once = false;
            const auto own = keyOf(position);
            if (key && own)
                key->insert(key->end(), own->begin(), own->end());
            else
                key.reset();
        }
        rows.everyRowOf = everyRowOf;
        rows.oncePerRow = once && !everyRowOf.empty();

        // The part each view column shows unchanged, if any.
        std::vector<std::optional<Part>> shown;
        for (const SelectItem& item : body->items) {
            if (item.expr) {
                shown.push_back(partOf(*item.expr));
                continue;
            }
            for (std::size_t s = 0; s < scope.sources.size(); ++s)
                if (item.starSource.empty() || sameName(scope.sources[s].name, item.starSource))
                    for (std::size_t c = 0; c < scope.sources[s].object->columns.size(); ++c)
                        shown.emplace_back(Part{s, c});
        }
        if (!key || shown.size() != view.columns.size())
            return rows;
        // The parts the inner joins' equalities make equal to a part, itself included.
        const auto sameAs = [&](const Part& part) {
            std::vector<Part> same{part};
            for (std::size_t grown = 0; grown != same.size();) {
                grown = same.size();
                for (const auto& [a, b] : equal) {
                    const bool hasA = std::find(same.begin(), same.end(), a) != same.end();
                    const bool hasB = std::find(same.begin(), same.end(), b) != same.end();
                    if (hasA != hasB)
                        same.push_back(hasA ? b : a);
                }
            }
            return same;
        };
        for (const Part& part : *key) {
            const std::vector<Part> same = sameAs(part);
            const auto column = std::find_if(shown.begin(), shown.end(), [&](const std::optional<Part>& s) {
                return s && std::find(same.begin(), same.end(), *s) != same.end();
            });
            if (column == shown.end()) {
                rows.key.clear();
                return rows;
            }
            const std::size_t index = std::size_t(column - shown.begin());
            if (std::find(rows.key.begin(), rows.key.end(), index) == rows.key.end())
                rows.key.push_back(index);
        }
        rows.sameOrderAs.resize(shown.size());
        for (std::size_t v = 0; v < shown.size(); ++v) {
            if (!shown[v])
                continue;
            const std::vector<Part> same = sameAs(*shown[v]);
            const Part first = *std::min_element(same.begin(), same.end());
            if (first.first < shown[v]->first)
                rows.sameOrderAs[v] = {scope.sources[first.first].name,
                                       scope.sources[first.first].object->columns[first.second].name};
        }
    } catch (const DialectError&) {
        return ViewRows{};
    }
    return rows;
}

} // namespace wy::db::dialect
