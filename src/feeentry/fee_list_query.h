#pragma once
// What a fee entry window lists: the rows of its view for one period (or all
// periods), narrowed by a filter kept as terms (column, operator, value) and
// never as typed SQL, in an order. The list's SELECT gets the values
// quote-doubled; the writes that go by the filter bind them.
#include "feeentry/fee_entry_variant.h"
#include "platform/db/db_error.h"
#include "platform/db/find_criteria.h"
#include "platform/db/sql_fragment.h"
#include "platform/text/value.h"

#include <QString>
#include <vector>

namespace wy::feeentry {

struct FeeFilter {
    bool unpaid = false;             // the unpaid group, always in front
    std::vector<db::FindTerm> terms; // joined by AND

    bool isEmpty() const { return !unpaid && terms.empty(); }
};

// The filter as SQL without WHERE, its values bound; empty when none.
db::SqlFragment filterCondition(const FeeEntryVariant& variant, const FeeFilter& filter);

// The bills of one householder in the listed period, within the filter:
// "(期间=?) and (filter) and 用户编号=?", over 交费.
db::SqlFragment billCondition(const FeeEntryVariant& variant, int period, const FeeFilter& filter,
                              const QString& householder);

// "SELECT * FROM view WHERE  (期间=?)  and (filter)  ORDER BY order"; period
// -1 lists every period.
db::SqlFragment feeListStatement(const FeeEntryVariant& variant, int period, const FeeFilter& filter,
                                 const db::Sql& order);

// A name pattern as the operator typed it ("*" and "?" are wildcards); the
// name box looks for it anywhere in the name. An empty pattern gives no term.
std::vector<db::FindTerm> nameTerms(const FeeEntryVariant& variant, const QString& typed, bool anywhere);
// The condition panel's area and building codes; an empty area gives no term.
std::vector<db::FindTerm> areaBuildingTerms(const QString& area, const QString& building);
// The opener's condition ("用户编号='0101'", terms joined by AND) as terms.
db::DbError parseOpenerFilter(const QString& condition, FeeFilter& filter);

} // namespace wy::feeentry
