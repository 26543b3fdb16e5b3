/*
 * Builds the pieces of SQL text from which fee rows are calculated, without running them. A fee
 * item's expression goes through translateFeeExpression and feeValueSql to a value,
 * decimalsMaskSql gives its format mask, and feeItemUpdateSql joins the two in an UPDATE that
 * calculatedRowsSql's condition can follow.
 */
#include "accountsets/fee_expression_sql.h"

namespace wy::accountsets {

using namespace Qt::StringLiterals;

FeeExpressionSql translateFeeExpression(const QString& expression)
{
    if (expression.trimmed().isEmpty())
        return {};
    return expressions::checkedSql(expression);
}

db::Sql feeValueSql(const FeeExpressionSql& translated)
{
    return translated.sql.isEmpty() ? db::Sql(u"Null") : translated.statementText();
}

db::Sql decimalsMaskSql(int decimals)
{
    db::Sql mask(u"'0");
    // The point is written only when digits follow it: 2 gives '0.00', while 0 or a negative count
    // gives '0'.
    if (decimals > 0)
        mask += u".";
    for (int i = 0; i < decimals; ++i)
        mask += u"0";
    return mask + u"'";
}

db::Sql roundedFeeValueSql(const db::Sql& value, const db::Sql& mask)
{
    return u"IIF(ISNULL(" + value + u"), Null, Format(" + value + u", " + mask + u"))";
}

db::SqlFragment calculatedRowsSql(qint64 period)
{
    db::SqlFragment rows;
    rows.bind(u" Where 期间=", period);
    // The parentheses keep the OR inside the period's condition; without them a row with Null in
    // 缴纳否 would match in whatever period.
    return rows += u" AND (缴纳否<>'Y' or 缴纳否 Is Null)";
}

db::Sql feeItemUpdateSql(const db::Sql& view, const db::Sql& column, const db::Sql& value, const db::Sql& mask)
{
    return u"Update  " + view + u" Set  " + column + u"= " + roundedFeeValueSql(value, mask);
}

db::Sql unitPricesRestoredSql()
{
    return u"单价1=原单价1,单价2=原单价2,单价3=原单价3,单价4=原单价4,单价5=原单价5,单价6=原单价6,单价7=原单价7,"
           u"单价8=原单价8,单价9=原单价9";
}

db::Sql payableTermSql(const QString& code)
{
    const db::Sql column = db::Sql::name(code);
    return u"IIF(ISNULL(" + column + u"),0," + column + u")";
}

std::vector<db::Sql> balanceAssignments(const db::Sql& maskJE, const db::Sql& maskSJ)
{
    // Format gives text and VAL makes it a number again. The second statement reads the 应缴金额 that
    // the first has stored, so swapping them would round an outdated amount.
    return {u"应缴金额 =VAL(Format(期初结余+本期金额+滞纳金," + maskJE + u"))",
            u"实缴金额 =VAL(Format(应缴金额," + maskSJ + u")), 实收大写=''"};
}

db::SqlFragment closingBalanceSql(int period)
{
    db::SqlFragment sql;
    sql.bind(u"UPDATE IC交费 SET 期末结余 =应缴金额 - 实缴金额, FCalculated=-1 WHERE FPeriod=", period);
    return sql += u" AND (FFlag<>'Y' OR FFlag IS NULL)";
}

db::Sql awaitingCalculationSql()
{
    return u"(FCalculated=0 AND IIf(本期金额 IS NULL,0,本期金额)=0 AND IIf(应缴金额 IS NULL,0,应缴金额)=0)";
}

} // namespace wy::accountsets
