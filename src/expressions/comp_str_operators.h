#pragma once
// The binary operators of the expression evaluator.
#include "expressions/expression_value.h"

namespace wy::expressions {

// Binding strength of an operator as typed ("or", "*", "<>"): OR 1, AND 2,
// comparisons 3, "&" 4, "+" "-" 5, "*" "/" 6; 0 for anything else.
int operatorLevel(const QString& op);

// How "-", "*" and "/" treat what is no number. Lenient: a text counts as its
// leading number (none is 0) and a division by 0 gives 0. Strict: a text
// that is not wholly a number is a type mismatch and a division by 0 fails,
// as in the language the expressions follow.
enum class ArithmeticRule { Lenient, Strict };

// Applies an operator. "+" adds two numbers and joins any other texts; "+",
// "-", "*" and "/" give NULL when either side is Null; "&" joins texts with
// Null as empty; "=" and "<>" compare by type; "<", ">", "<=", ">=" compare
// numeric values; AND and OR need two booleans. Throws EvaluationFailure when
// a result leaves the range of a double, when a joined text grows beyond the
// longest text an expression may build, and after the strict rule's failures.
ExpressionValue Calc(const ExpressionValue& left, const QString& op, const ExpressionValue& right,
                     ArithmeticRule rule = ArithmeticRule::Lenient);

} // namespace wy::expressions
