/*
 * Turns the join tree of a FROM clause into a list of steps in left-to-right order, and separately
 * judges whether a join condition pins the whole key of the joined table. For the first, joinSteps
 * builds a short-lived Flattener, which numbers the named tables and then collects steps
 * recursively; a bracketed group is opened only once its own steps are known and its conditions
 * pass every test. The steps point into the caller's tree, which must outlive them. For the
 * second, joinedByItsKey marks the key columns that the condition equates with earlier columns and
 * demands that none is left over.
 */
#include "platform/db/dialect/join_order.h"
#include "platform/db/dialect/tokenizer.h"
#include <algorithm>
#include <set>
#include <unordered_map>

namespace wy::db::dialect {

namespace {

using Positions = std::set<std::size_t>;

// Tables are told apart by the address of their TableRef, so a table named twice in one FROM
// clause has two positions. The tree and the column function are not copied and must outlive the
// object.
class Flattener {
public:
    Flattener(const TableRef& from, const ColumnSource& sourceOf) : sourceOf_(sourceOf) { number(from); }

    // Memoised: judging a group needs the steps of its inside.
    const std::vector<JoinStep>& steps(const TableRef& ref) const
    {
        if (const auto known = memo_.find(&ref); known != memo_.end())
            return known->second;
        // The recursion inside stepsOf adds entries of its own. unordered_map keeps references to
        // its elements valid while it grows, so the group that stepsOf holds by reference survives
        // this.
        return memo_[&ref] = stepsOf(ref);
    }

private:
    std::vector<JoinStep> stepsOf(const TableRef& ref) const
    {
        if (ref.kind == TableRef::Kind::Named)
            return {JoinStep{TableRef::JoinKind::Inner, &ref, nullptr}};
        std::vector<JoinStep> result = steps(*ref.left);
        if (ref.join == TableRef::JoinKind::Left && ref.right->kind == TableRef::Kind::Join && flattenable(ref)) {
            const std::vector<JoinStep>& group = steps(*ref.right);
            // The outer condition moves to the group's first table and the other steps keep their
            // own: A LEFT JOIN (B LEFT JOIN C ON c1) ON c0 gives A, B on c0, C on c1.
            result.push_back({TableRef::JoinKind::Left, group[0].table, ref.on.get()});
            result.insert(result.end(), group.begin() + 1, group.end());
        } else {
            // The right side stays one step, so if it is itself a join its brackets are kept.
            result.push_back({ref.join, ref.right.get(), ref.on.get()});
        }
        return result;
    }

    // Left before right gives the same count that ColumnSource uses; another order would make its
    // positions point at the wrong tables.
    void number(const TableRef& ref)
    {
        if (ref.kind == TableRef::Kind::Named) {
            position_.push_back(&ref);
            return;
        }
        number(*ref.left);
        number(*ref.right);
    }

    Positions tablesOf(const TableRef& ref) const
    {
        if (ref.kind == TableRef::Kind::Named) {
            const auto it = std::find(position_.begin(), position_.end(), &ref);
            return {std::size_t(it - position_.begin())};
        }
        Positions all = tablesOf(*ref.left);
        const Positions right = tablesOf(*ref.right);
        all.insert(right.begin(), right.end());
        return all;
    }

    // The FROM positions an expression reads; nullopt when one is unknown.
    std::optional<Positions> readsFrom(const Expr& e) const
    {
        Positions reads;
        // What a subquery reads is not traced, so the caller must treat the expression as reading
        // anything.
        if (e.select)
            return std::nullopt;
        if (e.kind == ExprKind::Column) {
            const auto at = sourceOf_(e);
            if (!at)
                return std::nullopt;
            reads.insert(*at);
        }
        for (const ExprPtr& arg : e.args) {
            const auto inner = readsFrom(*arg);
            if (!inner)
                return std::nullopt;
            reads.insert(inner->begin(), inner->end());
        }
        return reads;
    }

    // Some AND-term equates a column of an earlier table with something.
    bool rejectsNullsOf(const Expr& condition, const Positions& earlier) const
    {
        // One such term is enough, since an AND with a term that is Null or false is never true.
        // An OR gets no such treatment and counts as not rejecting.
        if (condition.kind == ExprKind::Binary && condition.op == "AND")
            return std::any_of(condition.args.begin(), condition.args.end(),
                               [&](const ExprPtr& term) { return rejectsNullsOf(*term, earlier); });
        if (condition.kind != ExprKind::Compare || condition.op != "=")
            return false;
        for (const ExprPtr& side : condition.args) {
            // Only a bare column counts: Null = x is never true, while a function around the
            // column could turn Null into a value.
            if (side->kind != ExprKind::Column)
                continue;
            const auto at = sourceOf_(*side);
            if (at && earlier.count(*at))
                return true;
        }
        return false;
    }

