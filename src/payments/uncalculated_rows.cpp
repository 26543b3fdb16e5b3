#include "payments/uncalculated_rows.h"

#include "platform/db/query_only.h"
#include "platform/db/recordset.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

bool mayAwaitCalculation(const BillRow& row, int currPeriod)
{
    return row.period == currPeriod && row.amount == text::Currency() && row.due == text::Currency();
}

db::DbError awaitsCalculation(db::Connection& connection, const BillRow& row, int currPeriod, bool& awaits)
{
    awaits = false;
    if (!mayAwaitCalculation(row, currPeriod))
        return {};
    const RowCondition waiting = uncalculatedRows(currPeriod);
    std::vector<text::Value> values = waiting.values;
    values.insert(values.end(), {row.period, row.code});
    db::Recordset found;
    const db::DbError error =
        db::openQuery(found, u"SELECT 用户编号 FROM IC交费 WHERE "_s + waiting.sql + u" AND FPeriod=? AND 用户编号=?"_s,
                      values, connection);
    awaits = !error.isError() && !found.eof();
    return error;
}

QString uncalculatedRefusal(int period)
{
    return u"第"_s + QString::number(period)
        + u"期的费用尚未计算，不能缴纳。\r\n请先进行费用综合计算，再收取本期费用。"_s;
}

RowCondition uncalculatedRows(int currPeriod)
{
    return {u"(FPeriod=? AND FCalculated=0 AND IIf(本期金额 IS NULL,0,本期金额)=0 AND "
            "IIf(应缴金额 IS NULL,0,应缴金额)=0)"_s,
            {currPeriod}};
}

} // namespace wy::payments
