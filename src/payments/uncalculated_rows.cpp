#include "payments/uncalculated_rows.h"

namespace wy::payments {

bool awaitsCalculation(const BillRow& row, int currPeriod)
{
    return row.period == currPeriod && row.amount == text::Currency() && row.due == text::Currency();
}

QString uncalculatedRefusal(int period)
{
    return QStringLiteral("第") + QString::number(period)
        + QStringLiteral("期的费用尚未计算，不能缴纳。\r\n请先进行费用综合计算，再收取本期费用。");
}

QString awaitingCalculationCondition(int currPeriod)
{
    return QStringLiteral("期间=") + QString::number(currPeriod)
        + QStringLiteral(" AND (缴纳否<>'Y' OR 缴纳否 Is Null)"
                         " AND IIf(本期金额 IS NULL,0,本期金额)=0 AND IIf(应缴金额 IS NULL,0,应缴金额)=0");
}

} // namespace wy::payments
