#pragma once
// The SQL form of a fee item's value expression, as the fee calculation puts
// it into its UPDATE. The translator's output is the only way an operator's
// expression reaches SQL, and it must stay one expression of that one
// statement: text the translator left unread, a ";", a comment, a sub-select
// or an unterminated string or name is refused here, before anything runs.
#include <QString>

namespace wy::accountsets {

struct FeeExpressionSql {
    QString sql;   // the translation; empty for an empty expression
    QString error; // why the expression is refused; empty when it is not
};

FeeExpressionSql translateFeeExpression(const QString& expression);

} // namespace wy::accountsets
