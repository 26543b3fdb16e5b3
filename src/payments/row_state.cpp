#include "payments/row_state.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

db::Sql asRead(const BillRow& row, std::vector<text::Value>& values)
{
    appendAsRead(row, values);
    return asReadCondition(row.isPaid());
}

// Money is stored as a real number on a file: a read amount equals the
// stored one to within a ten-thousandth. The bounds are compared plainly,
// so that a server reads the row by its key and computes nothing beside.
constexpr double Tolerance = 0.00005;

db::Sql asReadCondition(bool paid)
{
    const db::Sql sql = u" WHERE FPeriod=? AND 用户编号=? AND IIf(缴纳期间 IS NULL,-1,缴纳期间)=? AND IIf(单据编号 IS "
                        u"NULL,0,单据编号)=?"
                        " AND IIf(期初结余 IS NULL,0,期初结余)>? AND IIf(期初结余 IS NULL,0,期初结余)<?"
                        " AND IIf(本期金额 IS NULL,0,本期金额)>? AND IIf(本期金额 IS NULL,0,本期金额)<?"
                        " AND IIf(期末结余 IS NULL,0,期末结余)>? AND IIf(期末结余 IS NULL,0,期末结余)<?";
    return paid ? sql + u" AND FFlag='Y'" : sql + u" AND (FFlag<>'Y' OR FFlag IS NULL)";
}

void appendAsRead(const BillRow& row, std::vector<text::Value>& values)
{
    values.insert(values.end(), {row.period, row.code, row.paidPeriod, row.billNo});
    for (const text::Currency& amount : {row.opening, row.amount, row.closing})
        values.insert(values.end(), {amount.toDouble() - Tolerance, amount.toDouble() + Tolerance});
}

} // namespace wy::payments
