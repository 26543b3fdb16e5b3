/*
 * Ranks the operators and computes one operation on two finished values. CompStr::combine asks
 * operatorLevel how tightly an operator binds and calls Calc once both operands are known. Calc
 * chooses by operator, and the operand types then decide between adding and joining, or whether
 * two values can be equal at all. Nothing is kept between calls; failures leave as
 * EvaluationFailure.
 */
#include "expressions/comp_str_operators.h"

#include "expressions/evaluation_failure.h"
#include "expressions/expression_reader.h"
#include "platform/text/numbers.h"
#include "platform/text/text_limits.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::expressions {
namespace {

ExpressionValue number(double value)
{
    // Catches results beyond the range of a double, such as 1e308*10, before they become text.
    if (!std::isfinite(value))
        throw EvaluationFailure::overflow();
    return {wy::text::numberText(value), TypeWord::Number};
}

ExpressionValue boolean(bool value)
{
    return {value ? u"True"_s : u"False"_s, TypeWord::Boolean};
}

bool isTrue(const ExpressionValue& value)
{
    return isKeyword(value.text, u"TRUE");
}

// "=": values of different types are never equal; numbers compare by value,
// two Nulls are equal, other texts compare exactly.
bool equal(const ExpressionValue& left, const ExpressionValue& right)
{
    // So 1 = '1' is False, and so is a comparison of Null with 0.
    if (left.type != right.type)
        return false;
    if (left.type == TypeWord::Number)
        return wy::text::val(left.text) == wy::text::val(right.text);
    if (left.type == TypeWord::Null)
        return true;
    return left.text == right.text;
}

QString joinedText(const ExpressionValue& value)
{
    return value.type == TypeWord::Null ? QString() : value.text;
}

ExpressionValue joined(const QString& left, const QString& right)
{
    // Measured before joining, so a text over the limit is never built.
    if (left.size() + right.size() > wy::text::LongestBuiltText)
        throw EvaluationFailure::invalidArgument();
    return {left + right, TypeWord::String};
}

// The numeric value of an operand; under the strict rule a text must be
// wholly a number.
double operand(const ExpressionValue& value, ArithmeticRule rule)
{
    if (rule == ArithmeticRule::Strict && value.type != TypeWord::Number) {
        bool number = false;
        // The whole text must parse: ' 12 ' passes, '12abc' fails. Values already typed Number
        // skip this test.
        value.text.trimmed().toDouble(&number);
        if (!number)
            throw EvaluationFailure::typeMismatch();
    }
    return wy::text::val(value.text);
}

ExpressionValue arithmetic(const ExpressionValue& left, QChar op, const ExpressionValue& right, ArithmeticRule rule)
{
    // Tested before "+" can join, so NULL + 'a' is NULL, while NULL & 'a' is "a".
    if (left.type == TypeWord::Null || right.type == TypeWord::Null)
        return {u"NULL"_s, TypeWord::Null};
    // One operand that is no Number is enough to join: '1' + 2 gives "12", under the strict rule
    // too.
    if (op == u'+' && !(left.type == TypeWord::Number && right.type == TypeWord::Number))
        return joined(left.text, right.text);
    const double l = operand(left, rule);
    const double r = operand(right, rule);
    switch (op.unicode()) {
    case u'+': return number(l + r);
    case u'-': return number(l - r);
    case u'*': return number(l * r);
    default:
        if (r == 0 && rule == ArithmeticRule::Strict)
            throw EvaluationFailure::divisionByZero();
        return r == 0 ? ExpressionValue{u"0"_s, TypeWord::Number} : number(l / r);
    }
}

} // namespace

int operatorLevel(const QString& op)
{
    if (isKeyword(op, u"OR"))
        return 1;
    if (isKeyword(op, u"AND"))
        return 2;
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=")
        return 3;
    if (op == u"&")
        return 4;
    if (op == u"+" || op == u"-")
        return 5;
    if (op == u"*" || op == u"/")
        return 6;
    // combine starts at level 1, so 0 ends its loop.
    return 0;
}

ExpressionValue Calc(const ExpressionValue& left, const QString& op, const ExpressionValue& right, ArithmeticRule rule)
{
    if (op == u"+" || op == u"-" || op == u"*" || op == u"/")
        return arithmetic(left, op[0], right, rule);
    if (op == u"&")
        return joined(joinedText(left), joinedText(right));
    if (op == u"=")
        return boolean(equal(left, right));
    if (op == u"<>")
        return boolean(!equal(left, right));
    if (isKeyword(op, u"AND") || isKeyword(op, u"OR")) {
        // A side that is not Boolean makes the result False, even for OR: True OR 1 is False.
        if (left.type != TypeWord::Boolean || right.type != TypeWord::Boolean)
            return boolean(false);
        return boolean(isKeyword(op, u"AND") ? isTrue(left) && isTrue(right) : isTrue(left) || isTrue(right));
    }
    // Order is compared by number whatever the types, so '10' < '9' is False.
    const double l = wy::text::val(left.text);
    const double r = wy::text::val(right.text);
    if (op == u"<")
        return boolean(l < r);
    if (op == u">")
        return boolean(l > r);
    if (op == u"<=")
        return boolean(l <= r);
    // Any operator not handled above ends here as ">=", so a new one needs a branch in Calc as
    // well as a level.
    return boolean(l >= r);
}

} // namespace wy::expressions
