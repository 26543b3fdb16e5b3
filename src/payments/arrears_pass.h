#pragma once
// Every householder in arrears on a date, in one forward-only pass over the
// view 交费 ordered by area, building, householder and period: the rows of one
// householder are gathered, priced as the cashier would on that date
// (householder_account.h) and handed over before the next one is read, so a
// pass keeps one householder's rows whatever the count.
#include "payments/householder_account.h"

#include <functional>

namespace wy::payments {

struct ArrearsFilter {
    QString area;         // 区号; empty: every area
    QString building;     // 楼号 within the area; empty: every building
    text::Currency least; // the least money owed a householder is listed with; 0 lists every one who owes
};

struct OwedPeriod {
    BillRow row;
    RowAmounts amounts; // as the cashier would ask them on the date
};

struct Arrears {
    Householder householder;
    std::vector<OwedPeriod> periods; // oldest first
    BillTotals totals;
};

// The statement the pass reads, its values bound: a benchmark or a test runs
// the same read by hand.
db::SqlFragment arrearsQuery(const ArrearsFilter& filter, const QDate& onDate);

// Calls each for every householder whose money owed on the date reaches the
// filter's least amount (and is above 0), in order; each returns false to end
// the pass there. A failed read is returned.
db::DbError passArrears(db::Connection& connection, const ArrearsFilter& filter, const QDate& onDate,
                        const PaymentSettings& settings, const std::function<bool(const Arrears&)>& each);

} // namespace wy::payments