    // Takes a LEFT JOIN whose right side is a join. With A, B, C at positions 0, 1, 2 and the
    // group B LEFT JOIN C, the outer condition may read {0, 1}; one that also reads 2 keeps the
    // brackets, because C is not yet joined where that condition would move.
    bool flattenable(const TableRef& join) const
    {
        const std::vector<JoinStep>& group = steps(*join.right);
        Positions allowed = tablesOf(*join.left);
        const Positions first = tablesOf(*group[0].table);
        allowed.insert(first.begin(), first.end());
        const auto outerReads = readsFrom(*join.on);
        if (!outerReads || !std::includes(allowed.begin(), allowed.end(), outerReads->begin(), outerReads->end()))
            return false;
        Positions earlier = first;
        for (std::size_t i = 1; i < group.size(); ++i) {
            // Where the outer condition fails, the brackets give Nulls for the whole group. In the
            // chain the later tables are still tried against the Null-extended ones, so each inner
            // condition has to fail there to give the same row.
            if (group[i].kind != TableRef::JoinKind::Left || !rejectsNullsOf(*group[i].on, earlier))
                return false;
            const Positions added = tablesOf(*group[i].table);
            earlier.insert(added.begin(), added.end());
        }
        return true;
    }

    const ColumnSource& sourceOf_;
    std::vector<const TableRef*> position_;
    mutable std::unordered_map<const TableRef*, std::vector<JoinStep>> memo_;
};

} // namespace

namespace {

// Jet compares texts without regard to letter case (COLLATE NOCASE), a text
// with a number or a date as a number or a date. A key of numbers or dates
// turns what it is compared with into one value of its own kind, which
// matches one key at most; a text key (or one of no declared type) is matched
// by several texts that read as the same number, or that differ in letter
// case unless the key itself ignores it.
bool comparedToOneKey(const ColumnInfo& key, const ColumnInfo& other)
{
    // For example, text keys '1' and '01' are distinct, yet both equal the number 1, so a numeric
    // column could match two rows.
    if (key.type.isText() || key.type.isUnknown())
        return other.type.isText() && key.nocase;
    return true;
}

} // namespace

bool joinedByItsKey(const Expr* on, const std::string& name, const SchemaObject& table,
                    const EarlierColumn& earlierColumn)
{
    if (!on)
        return false;
    std::vector<const Expr*> terms;
    if (on->kind == ExprKind::Binary && on->op == "AND") {
        for (const ExprPtr& term : on->args)
            terms.push_back(term.get());
    } else {
        terms.push_back(on);
    }
    std::vector<bool> pinned(table.columns.size(), false);
    for (const Expr* term : terms) {
        // Terms of another shape can be passed over, as further AND-terms only narrow the match.
        if (term->kind != ExprKind::Compare || term->op != "=" || term->args.size() != 2)
            continue;
        // The joined table's column may stand on either side of the equals sign, but it must be
        // qualified with the table's name.
        for (int side = 0; side < 2; ++side) {
            const Expr& own = *term->args[side];
            if (own.kind != ExprKind::Column || !sameName(own.qualifier, name))
                continue;
            const auto column = table.columnIndex(own.text);
            const ColumnInfo* other = earlierColumn(*term->args[1 - side]);
            if (column && other && comparedToOneKey(table.columns[*column], *other))
                pinned[*column] = true;
        }
    }
    bool keyed = false;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const bool inKey = table.isView
            ? std::find(table.rows.key.begin(), table.rows.key.end(), c) != table.rows.key.end()
            : table.columns[c].primaryKey > 0;
        if (inKey) {
            // With a key of two columns, equating only the first may still match many rows.
            if (!pinned[c])
                return false;
            keyed = true;
        }
    }
    // Stays false for a table or view without key columns, where nothing limits the matches.
    return keyed;
}

std::vector<JoinStep> joinSteps(const TableRef& from, const ColumnSource& sourceOf)
{
    return Flattener(from, sourceOf).steps(from);
}

} // namespace wy::db::dialect
