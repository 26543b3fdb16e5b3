// The function calls of the translator: the dialect's own functions pass
// through; the others are rewritten into their dialect spelling.
#include "expressions/cast_sql_exp.h"

#include "expressions/expression_reader.h"
#include "platform/text/numbers.h"

using namespace Qt::StringLiterals;

namespace wy::expressions {
namespace {

// Decimals of STR_ beyond a 16-bit count are a fault, as a negative count is.
constexpr double MaxDecimals = 32767;

} // namespace

void CastSqlExp::castCall(const QString& name)
{
    if (isKeyword(name, u"DATE")) {
        rewriteName(name, u"DATE("_s);
    } else if (isKeyword(name, u"ASCII")) {
        rewriteName(name, u"ASC("_s);
        getExp();
    } else if (isKeyword(name, u"STR_")) {
        castStr();
    } else if (isKeyword(name, u"LEFT") || isKeyword(name, u"RIGHT")) {
        getExp();
        requireComma(u"Left 参数不足需要 ，"_s);
        getExp();
    } else if (isKeyword(name, u"LEN")) {
        getExp();
    } else if (isKeyword(name, u"SUBSTRING")) {
        rewriteName(name, u"MID("_s);
        getExp();
        requireComma(u"SUBSTRING 参数不足需要 ，"_s);
        getExp();
        if (in_->readOptional(u','))
            getExp();
    } else if (isKeyword(name, u"CONVERT")) {
        castConvert();
    } else if (isKeyword(name, u"ROUND")) {
        castRound();
    } else if (isKeyword(name, u"CASE")) {
        castCase();
    } else {
        getExp();
        while (in_->readOptional(u','))
            getExp();
    }
    if (!in_->readExpected(u')'))
        ErrorStr = u"函数需要‘)’"_s;
}

// STR_(value, length, decimals) → FORMAT(value,'0.00'): the length is dropped
// and the decimals become the pattern.
void CastSqlExp::castStr()
{
    rewriteName(u"STR_"_s, u"FORMAT("_s);
    getExp();
    requireComma(u"STR 参数不足需要"_s);
    QString decimalsText;
    {
        ExpressionReader::CopyOff dropped(*in_);
        getExp();
        if (in_->readOptional(u','))
            decimalsText = getExp();
    }
    const double decimals = wy::text::roundHalfEven(wy::text::val(decimalsText));
    if (!(decimals >= 0 && decimals <= MaxDecimals))
        throw Failure{};
    in_->write(u"'0."_s + QString(int(decimals), u'0') + u'\'');
}

// CONVERT(money, value) → VAL(value): only the conversion to a number exists.
void CastSqlExp::castConvert()
{
    rewriteName(u"CONVERT"_s, u"VAL("_s);
    {
        ExpressionReader::CopyOff dropped(*in_);
        in_->skipBlanks();
        if (!isKeyword(in_->readUntil(u", "), u"money"))
            ErrorStr = u"CONVERT 不是转换成数字"_s;
        if (!in_->readExpected(u','))
            ErrorStr = u"CONVERT 参数不足需要表达式。"_s;
    }
    getExp();
}

// ROUND(value, decimals) stays a rounding to that many decimals (the dialect's
// Round); arguments after the decimals are dropped.
void CastSqlExp::castRound()
{
    rewriteName(u"ROUND"_s, u"ROUND("_s);
    getExp();
    if (!in_->readOptional(u','))
        return;
    getExp();
    ExpressionReader::CopyOff dropped(*in_);
    while (in_->readOptional(u','))
        getExp();
}

// CASE(WHEN c THEN a ELSE b END) → IIF(c ,a ,b ).
void CastSqlExp::castCase()
{
    rewriteName(u"CASE"_s, u"IIF("_s);
    caseKeyword(u"WHEN"_s, u"CASE 语句丢失WHEN关键字"_s);
    getExp();
    in_->write(u","_s);
    caseKeyword(u"THEN"_s, u"CASE 语句丢失THEN关键字"_s);
    getExp();
    in_->write(u","_s);
    caseKeyword(u"ELSE"_s, u"CASE 语句丢失ELSE关键字"_s);
    getExp();
    ExpressionReader::CopyOff dropped(*in_);
    in_->skipBlanks();
    if (!isKeyword(in_->readUntil(u", )"), u"END"))
        ErrorStr = u"CASE 语句丢失END关键字"_s;
}

// A keyword of CASE with the blanks around it and one comma after it: dropped.
void CastSqlExp::caseKeyword(const QString& keyword, const QString& message)
{
    ExpressionReader::CopyOff dropped(*in_);
    in_->skipBlanks();
    if (!isKeyword(in_->readUntil(u", "), keyword))
        ErrorStr = message;
    const QString c = in_->NextChar();
    if (c != u",")
        in_->PushBack(c);
    in_->skipBlanks();
}

} // namespace wy::expressions
