// What names one row of a view, proven from its Access SELECT and the keys of
// the tables it joins by the rules written beside ViewRows (schema_cache.h).
// The first source of the FROM clause gives the key: a table its primary key
// (every column NOT NULL, so that no two rows share a Null key), a view the
// key proven for it; each fact of ViewRows is one function below.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/join_order.h"
#include "platform/db/dialect/parser.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include "platform/db/dialect/view_notes.h"
#include <QtGlobal>
#include <algorithm>

namespace wy::db::dialect {

namespace {

// A column of one source of the FROM clause: its position there, and the
// column's index in the source.
using Part = std::pair<std::size_t, std::size_t>;
using Parts = std::vector<Part>;
// By view column, the source column it shows unchanged, if any.
using Shown = std::vector<std::optional<Part>>;

void namedInOrder(const TableRef& ref, std::vector<const TableRef*>& named)
{
    if (ref.kind == TableRef::Kind::Join) {
        namedInOrder(*ref.left, named);
        namedInOrder(*ref.right, named);
    } else {
        named.push_back(&ref);
    }
}

// The SELECT SQLite keeps for a view made with notes: the text after them (a
// server keeps its own form and the notes a digest of it).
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

// Each row of the SELECT is a row of its sources: it has a FROM clause and
// neither groups nor aggregates.
bool readsRowByRow(const Select& body)
{
    return body.from && body.groupBy.empty() && !body.having
        && std::none_of(body.items.begin(), body.items.end(),
                        [](const SelectItem& item) { return item.expr && containsAggregate(*item.expr); });
}

bool readsSubquery(const Expr* e)
{
    return e && (e->select || std::any_of(e->args.begin(), e->args.end(), [](const ExprPtr& arg) {
                     return readsSubquery(arg.get());
                 }));
}

bool readsSubquery(const TableRef& ref)
{
    return ref.kind == TableRef::Kind::Join
        && (readsSubquery(ref.on.get()) || readsSubquery(*ref.left) || readsSubquery(*ref.right));
}

// The tables a SELECT reads (ViewRows::tablesRead).
std::optional<std::vector<std::string>> tablesRead(const Select& body, const Scope& scope)
{
    if (readsSubquery(body.where.get()) || readsSubquery(body.having.get()) || readsSubquery(*body.from)
        || std::any_of(body.items.begin(), body.items.end(),
                       [](const SelectItem& item) { return readsSubquery(item.expr.get()); }))
        return std::nullopt;
    std::vector<std::string> tables;
    for (const Source& source : scope.sources) {
        if (!source.object->isView) {
            tables.push_back(source.object->name);
            continue;
        }
        if (!source.object->rows.tablesRead)
            return std::nullopt;
        tables.insert(tables.end(), source.object->rows.tablesRead->begin(), source.object->rows.tablesRead->end());
    }
    return tables;
}

// By join step, whether it keeps the rows: a LEFT JOIN on the table's whole key.
std::vector<bool> leftOnTheirKey(const std::vector<JoinStep>& steps, std::vector<bool> onTheirKey)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
        onTheirKey[i] = onTheirKey[i] && steps[i].kind == TableRef::JoinKind::Left;
    return onTheirKey;
}

// The sources of a FROM clause in the order it names them, and the columns
// of theirs that expressions are.
class FromSources {
public:
    FromSources(const TableRef& from, const Scope& scope, ColumnSource sourceOf)
        : scope_(scope), sourceOf_(std::move(sourceOf))
    {
        namedInOrder(from, named_);
    }

    std::size_t positionOf(const TableRef* ref) const
    {
        return std::size_t(std::find(named_.begin(), named_.end(), ref) - named_.begin());
    }
    const SchemaObject& object(std::size_t position) const { return *scope_.sources[position].object; }
    const ColumnInfo& column(const Part& part) const { return object(part.first).columns[part.second]; }
    const std::string& name(std::size_t position) const { return scope_.sources[position].name; }
    std::size_t size() const { return scope_.sources.size(); }

    // The key of the source at a position, as its columns; none when unproven.
    std::optional<Parts> keyOf(std::size_t position) const
    {
        const SchemaObject& source = object(position);
        Parts parts;
        if (source.isView) {
            for (const std::size_t column : source.rows.key)
                parts.emplace_back(position, column);
        } else {
            for (std::size_t c = 0; c < source.columns.size(); ++c) {
                if (source.columns[c].primaryKey == 0)
                    continue;
                if (!source.columns[c].notNull)
                    return std::nullopt;
                parts.emplace_back(position, c);
            }
        }
        if (parts.empty())
            return std::nullopt;
        return parts;
    }

