// The function library of the expression evaluator.
#include "expressions/comp_str.h"

#include "expressions/evaluation_failure.h"
#include "expressions/expression_reader.h"
#include "platform/text/blanks.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/text/format.h"
#include "platform/text/gbk.h"
#include "platform/text/numbers.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace wy::expressions {
namespace {

// Counts are numeric values rounded half-even to a 32-bit whole number.
int count(const ExpressionValue& value)
{
    // The range is tested before the cast, since casting a double that does not fit an int is
    // undefined. The negated form also turns away NaN, for which both comparisons are false. A
    // value of 2.5 gives 2 and 3.5 gives 4.
    const double rounded = wy::text::roundHalfEven(wy::text::val(value.text));
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw EvaluationFailure::overflow();
    return int(rounded);
}

int asc(const QString& text)
{
    if (text.isEmpty())
        throw EvaluationFailure::invalidArgument();
    return wy::text::gbkCode(text);
}

QString chr(int code)
{
    // An empty answer from gbkChar means there is no character for the code, so the function never
    // returns empty text.
    const QString c = wy::text::gbkChar(code);
    if (c.isEmpty())
        throw EvaluationFailure::invalidArgument();
    return c;
}

QString left(const QString& text, int n)
{
    // QString::left would take a negative count as the whole text, hence the check. A count beyond
    // the length gives the whole text.
    if (n < 0)
        throw EvaluationFailure::invalidArgument();
    return text.left(n);
}

QString right(const QString& text, int n)
{
    if (n < 0)
        throw EvaluationFailure::invalidArgument();
    return text.right(n);
}

QString mid(const QString& text, int start, std::optional<int> length)
{
    if (start < 1 || (length && *length < 0))
        throw EvaluationFailure::invalidArgument();
    // Positions count from 1 here and from 0 in QString, where a length of -1 means up to the end.
    // Start 2 and length 3 on "abcdef" become mid(1, 3), "bcd".
    return text.mid(start - 1, length.value_or(-1));
}

QString integerPart(const QString& text)
{
    const std::optional<double> number = wy::text::numberFromText(text);
    if (!number)
        throw EvaluationFailure::typeMismatch();
    // Floor rounds towards minus infinity, so -2.5 gives -3, not -2.
    const double floored = std::floor(*number);
    if (!std::isfinite(floored))
        throw EvaluationFailure::overflow();
    return wy::text::numberText(floored);
}

int inStr(int start, const QString& text, const QString& sought)
{
    if (start < 1)
        throw EvaluationFailure::invalidArgument();
    if (text.isEmpty() || start > text.size())
        return 0;
    // indexOf gives -1 when nothing is found, which the added 1 turns into 0. The position counts
    // from the front of the text, not from start: "ab" sought in "abcab" from 3 is found at 4.
    return int(text.indexOf(sought, start - 1)) + 1;
}

// The last occurrence lying wholly within the first `start` characters
// (-1: the whole text).
int inStrRev(const QString& text, const QString& sought, int start)
{
    if (start == 0 || start < -1)
        throw EvaluationFailure::invalidArgument();
    // Cutting the text first keeps a match from reaching past start. For "ab" in "abcab", start 4
    // searches "abca" and gives 1, while -1 searches it all and gives 4.
    const QString searched = start == -1 ? text : text.left(start);
    if (sought.isEmpty())
        return int(searched.size());
    return int(searched.lastIndexOf(sought)) + 1;
}

// Format's first day of the week: a number from 0 to 7.
int firstDayOfWeek(const QString& text)
{
    const std::optional<double> day = wy::text::numberFromText(text);
    if (!day)
        throw EvaluationFailure::typeMismatch();
    // Rounding comes before the range check, so 7.4 passes as 7 and 7.5 fails as 8.
    const double rounded = wy::text::roundHalfEven(*day);
    if (rounded < 0 || rounded > 7)
        throw EvaluationFailure::invalidArgument();
    return int(rounded);
}

// A function given Null gives Null, as the operators do, never a result
// made from the text "NULL". Its arguments are still read.
bool anyNull(std::initializer_list<const ExpressionValue*> values)
{
    return std::any_of(values.begin(), values.end(),
                       [](const ExpressionValue* v) { return v->type == TypeWord::Null; });
}

const ExpressionValue NullValue{u"NULL"_s, TypeWord::Null};

} // namespace

