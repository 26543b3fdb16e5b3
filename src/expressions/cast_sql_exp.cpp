#include "expressions/cast_sql_exp.h"

#include "expressions/expression_reader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::expressions {
namespace {

// Deeper nesting than any operator writes; beyond it the expression is a fault
// rather than a risk to the stack.
constexpr int MaxNesting = 200;

// A function's name as the database reads one: letters, digits and "_".
// Anything else in it ("ABS[", a quote, a control character) the database
// would read as another part of the statement.
bool isFunctionName(const QString& name)
{
    return !name.isEmpty()
        && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

// The name as the operator can read it in a message: control characters as "?".
QString shownName(QString name)
{
    for (QChar& c : name)
        if (!c.isPrint())
            c = u'?';
    return name;
}

} // namespace

QString CastSqlExp::GetExp(QString& Str1)
{
    ExpressionReader reader(Str1, ExpressionDialect::Translator, &NewStr);
    in_ = &reader;
    depth_ = 0;
    const QString value = getExp();
    in_ = nullptr;
    Str1 = reader.rest();
    return value;
}

QString CastSqlExp::getExp()
{
    ++depth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    try {
        if (depth_ > MaxNesting)
            throw Failure{};
        const QString first = ReadOperand();
        for (QString op = in_->ReadOperator(); !op.isEmpty(); op = in_->ReadOperator()) {
            if (op == u"-")
                separateSigns();
            ReadOperand();
        }
        return first;
    } catch (const Failure& failure) {
        ErrorStr = failure.message.isEmpty() ? u"表达式错误！"_s : failure.message;
        return QString();
    }
}

QString CastSqlExp::ReadOperand()
{
    in_->skipBlanks();
    const QString c = in_->NextChar();
    if (c == u"'")
        return in_->ReadString();
    if (c == u"(") {
        const QString value = getExp();
        if (!in_->readExpected(u')'))
            ErrorStr = u"表达式需要‘)’"_s;
        return value;
    }
    if (c == u"-" || isDigit(c)) {
        if (c == u"-")
            separateSigns();
        return c + in_->ReadNumber();
    }
    if (c == u"[") {
        ReadField();
        return QString();
    }
    in_->PushBack(c);
    return CastFunction();
}

void CastSqlExp::ReadField()
{
    in_->ReadName();
    if (!in_->readExpected(u']'))
        ErrorStr = u"需要 ]"_s;
}

// A bare word is a constant; a word followed by "(" is a function call.
QString CastSqlExp::CastFunction()
{
    const QString name = in_->readUntil(u"( ,)");
    const QString terminator = in_->NextChar();
    if (terminator == u"(") {
        if (!isFunctionName(name))
            throw Failure{u"函数名“%1”无效！"_s.arg(shownName(name))};
        castCall(name);
        return QString();
    }
    in_->PushBack(terminator);
    const QString value = constantValue(name);
    if (value.isEmpty())
        ErrorStr = u"常量不存在！"_s;
    return value;
}

// "5--3" subtracts minus three; SQL may read two minus signs that touch as
// the start of a comment, so a blank goes between them.
void CastSqlExp::separateSigns()
{
    if (NewStr.endsWith(u"--")) {
        in_->unwrite(1);
        in_->write(u" -"_s);
    }
}

void CastSqlExp::rewriteName(const QString& typed, const QString& written)
{
    in_->unwrite(typed.size() + 1);
    in_->write(written);
}

void CastSqlExp::requireComma(const QString& message)
{
    if (!in_->readExpected(u','))
        ErrorStr = message;
}

} // namespace wy::expressions
