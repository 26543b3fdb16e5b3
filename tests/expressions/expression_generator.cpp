/*
 * Builds random expression texts by recursive descent: next() asks for an expression, which chains
 * operands, and an operand is a literal, a field, a constant, a parenthesis or a call that holds
 * further expressions. Depth grows with each step inward and ends the recursion at MaxDepth. All
 * choices draw on the one random engine, so adding or moving a draw changes every text that
 * follows for a given seed.
 */
#include "expressions/expression_generator.h"

using namespace Qt::StringLiterals;

namespace wy::expressions::testing {
namespace {

// From this depth on, expression() adds no operators and operand() picks only kinds without nested
// expressions.
constexpr int MaxDepth = 6;

const char* const Operators[] = {
    "+", "-", "*", "/", "&", "=", "<>", "<", ">", "<=", ">=", "AND", "OR", "and", "Or", "IS", " AND ", " OR ", " IS "};
struct Function {
    const char* name;
    int arguments; // the usual count
};
// Each entry is equally likely, so a name listed twice, such as STR_ with 3 and 2 arguments, comes
// up twice as often.
const Function Functions[] = {{"DATE", 0},   {"ASCII", 1},     {"STR_", 3},      {"LEFT", 2},   {"RIGHT", 2},
                              {"LEN", 1},    {"SUBSTRING", 3}, {"ROUND", 2},     {"CASE", 3},   {"ASC", 1},
                              {"CHR", 1},    {"STR", 1},       {"CSTR", 1},      {"FORMAT", 2}, {"MID", 3},
                              {"TRIM", 1},   {"VAL", 1},       {"INT", 1},       {"IIF", 3},    {"ISNULL", 1},
                              {"INSTR", 3},  {"INSTRREV", 3},  {"FOO", 1},       {"iif", 3},    {"round", 1},
                              {"Format", 3}, {"Mid", 2},       {"substring", 2}, {"STR_", 2},   {"CONVERT", 2}};
const char* const Constants[] = {"TRUE", "FALSE", "NULL", "true", "null", "False"};
const char* const NotConstants[] = {"abc", "WHEN", "END", "&H1F", "1E5", "TRUE=TRUE"};
const char* const Fields[] = {"期初结余", "本期金额", "用户编号",    "用户名称", "a",   "01", "Flag",
                              "日期",     "n",        "nosuchfield", "",         "a b", "A",  "备注"};
const char* const Words[] = {"WHEN", "THEN", "ELSE",       "END",  "money",  "int", "when",
                             "IF",   ",",    "yyyy-mm-dd", "0.00", "'0.00'", "#",   "%"};
// Characters that mean something to the reader, for mutations.
const char16_t Specials[] = u"'\"[](),+-*/&=<> .0123456789AaNnDdOoRrIiSsEe中\t\r\n";

} // namespace

QString ExpressionGenerator::next()
{
    QString text = expression(0);
    // Mutation comes before the leftover text is added, so that text is never mutated itself.
    if (chance(20))
        text = mutate(text);
    if (chance(10))
        text += blanks() + expression(MaxDepth - 1); // text left after the expression
    return text;
}

// C++ leaves the order of the draws within one "+" chain open, so a seed is sure to repeat its
// texts only with the same build.
QString ExpressionGenerator::expression(int depth)
{
    QString text = operand(depth);
    const int pairs = depth >= MaxDepth ? 0 : below(4);
    for (int i = 0; i < pairs; ++i)
        text += blanks() + QString::fromUtf8(pick(Operators)) + blanks() + operand(depth + 1);
    return text;
}

QString ExpressionGenerator::operand(int depth)
{
    // Kinds 5 and 6 both lead to call(), which makes calls twice as likely as any other kind.
    const int kind = depth >= MaxDepth ? below(4) : below(7);
    switch (kind) {
    case 0: return number();
    case 1: return string();
    case 2: return field();
    case 3:
        // A bare name runs on into an operator unless a blank ends it.
        return QString::fromUtf8(chance(90) ? pick(Constants) : pick(NotConstants)) + (chance(90) ? u" "_s : QString());
    case 4: return u'(' + expression(depth + 1) + (chance(97) ? u")"_s : QString());
    default: return call(depth);
    }
}

QString ExpressionGenerator::call(int depth)
{
    const Function& function = Functions[below(int(std::size(Functions)))];
    const QString name = QString::fromUtf8(function.name);
    // In the remaining tenth of cases CONVERT and CASE fall through to the plain comma-separated
    // form below, which gives them a wrong shape on purpose.
    if (name == u"CONVERT" && chance(90))
        return name + u"(money,"_s + expression(depth + 1) + u')';
    if (name == u"CASE" && chance(90)) {
        return name + u"(WHEN "_s + expression(depth + 1) + u" THEN"_s + (chance(30) ? u","_s : u" "_s)
            + expression(depth + 1) + u" ELSE "_s + expression(depth + 1) + u" END)"_s;
    }
    QString text = name + u'(';
    const int arguments = chance(85) ? function.arguments : below(5);
    for (int i = 0; i < arguments; ++i) {
        // blanks() is often empty, so without the comma two arguments may run together.
        if (i > 0)
            text += chance(90) ? u","_s : blanks();
        text += blanks() + (chance(8) ? QString::fromUtf8(pick(Words)) : expression(depth + 1));
    }
    if (chance(97))
        text += blanks() + u')';
    return text;
}

QString ExpressionGenerator::field()
{
    QString text = u'[' + QString::fromUtf8(pick(Fields));
    if (chance(95))
        text += u']';
    return text;
}

QString ExpressionGenerator::number()
{
    static const char* const forms[] = {"0",  "007", "-1",          "2.5",    "-0.25", "1.2.3", "-",
                                        ".5", "10",  "99999999999", "-32448", "65",    "0.1",   "2147483648"};
    return QString::fromUtf8(pick(forms));
}

QString ExpressionGenerator::string()
{
    static const char* const contents[] = {"",           "abc",  "ABC",  "12abc", "中文", "2024-3-5", "0.00",
                                           "yyyy-mm-dd", "True", "NULL", "it''s", "-1",   "&H10",     "1E400"};
    // The closing quote is the same as the opening one, or is left out in one case of ten.
    const QString quote = chance(90) ? u"'"_s : u"\""_s;
    return quote + QString::fromUtf8(pick(contents)) + (chance(90) ? quote : QString());
}

QString ExpressionGenerator::blanks()
{
    return chance(70) ? QString() : QString(below(3) + 1, u' ');
}

QString ExpressionGenerator::mutate(QString text)
{
    const int edits = below(4) + 1;
    // The test for empty text also protects below(), which would otherwise take a remainder by
    // zero; truncating at 0 can empty the text midway.
    for (int i = 0; i < edits && !text.isEmpty(); ++i) {
        const int at = below(int(text.size()));
        // The 1 taken off leaves out the null character that ends the literal.
        const QChar special(Specials[below(int(std::size(Specials)) - 1)]);
        switch (below(4)) {
        case 0: text.remove(at, 1); break;
        case 1: text.insert(at, special); break;
        case 2: text[at] = special; break;
        default: text.truncate(at); break;
        }
    }
    return text;
}

} // namespace wy::expressions::testing