// Blanks, then the comma before the next argument. When another character
// stands there it is consumed and stands for the argument.
CompStr::Argument CompStr::argumentAfterComma(const QString& message)
{
    in_->skipBlanks();
    const QString c = in_->NextChar();
    if (c == u",")
        return {getExp(), false};
    // Evaluation goes on with the consumed character as a String value. If that character was the
    // call's own ")", the closing check in ReadFunction looks at what comes after it.
    ErrorStr = message;
    return {{c, TypeWord::String}, true};
}

ExpressionValue CompStr::ReadFunction(const QString& name)
{
    // readConstantOrCall has already consumed the "(". The ")" is checked here for all functions,
    // so a branch of callFunction should stop before it.
    const ExpressionValue result = callFunction(name);
    if (!in_->readExpected(u')'))
        ErrorStr = u"需要 )"_s;
    return result;
}

ExpressionValue CompStr::callFunction(const QString& name)
{
    const auto is = [&](QStringView word) { return isKeyword(name, word); };
    if (is(u"DATE"))
        return produce(wy::text::dateText(wy::text::Clock::today()), TypeWord::String);
    // The type decides, not the text, so ISNULL('NULL') is False.
    if (is(u"ISNULL"))
        return produce(getExp().type == TypeWord::Null ? u"True"_s : u"False"_s, TypeWord::Boolean);
    if (is(u"ASC") || is(u"CHR") || is(u"STR") || is(u"CSTR") || is(u"VAL") || is(u"LEN") || is(u"TRIM") || is(u"INT"))
        return callOfOneArgument(name);
    if (is(u"FORMAT")) {
        const ExpressionValue value = getExp();
        const Argument pattern = argumentAfterComma(u"Format 参数不足需要 ，"_s);
        // The first day is converted before the Null test, so a bad one fails even when the value
        // is Null. Without this argument it is 1.
        const int firstDay = in_->readOptional(u',') ? firstDayOfWeek(getExp().text) : 1;
        if (anyNull({&value}))
            return produce(NullValue);
        if (pattern.value.text.size() > wy::text::MaxPatternLength)
            throw EvaluationFailure::invalidArgument();
        return produce(wy::text::format(wy::text::Value(value.text), pattern.value.text, firstDay).toText(),
                       TypeWord::String);
    }
    if (is(u"IIF")) {
        // Both branches are evaluated whatever the condition says, because the reader has to get
        // past them. A conversion that fails in the branch not chosen therefore still ends the
        // evaluation.
        const ExpressionValue condition = getExp();
        const Argument whenTrue = argumentAfterComma(u"IIF 参数不足需要 ，"_s);
        const Argument whenFalse = argumentAfterComma(u"IIF 参数不足需要 ，"_s);
        if (whenFalse.commaMissing)
            return produce(QString(), TypeWord::String);
        // Any condition whose text is not TRUE, Null included, takes the second branch. Passing
        // the choice through produce sets typeWord_ again, which the second branch set last:
        // IIF(True, NULL, 1) must leave it Null, not Number.
        return produce(isKeyword(condition.text, u"TRUE") ? whenTrue.value : whenFalse.value);
    }
    if (is(u"LEFT") || is(u"RIGHT") || is(u"MID") || is(u"INSTR") || is(u"INSTRREV"))
        return callOnText(name);
    // An unknown function reads no arguments; the closing check follows.
    return unchangedType(QString());
}