    // The source column an expression is, if it is one.
    std::optional<Part> partOf(const Expr& e) const
    {
        if (e.kind != ExprKind::Column)
            return std::nullopt;
        const auto at = sourceOf_(e);
        if (!at)
            return std::nullopt;
        // The scope found the column in that source.
        const std::optional<std::size_t> column = object(*at).columnIndex(e.text);
        Q_ASSERT(column);
        return Part{*at, *column};
    }

private:
    const Scope& scope_;
    ColumnSource sourceOf_;
    std::vector<const TableRef*> named_;
};

// The table every row of which the view shows, and whether it shows each once.
void proveEveryRow(const Select& body, const FromSources& sources, const std::vector<JoinStep>& steps,
                   const std::vector<bool>& onTheirKey, ViewRows& rows)
{
    const SchemaObject& first = sources.object(sources.positionOf(steps[0].table));
    const bool onlyLeftJoins = std::all_of(steps.begin() + 1, steps.end(),
                                           [](const JoinStep& step) { return step.kind == TableRef::JoinKind::Left; });
    if (!body.where && !body.top && onlyLeftJoins)
        rows.everyRowOf = first.isView ? first.rows.everyRowOf : first.name;
    const bool once = (!first.isView || first.rows.oncePerRow)
        && std::all_of(onTheirKey.begin() + 1, onTheirKey.end(), [](bool onKey) { return onKey; });
    rows.oncePerRow = once && !rows.everyRowOf.empty();
}

// The columns that name one row of the FROM clause: the first source's key,
// and the key of each source joined on anything but its own key, which may
// repeat the rows before it. None when a source's key is unproven, or a RIGHT
// JOIN or a group left in brackets follows.
std::optional<Parts> joinedKey(const FromSources& sources, const std::vector<JoinStep>& steps,
                               const std::vector<bool>& onTheirKey)
{
    std::optional<Parts> key = sources.keyOf(sources.positionOf(steps[0].table));
    for (std::size_t i = 1; key && i < steps.size(); ++i) {
        const JoinStep& step = steps[i];
        if (step.kind == TableRef::JoinKind::Right || step.table->kind != TableRef::Kind::Named)
            return std::nullopt;
        if (onTheirKey[i])
            continue;
        const std::optional<Parts> own = sources.keyOf(sources.positionOf(step.table));
        if (!own)
            return std::nullopt;
        key->insert(key->end(), own->begin(), own->end());
    }
    return key;
}

// Columns of tables that an inner join's condition makes equal in every row,
// in the order both keep their values unique in.
class Equalities {
public:
    Equalities(const FromSources& sources, const std::vector<JoinStep>& steps)
    {
        for (std::size_t i = 1; i < steps.size(); ++i) {
            if (steps[i].kind != TableRef::JoinKind::Inner || steps[i].table->kind != TableRef::Kind::Named)
                continue;
            for (const Expr* term : andTerms(*steps[i].on)) {
                if (term->kind != ExprKind::Compare || term->op != "=")
                    continue;
                const auto a = sources.partOf(*term->args[0]);
                const auto b = sources.partOf(*term->args[1]);
                if (a && b && sameOrder(sources.column(*a), sources.column(*b)) && !sources.object(a->first).isView
                    && !sources.object(b->first).isView)
                    pairs_.emplace_back(*a, *b);
            }
        }
    }

    // The parts equal to a part, itself included.
    Parts sameAs(const Part& part) const
    {
        Parts same{part};
        for (std::size_t grown = 0; grown != same.size();) {
            grown = same.size();
            for (const auto& [a, b] : pairs_) {
                const bool hasA = std::find(same.begin(), same.end(), a) != same.end();
                const bool hasB = std::find(same.begin(), same.end(), b) != same.end();
                if (hasA != hasB)
                    same.push_back(hasA ? b : a);
            }
        }
        return same;
    }

private:
    static bool sameOrder(const ColumnInfo& a, const ColumnInfo& b)
    {
        return a.type.isText() ? b.type.isText() && a.nocase && b.nocase : a.type.isNumeric() && b.type.isNumeric();
    }

