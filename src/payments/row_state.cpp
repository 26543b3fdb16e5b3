#include "payments/row_state.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

QString asRead(const BillRow& row, std::vector<text::Value>& values)
{
    appendAsRead(row, values);
    return asReadCondition(row.isPaid());
}

// Money is stored as a real number on a file: a read amount equals the
// stored one to within a ten-thousandth. The bounds are compared plainly,
// so that a server reads the row by its key and computes nothing beside.
constexpr double Tolerance = 0.00005;

QString asReadCondition(bool paid)
{
    QString sql =
        u" WHERE FPeriod=? AND 用户编号=? AND IIf(缴纳期间 IS NULL,-1,缴纳期间)=? AND IIf(单据编号 IS NULL,0,单据编号)=?"_s;
    for (const QString& amount : {u"期初结余"_s, u"本期金额"_s, u"期末结余"_s})
        sql += u" AND IIf(%1 IS NULL,0,%1)>? AND IIf(%1 IS NULL,0,%1)<?"_s.arg(amount);
    sql += paid ? u" AND FFlag='Y'"_s : u" AND (FFlag<>'Y' OR FFlag IS NULL)"_s;
    return sql;
}

void appendAsRead(const BillRow& row, std::vector<text::Value>& values)
{
    values.insert(values.end(), {row.period, row.code, row.paidPeriod, row.billNo});
    for (const text::Currency& amount : {row.opening, row.amount, row.closing})
        values.insert(values.end(), {amount.toDouble() - Tolerance, amount.toDouble() + Tolerance});
}

} // namespace wy::payments
