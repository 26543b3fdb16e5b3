#include "payments/row_state.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

QString asRead(const BillRow& row, std::vector<text::Value>& values)
{
    appendAsRead(row, values);
    return asReadCondition(row.isPaid());
}

QString asReadCondition(bool paid)
{
    // Money is stored as a real number; a read amount equals the stored one
    // to within a ten-thousandth.
    QString sql =
        u" WHERE FPeriod=? AND 用户编号=? AND IIf(缴纳期间 IS NULL,-1,缴纳期间)=? AND IIf(单据编号 IS "
        u"NULL,0,单据编号)=?"
        " AND Abs(IIf(期初结余 IS NULL,0,期初结余)-?)<0.00005 AND Abs(IIf(本期金额 IS NULL,0,本期金额)-?)<0.00005"
        " AND Abs(IIf(期末结余 IS NULL,0,期末结余)-?)<0.00005"_s;
    sql += paid ? u" AND FFlag='Y'"_s : u" AND (FFlag<>'Y' OR FFlag IS NULL)"_s;
    return sql;
}

void appendAsRead(const BillRow& row, std::vector<text::Value>& values)
{
    values.insert(values.end(),
                  {row.period, row.code, row.paidPeriod, row.billNo, row.opening, row.amount, row.closing});
}

} // namespace wy::payments