// Asc, Chr, Str, CStr, Val, Len, Trim and Int.
ExpressionValue CompStr::callOfOneArgument(const QString& name)
{
    const auto is = [&](QStringView word) { return isKeyword(name, word); };
    // The argument is read and tested for Null once for all these functions.
    const ExpressionValue value = getExp();
    if (anyNull({&value}))
        return produce(NullValue);
    if (is(u"ASC"))
        return produce(QString::number(asc(value.text)), TypeWord::Number);
    if (is(u"CHR"))
        return produce(chr(count(value)), TypeWord::String);
    // STR and VAL keep the text and change the type alone, which decides what "+" does: STR(5)+1
    // joins to "51", VAL('5')+1 adds to 6.
    if (is(u"STR") || is(u"CSTR"))
        return produce(value.text, TypeWord::String);
    if (is(u"VAL"))
        return produce(value.text, TypeWord::Number);
    // The length counts UTF-16 units, not GBK bytes, so a common Chinese character counts as 1.
    if (is(u"LEN"))
        return produce(QString::number(value.text.size()), TypeWord::Number);
    if (is(u"TRIM"))
        return produce(wy::text::trimBlanks(value.text), TypeWord::String);
    // Whatever name is left is taken as INT, so a name added to the list in callFunction needs its
    // own branch above this line.
    return produce(integerPart(value.text), TypeWord::Number);
}

// Left, Right, Mid, InStr and InStrRev.
ExpressionValue CompStr::callOnText(const QString& name)
{
    const auto is = [&](QStringView word) { return isKeyword(name, word); };
    if (is(u"LEFT") || is(u"RIGHT")) {
        const ExpressionValue text = getExp();
        const Argument n = argumentAfterComma(u"Left 参数不足需要 ，"_s);
        if (n.commaMissing)
            return produce(QString(), TypeWord::String);
        // The Null test comes before count, so a Null text gives Null even when the number would
        // overflow or be negative.
        if (anyNull({&text}))
            return produce(NullValue);
        return produce(is(u"LEFT") ? left(text.text, count(n.value)) : right(text.text, count(n.value)),
                       TypeWord::String);
    }
    if (is(u"MID")) {
        const ExpressionValue text = getExp();
        const Argument start = argumentAfterComma(u"Mid 参数不足需要 ，"_s);
        std::optional<int> length;
        if (in_->readOptional(u','))
            length = count(getExp());
        if (anyNull({&text}))
            return produce(NullValue);
        return produce(mid(text.text, count(start.value), length), TypeWord::String);
    }
    if (is(u"INSTR")) {
        // The start position comes first and cannot be left out: INSTR(1,'abc','b') gives 2.
        const ExpressionValue start = getExp();
        const Argument text = argumentAfterComma(u"instr 参数不足需要 ，"_s);
        const Argument sought = argumentAfterComma(u"instr 参数不足需要Str2"_s);
        if (sought.commaMissing)
            return produce(QString(), TypeWord::Number);
        if (anyNull({&text.value, &sought.value}))
            return produce(NullValue);
        return produce(QString::number(inStr(count(start), text.value.text, sought.value.text)), TypeWord::Number);
    }
    if (is(u"INSTRREV")) {
        // The order differs from INSTR: the text, the sought text, then the start, which must be
        // written too, with -1 for the whole text.
        const ExpressionValue text = getExp();
        const Argument sought = argumentAfterComma(u"InstrRev 参数不足需要 ，"_s);
        const Argument start = argumentAfterComma(u"instr 参数不足需要Str2"_s);
        if (start.commaMissing)
            return produce(QString(), TypeWord::Number);
        if (anyNull({&text, &sought.value}))
            return produce(NullValue);
        return produce(QString::number(inStrRev(text.text, sought.value.text, count(start.value))), TypeWord::Number);
    }
    return unchangedType(QString());
}

} // namespace wy::expressions
