#pragma once
// The SQL form of a fee item's value expression, as the fee calculation puts
// it into its UPDATE: the one checked translation of expressions (an empty
// expression gives an empty translation, no error).
#include "expressions/expression_sql.h"
#include "platform/db/sql.h"
#include "platform/db/sql_fragment.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wy::accountsets {

using FeeExpressionSql = expressions::ExpressionSql;

FeeExpressionSql translateFeeExpression(const QString& expression);

using expressions::readsAnyName;

// The translation of a fee item's value in a statement: "Null" for an item
// without an expression.
db::Sql feeValueSql(const FeeExpressionSql& translated);

// How a fee row's amounts are worked out in SQL, shared by the period's
// calculation and the save of one row in fee data entry.
// "'0.00'": the format mask of a count of decimals, in quotes.
db::Sql decimalsMaskSql(int decimals);
// "IIF(ISNULL(v), Null, Format(v, '0.00'))": the value rounded to the mask, Null as Null.
db::Sql roundedFeeValueSql(const db::Sql& value, const db::Sql& mask);
// " Where 期间=N AND (缴纳否<>'Y' or 缴纳否 Is Null)": the rows the period's
// calculation writes.
db::SqlFragment calculatedRowsSql(qint64 period);
// The statement by which the calculation writes one item's value (its SQL
// form) through the view, rounded to the mask; the rows' condition follows.
db::Sql feeItemUpdateSql(const db::Sql& view, const db::Sql& column, const db::Sql& value, const db::Sql& mask);
// "单价1=原单价1,…,单价9=原单价9": a row's unit prices set to its type's.
db::Sql unitPricesRestoredSql();
// "IIF(ISNULL([code]),0,[code])": a payable item's share of 本期金额.
db::Sql payableTermSql(const QString& code);
// The assignments that follow 本期金额 through the view 交费, one statement
// each, in this order: the amount due rounded to the amount decimals, the paid
// amount rounded to the paid decimals (with the amount in words cleared).
std::vector<db::Sql> balanceAssignments(const db::Sql& maskJE, const db::Sql& maskSJ);
// The last statement over the period's unpaid fee rows: the closing balance
// (the rounding difference) and the mark of a row charged by the calculation,
// so that a row owing nothing is told from one not calculated yet. It writes
// IC交费 itself, as the view does not show the mark, and so one pass over the
// rows does both; further conditions (one householder) may follow with " AND ".
db::SqlFragment closingBalanceSql(int period);
// The fee rows of IC交费 that await the calculation, in whatever period: no
// mark and 本期金额 and 应缴金额 0, as the closing and a new householder leave
// them. Paid or carried forward so, a row would be settled at its opening
// balance alone and its period never charged; a row charged at 0 has the mark.
db::Sql awaitingCalculationSql();

} // namespace wy::accountsets
