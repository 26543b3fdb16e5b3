#include "accountsets/fee_expression_sql.h"

#include "platform/db/sql_literal.h"

namespace wy::accountsets {

using namespace Qt::StringLiterals;

FeeExpressionSql translateFeeExpression(const QString& expression)
{
    if (expression.trimmed().isEmpty())
        return {};
    return expressions::checkedSql(expression);
}

QString roundedFeeValueSql(const QString& value, const QString& mask)
{
    return u"IIF(ISNULL("_s + value + u"), Null, Format("_s + value + u", '"_s + mask + u"'))"_s;
}

db::SqlFragment calculatedRowsSql(qint64 period)
{
    db::SqlFragment rows;
    rows.bind(u" Where 期间="_s, period);
    return rows += u" AND (缴纳否<>'Y' or 缴纳否 Is Null)"_s;
}

QString feeItemUpdateSql(const QString& view, const QString& column, const QString& value, const QString& mask)
{
    return u"Update  "_s + view + u" Set  "_s + column + u"= "_s + roundedFeeValueSql(value, mask);
}

QString payableTermSql(const QString& code)
{
    const QString column = db::bracketedName(code);
    return u"IIF(ISNULL("_s + column + u"),0,"_s + column + u')';
}

QStringList balanceAssignments(const QString& maskJE, const QString& maskSJ)
{
    return {u"应缴金额 =VAL(Format(期初结余+本期金额+滞纳金,'"_s + maskJE + u"'))"_s,
            u"实缴金额 =VAL(Format(应缴金额,'"_s + maskSJ + u"')), 实收大写=''"_s};
}

db::SqlFragment closingBalanceSql(int period)
{
    db::SqlFragment sql;
    sql.bind(u"UPDATE IC交费 SET 期末结余 =应缴金额 - 实缴金额, FCalculated=-1 WHERE FPeriod="_s, period);
    return sql += u" AND (FFlag<>'Y' OR FFlag IS NULL)"_s;
}

db::Sql awaitingCalculationSql()
{
    return u"(FCalculated=0 AND IIf(本期金额 IS NULL,0,本期金额)=0 AND IIf(应缴金额 IS NULL,0,应缴金额)=0)";
}

} // namespace wy::accountsets
