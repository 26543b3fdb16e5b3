#pragma once
// The SQL form of a fee item's value expression, as the fee calculation puts
// it into its UPDATE: the one checked translation of expressions (an empty
// expression gives an empty translation, no error).
#include "expressions/expression_sql.h"

#include <QString>
#include <QStringList>

namespace wy::accountsets {

using FeeExpressionSql = expressions::ExpressionSql;

FeeExpressionSql translateFeeExpression(const QString& expression);

using expressions::readsAnyName;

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
// Marks the period's unpaid fee rows as charged by the calculation, so that a
// row owing nothing is told from one not calculated yet; further conditions
// (one householder) may follow with " AND ".
QString calculatedMarkSql(int period);

} // namespace wy::accountsets
