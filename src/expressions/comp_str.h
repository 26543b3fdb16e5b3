#pragma once
// Evaluates an expression of print styles and imports over the current row of
// a row source and gives its value as text ("NULL" for no value, "False" for a
// print flag that says not to print). It reads the language that CastSqlExp
// translates, with strings also in double quotes and no "IS".
//
// Operators bind in this order: "*" "/", then "+" "-", then "&",
// then the comparisons, then AND, then OR, left to right within a level.
// Arithmetic with a Null operand gives NULL; "&" takes Null as empty text;
// IIF has the type of the branch it returns.
//
// Callers assign rs once, then for each expression and row clear ErrorStr and
// call GetExp. Faults of the expression land in ErrorStr and evaluation goes
// on; failures of conversions (INT of a text that is no number, a count out of
// range, an overflow) throw EvaluationFailure, after which the object can be
// used again at once.
#include "expressions/comp_str_operators.h"
#include "expressions/expression_value.h"
#include <QString>

namespace wy::expressions {

class ExpressionReader;
class RowSource;

class CompStr {
public:
    QString ErrorStr;              // the last fault found; GetExp only sets it
    const RowSource* rs = nullptr; // owned by the caller; only its current row is read
    // The import stores what it computes: there a division by 0 or
    // arithmetic on a text that is no number fails instead of giving 0.
    ArithmeticRule arithmetic = ArithmeticRule::Lenient;

    // Evaluates one expression read from the front of Str1 and returns its
    // value text; Str1 keeps what was not read.
    QString GetExp(QString& Str1);
    // Whether the value GetExp gave last is Null ("NULL" as text is no Null).
    bool lastWasNull() const { return typeWord_ == TypeWord::Null; }

private:
    ExpressionValue getExp();
    ExpressionValue combine(ExpressionValue left, QString& op, int minLevel);
    ExpressionValue ReadOperand();
    ExpressionValue ReadField();
    ExpressionValue readConstantOrCall();
    ExpressionValue GetFieldValue(const QString& name);
    ExpressionValue ReadFunction(const QString& name);
    ExpressionValue callFunction(const QString& name);
    ExpressionValue callOfOneArgument(const QString& name);
    ExpressionValue callOnText(const QString& name);
    ExpressionValue produce(QString text, TypeWord type);
    ExpressionValue produce(const ExpressionValue& value) { return produce(value.text, value.type); }
    ExpressionValue unchangedType(QString text) const { return {std::move(text), typeWord_}; }

    struct Argument {
        ExpressionValue value;
        bool commaMissing; // the character read in the comma's place stands for the argument
    };
    Argument argumentAfterComma(const QString& message);

    ExpressionReader* in_ = nullptr;
    TypeWord typeWord_ = TypeWord::None; // type of the value last produced, kept across calls
    int depth_ = 0;
};

} // namespace wy::expressions
