/*
 * Finds fee rows still awaiting the calculation, testing the amounts already read before asking
 * the database, and gives the same condition for whole lists.
 */
#include "payments/uncalculated_rows.h"

#include "accountsets/fee_expression_sql.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

bool mayAwaitCalculation(const BillRow& row)
{
    return row.amount == text::Currency() && row.due == text::Currency();
}

db::DbError awaitsCalculation(db::Connection& connection, const BillRow& row, bool& awaits)
{
    awaits = false;
    // A row with a nonzero amount or due returns here without a query, with awaits false and no
    // error.
    if (!mayAwaitCalculation(row))
        return {};
    db::Recordset found;
    const db::DbError error =
        db::openQuery(found,
                      db::Sql(u"SELECT 用户编号 FROM IC交费 WHERE ") + accountsets::awaitingCalculationSql()
                          + u" AND FPeriod=? AND 用户编号=?",
                      {row.period, row.code}, connection);
    // A failed query leaves awaits false too, so the caller must look at the error first.
    awaits = !error.isError() && !found.eof();
    return error;
}

QString uncalculatedRefusal(int period)
{
    return u"第"_s + QString::number(period)
        + u"期的费用尚未计算，不能缴纳。\r\n请先进行费用综合计算，再收取本期费用。"_s;
}

RowCondition uncalculatedRows()
{
    return {accountsets::awaitingCalculationSql(), {}};
}

} // namespace wy::payments
