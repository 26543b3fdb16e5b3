#pragma once
// A fee row that the calculation has not charged yet, of whatever period
// (accountsets::awaitingCalculationSql): paid or carried forward now, it would
// be settled at its carried balance alone, and the calculation, which passes
// over settled rows, would never charge its period. The cashier leaves it
// unmarked and refuses it, and the payment list's commands pass over it. A row
// the calculation has charged at 0 (a householder type whose prices are all
// 0) owes nothing and is settled like any other.
#include "payments/bill_row.h"
#include "payments/payment_deadline.h"
#include "platform/db/db_error.h"

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::payments {

// Whether the row, as read, may await the calculation: only then is its mark
// read, since a row with an amount has been charged.
bool mayAwaitCalculation(const BillRow& row);

// Whether the row awaits the calculation, its mark read on the connection
// (inside the caller's write, so that it cannot change meanwhile).
db::DbError awaitsCalculation(db::Connection& connection, const BillRow& row, bool& awaits);

// "第N期的费用尚未计算，不能缴纳。", CR LF, "请先进行费用综合计算，再收取本期费用。":
// each sentence on its own line, so that a message box does not wrap the
// second one at whatever character reaches its edge.
QString uncalculatedRefusal(int period);

// The rows of IC交费 that await the calculation.
RowCondition uncalculatedRows();

} // namespace wy::payments
