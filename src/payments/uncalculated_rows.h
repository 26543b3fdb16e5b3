#pragma once
// A fee row of the current period whose fees are not calculated yet: 本期金额
// and 应缴金额 both 0 (the closing leaves every carried row so; the
// calculation writes the charges and the amount due into it). Paid or carried
// forward now, it would be settled at its carried balance alone, and the
// calculation, which passes over settled rows, would never charge its period:
// the cashier and the payment list refuse it alike.
#include "payments/bill_row.h"

namespace wy::payments {

bool awaitsCalculation(const BillRow& row, int currPeriod);

// "第N期的费用尚未计算，不能缴纳。", CR LF, "请先进行费用综合计算，再收取本期费用。":
// each sentence on its own line, so that a message box does not wrap the
// second one at whatever character reaches its edge.
QString uncalculatedRefusal(int period);

// A condition over the view 交费 that narrows many rows to the unsettled
// ones awaitsCalculation may refuse; it decides on the rows so found.
QString awaitingCalculationCondition(int currPeriod);

} // namespace wy::payments
