#pragma once
// Every householder in arrears on a date, in forward-only reads over the view
// 交费 in the order of area, building, householder and period: the first
// buildings apart, up to one with a householder in arrears (so that the first
// notices come after a sort of a building's rows, not of the whole set's),
// then the rest in one streamed statement (a statement a building would cost
// a server a round trip and a plan each). The rows of one householder are
// gathered, priced as the cashier would on that date (householder_account.h)
// and handed over before the next one is read, so a pass keeps one
// householder's rows, the list of buildings and the few householders read
// apart whatever the count.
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

// One statement giving the rows the pass reads, in its order, its values
// bound: a benchmark or a test reads the same rows by hand.
db::SqlFragment arrearsQuery(const ArrearsFilter& filter, const QDate& onDate);

// Calls each for every householder whose money owed on the date reaches the
// filter's least amount (and is above 0), in order; each returns false to end
// the pass there. A failed read is returned.
db::DbError passArrears(db::Connection& connection, const ArrearsFilter& filter, const QDate& onDate,
                        const PaymentSettings& settings, const std::function<bool(const Arrears&)>& each);

} // namespace wy::payments
