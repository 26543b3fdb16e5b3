#pragma once
// The SQL form of a fee item's value expression, as the fee calculation puts
// it into its UPDATE. The translator's output is the only way an operator's
// expression reaches SQL, and it must stay one expression of that one
// statement: text the translator left unread, a ";", a comment, a sub-select
// or an unterminated string or name is refused here, before anything runs.
#include <QString>
#include <QStringList>

namespace wy::accountsets {

struct FeeExpressionSql {
    QString sql;   // the translation; empty for an empty expression
    QString error; // why the expression is refused; empty when it is not
};

FeeExpressionSql translateFeeExpression(const QString& expression);

// How a fee row's amounts are worked out in SQL, shared by the period's
// calculation and the save of one row in fee data entry.
// "IIF(ISNULL(v), Null, Format(v, 'mask'))": the value rounded to the mask, Null kept.
QString roundedFeeValueSql(const QString& value, const QString& mask);
// "IIF(ISNULL([code]),0,[code])": a payable item's share of 本期金额.
QString payableTermSql(const QString& code);
// The assignments that follow 本期金额, one statement each, in this order:
// the amount due rounded to the amount decimals, the paid amount rounded to
// the paid decimals (with the amount in words cleared), the closing balance.
QStringList balanceAssignments(const QString& maskJE, const QString& maskSJ);

} // namespace wy::accountsets
