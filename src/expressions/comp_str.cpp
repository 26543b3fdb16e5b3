/*
 * Evaluates an expression text by recursive descent, working out each value as it reads and
 * building no tree. getExp reads an operand and an operator and hands them to combine, which
 * applies operators by level and reads further operands through ReadOperand. Brackets and function
 * arguments come back into getExp, so they share one reader, in_, and one nesting count, depth_.
 * produce records the type of each result in typeWord_, which outlives the call and answers
 * lastWasNull. Faults of form go to ErrorStr and reading goes on, while EvaluationFailure leaves
 * by exception.
 */
#include "expressions/comp_str.h"

#include "expressions/comp_str_operators.h"
#include "expressions/evaluation_failure.h"
#include "expressions/expression_reader.h"
#include "expressions/row_source.h"

using namespace Qt::StringLiterals;

namespace wy::expressions {
namespace {

// Deeper nesting than any print style writes; beyond it the evaluation fails
// rather than risking the stack.
constexpr int MaxEvalNesting = 200;

// A type not listed here counts as text, so "+" joins such a field and "=" never finds it equal to
// a number.
TypeWord typeOfField(wy::db::AdoType type)
{
    switch (type) {
    case wy::db::AdoType::SmallInt:
    case wy::db::AdoType::Integer:
    case wy::db::AdoType::Single:
    case wy::db::AdoType::Double:
    case wy::db::AdoType::Currency: return TypeWord::Number;
    case wy::db::AdoType::Boolean: return TypeWord::Boolean;
    default: return TypeWord::String;
    }
}

} // namespace

QString CompStr::GetExp(QString& Str1)
{
    ExpressionReader reader(Str1, ExpressionDialect::Evaluator);
    in_ = &reader;
    // Reset for each call, because an EvaluationFailure skips the lines after getExp.
    depth_ = 0;
    const ExpressionValue value = getExp();
    in_ = nullptr;
    Str1 = reader.rest();
    return value.text;
}

ExpressionValue CompStr::produce(QString text, TypeWord type)
{
    typeWord_ = type;
    return {std::move(text), type};
}

ExpressionValue CompStr::getExp()
{
    ++depth_;
    // The destructor lowers the count on a throw as well as on a return. Level 200 still runs;
    // level 201 fails.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    if (depth_ > MaxEvalNesting)
        throw EvaluationFailure::tooDeep();
    const ExpressionValue first = ReadOperand();
    QString op = in_->ReadOperator();
    return combine(first, op, 1);
}

// Applies op and the operators after it while they bind at least as tightly as
// minLevel; op is left holding the first operator that binds more loosely.
ExpressionValue CompStr::combine(ExpressionValue left, QString& op, int minLevel)
{
    while (!op.isEmpty() && operatorLevel(op) >= minLevel) {
        const QString current = op;
        const int level = operatorLevel(current);
        ExpressionValue right = ReadOperand();
        op = in_->ReadOperator();
        // A tighter operator takes the right operand first. In 1+2*3 the "*" (level 6) follows "+"
        // (level 5), so right becomes 6 and left 7. In 10-4-3 the levels are equal, so 10-4 is
        // done first and the loop goes on with 6-3.
        while (!op.isEmpty() && operatorLevel(op) > level)
            right = combine(right, op, level + 1);
        left = produce(Calc(left, current, right, arithmetic));
    }
    return left;
}

ExpressionValue CompStr::ReadOperand()
{
    in_->skipBlanks();
    const QString c = in_->NextChar();
    if (c == u"'" || c == u"\"")
        return produce(in_->ReadString(), TypeWord::String);
    if (c == u"(") {
        const ExpressionValue value = getExp();
        if (!in_->readExpected(u')'))
            ErrorStr = u"需要 )"_s;
        return value;
    }
    if (c == u"-" || isDigit(c))
        return produce(c + in_->ReadNumber(), TypeWord::Number);
    if (c == u"[")
        return ReadField();
    // The character belongs to the word, so it goes back for readUntil to read the name whole.
    in_->PushBack(c);
    return readConstantOrCall();
}

ExpressionValue CompStr::ReadField()
{
    const QString name = in_->ReadName();
    if (!in_->readExpected(u']'))
        ErrorStr = u"需要 ]"_s;
    if (name.isEmpty())
        return unchangedType(QString());
    return GetFieldValue(name);
}

ExpressionValue CompStr::readConstantOrCall()
{
    const QString name = in_->readUntil(u"( ,)");
    const QString terminator = in_->NextChar();
    if (terminator == u"(")
        return ReadFunction(name);
    // A "," or ")" after a constant belongs to the caller, which still has to find it.
    in_->PushBack(terminator);
    const QString value = constantValue(name);
    if (value.isEmpty()) {
        ErrorStr = u"常量不存在！"_s;
        return unchangedType(QString());
    }
    return produce(value, value == u"NULL" ? TypeWord::Null : TypeWord::Boolean);
}

ExpressionValue CompStr::GetFieldValue(const QString& name)
{
    QString error;
    std::optional<RowField> field;
    if (rs)
        field = rs->field(name, error);
    else
        error = u"对象变量或 With 块变量未设置"_s;
    // A field that cannot be read leaves a fault and counts as Null; a field that holds Null gives
    // the same value without a fault.
    if (!field) {
        ErrorStr = u"读取字段失败！\r\n"_s + error;
        return produce(u"NULL"_s, TypeWord::Null);
    }
    if (field->value.isNull())
        return produce(u"NULL"_s, TypeWord::Null);
    return produce(field->value.toText(), typeOfField(field->type));
}

} // namespace wy::expressions