    std::vector<std::pair<Part, Part>> pairs_;
};

Shown shownParts(const Select& body, const FromSources& sources)
{
    Shown shown;
    for (const SelectItem& item : body.items) {
        if (item.expr) {
            shown.push_back(sources.partOf(*item.expr));
            continue;
        }
        for (std::size_t s = 0; s < sources.size(); ++s)
            if (item.starSource.empty() || sameName(sources.name(s), item.starSource))
                for (std::size_t c = 0; c < sources.object(s).columns.size(); ++c)
                    shown.emplace_back(Part{s, c});
    }
    return shown;
}

// The view columns that show the key's parts, or parts equal to them; empty
// when one is not shown.
std::vector<std::size_t> keyColumns(const Parts& key, const Shown& shown, const Equalities& equal)
{
    std::vector<std::size_t> columns;
    for (const Part& part : key) {
        const Parts same = equal.sameAs(part);
        const auto column = std::find_if(shown.begin(), shown.end(), [&](const std::optional<Part>& s) {
            return s && std::find(same.begin(), same.end(), *s) != same.end();
        });
        if (column == shown.end())
            return {};
        const std::size_t index = std::size_t(column - shown.begin());
        if (std::find(columns.begin(), columns.end(), index) == columns.end())
            columns.push_back(index);
    }
    return columns;
}

// By view column, the earliest table's column an equality makes it equal to
// (ViewRows::sameOrderAs).
std::vector<std::pair<std::string, std::string>> sameOrderColumns(const Shown& shown, const FromSources& sources,
                                                                  const Equalities& equal)
{
    std::vector<std::pair<std::string, std::string>> sameOrderAs(shown.size());
    for (std::size_t v = 0; v < shown.size(); ++v) {
        if (!shown[v])
            continue;
        const Parts same = equal.sameAs(*shown[v]);
        const Part first = *std::min_element(same.begin(), same.end());
        if (first.first < shown[v]->first)
            sameOrderAs[v] = {sources.name(first.first), sources.column(first).name};
    }
    return sameOrderAs;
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

std::vector<bool> Translator::joinsOnTheirKey(const TableRef& from, const Scope& scope,
                                              const std::vector<JoinStep>& steps) const
{
    std::vector<const TableRef*> named;
    namedInOrder(from, named);
    std::vector<bool> onKey(steps.size(), false);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const JoinStep& step = steps[i];
        if (step.kind == TableRef::JoinKind::Right || step.table->kind != TableRef::Kind::Named)
            continue;
        const auto position = std::size_t(std::find(named.begin(), named.end(), step.table) - named.begin());
        onKey[i] = joinedByItsKey(step.on, scope.sources[position].name, *scope.sources[position].object,
                                  earlierColumns(scope, position));
    }
    return onKey;
}

std::vector<bool> Translator::joinsKeepingRows(const TableRef& from, const Scope& scope,
                                               const std::vector<JoinStep>& steps) const
{
    return leftOnTheirKey(steps, joinsOnTheirKey(from, scope, steps));
}

ViewRows Translator::viewRows(const SchemaObject& view)
{
    ViewRows rows;
    const ViewNotes notes = decodeViewNotes(view.sql);
    std::string source = notes.source;
    if (source.empty() || view.broken)
        return rows;
    try {
        const Statement parsed = parseStatement(source);
        const Select* body = std::get_if<Select>(&parsed);
        if (!body)
            return rows;
        if (!translatesAsKept(view, notes, *body))
            return rows;
        rows.source = std::move(source);
        if (!body->from)
            return rows;
        Scope scope;
        collectSources(*body->from, scope);
        rows.tablesRead = tablesRead(*body, scope);
        if (!readsRowByRow(*body))
            return rows;

        const ColumnSource sourceOf = [&](const Expr& column) { return localSource(column, scope); };
        const FromSources sources(*body->from, scope, sourceOf);
        const std::vector<JoinStep> steps = joinSteps(*body->from, sourceOf);
        const std::vector<bool> onTheirKey = joinsOnTheirKey(*body->from, scope, steps);
        rows.joinKeepsRows = leftOnTheirKey(steps, onTheirKey);
        if (steps[0].table->kind != TableRef::Kind::Named)
            return rows;
        proveEveryRow(*body, sources, steps, onTheirKey, rows);

        const std::optional<Parts> key = joinedKey(sources, steps, onTheirKey);
        const Shown shown = shownParts(*body, sources);
        if (!key || shown.size() != view.columns.size())
            return rows;
        const Equalities equal(sources, steps);
        rows.key = keyColumns(*key, shown, equal);
        if (!rows.key.empty())
            rows.sameOrderAs = sameOrderColumns(shown, sources, equal);
    } catch (const DialectError&) {
        return ViewRows{};
    }
    return rows;
}

bool Translator::translatesAsKept(const SchemaObject& view, const ViewNotes& notes, const Select& body)
{
    const std::string translated = select(body, nullptr, {}).sql; // fails where it names what is gone
    return notes.bodyDigest.empty() ? translated == keptBody(view.sql) : notes.bodyDigest == view.heldDigest;
}

std::vector<ColumnOrigin> Translator::viewColumnOrigins(const SchemaObject& view)
{
    std::vector<ColumnOrigin> origins;
    try {
        const ViewNotes notes = decodeViewNotes(view.sql);
        const Statement parsed = parseStatement(notes.source);
        const Select* body = std::get_if<Select>(&parsed);
        // Columns renamed under the view since: its Access SELECT no longer
        // says what it reads.
        if (!body || !body->from || !translatesAsKept(view, notes, *body))
            return origins;
        Scope scope;
        collectSources(*body->from, scope);
        const FromSources sources(*body->from, scope, [&](const Expr& column) { return localSource(column, scope); });
        for (const std::optional<Part>& part : shownParts(*body, sources)) {
            ColumnOrigin origin;
            if (part) {
                const SchemaObject& source = sources.object(part->first);
                const ColumnInfo& column = source.columns[part->second];
                origin = source.isView ? ColumnOrigin{column.originTable, column.originColumn}
                                       : ColumnOrigin{source.name, column.name};
            }
            origins.push_back(std::move(origin));
        }
    } catch (const DialectError&) {
        origins.clear();
    }
    return origins;
}

} // namespace wy::db::dialect
