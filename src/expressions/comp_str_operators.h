#pragma once
// The binary operators of the expression evaluator.
#include "expressions/expression_value.h"

namespace wy::expressions {

// Binding strength of an operator as typed ("or", "*", "<>"): OR 1, AND 2,
// comparisons 3, "&" 4, "+" "-" 5, "*" "/" 6; 0 for anything else.
int operatorLevel(const QString& op);

// Applies an operator. "+" adds two numbers and joins any other texts; "+",
// "-", "*" and "/" give NULL when either side is Null; "&" joins texts with
// Null as empty; "=" and "<>" compare by type; "<", ">", "<=", ">=" compare
// numeric values; AND and OR need two booleans. Throws EvaluationFailure when
// a result leaves the range of a double.
ExpressionValue Calc(const ExpressionValue& left, const QString& op, const ExpressionValue& right);

} // namespace wy::expressions
