/*
 * Checks how CastSqlExp rewrites an expression from one SQL dialect into another. Most cases are
 * rows of tables that run through one parameterized test, with a new translator for each row.
 * GetExp takes the text by reference and removes what it reads, appends the translation to NewStr
 * and leaves a fault message in ErrorStr. The single tests at the end look at what the tables
 * cannot show: what a translator keeps from one call to the next, the value GetExp returns, and
 * the limit on nesting.
 */
#include "expressions/cast_sql_exp.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::expressions;

namespace {

// One row of the tables, in UTF-8. An empty error means that no fault is expected; where there is
// one, translated holds the output as it stands after the fault, which is checked too.
struct TranslationCase {
    const char* expression;
    const char* translated;
    const char* error;
    const char* rest; // what GetExp leaves unread
};

// gtest finds this through the argument's type, so it has to stay in the same namespace as
// TranslationCase. Without it a failing case would be shown as raw bytes instead of its
// expression.
void PrintTo(const TranslationCase& c, std::ostream* os)
{
    *os << c.expression;
}

class CastSqlExpTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(CastSqlExpTest, Translates)
{
    const TranslationCase& c = GetParam();
    CastSqlExp cast;
    // GetExp shortens its argument, so it needs a variable of its own; what is left in it is
    // compared with rest at the end.
    QString text = QString::fromUtf8(c.expression);
    cast.GetExp(text);
    EXPECT_EQ(cast.NewStr, QString::fromUtf8(c.translated));
    EXPECT_EQ(cast.ErrorStr, QString::fromUtf8(c.error));
    EXPECT_EQ(text, QString::fromUtf8(c.rest));
}

// Spaces and the letter case of operators and functions come through unchanged. A text literal
// without its closing quote is accepted up to the end of the input and is no fault.
INSTANTIATE_TEST_SUITE_P(
    CopiedAsWritten, CastSqlExpTest,
    ::testing::Values(TranslationCase{"[期初结余]+[本期金额]", "[期初结余]+[本期金额]", "", ""},
                      TranslationCase{"  [a] * 1.5 - -2 ", "  [a] * 1.5 - -2 ", "", ""},
                      TranslationCase{"[a]>=1 AND [b]<>'x' or [c]<=2", "[a]>=1 AND [b]<>'x' or [c]<=2", "", ""},
                      TranslationCase{"[a] IS NULL", "[a] IS NULL", "", ""}, TranslationCase{"TRUE", "TRUE", "", ""},
                      TranslationCase{"null", "null", "", ""}, TranslationCase{"(1+2)*3", "(1+2)*3", "", ""},
                      TranslationCase{"IIF([a]>0,[a],0)", "IIF([a]>0,[a],0)", "", ""},
                      TranslationCase{"ISNULL([a])", "ISNULL([a])", "", ""},
                      TranslationCase{"iif( [a] , 1 ,2 )", "iif( [a] , 1 ,2 )", "", ""},
                      TranslationCase{"LEFT([a],2)&right([b] ,3)", "LEFT([a],2)&right([b] ,3)", "", ""},
                      TranslationCase{"LEN([a])", "LEN([a])", "", ""},
                      TranslationCase{"'unterminated", "'unterminated", "", ""}));

// Renamed functions come out in capitals however they were written. STR_ loses its width, and its
// decimals become zeros after the point: 2 and 2.5 both give '0.00', while none or a text gives
// '0.'. CONVERT loses its type and the comma after it. In CASE the words THEN and ELSE turn into
// the commas of IIF and END is dropped, but the spaces before them stay, hence "IIF([a]>0 ,[a] ,0
// )"; a comma written after a keyword is swallowed.
INSTANTIATE_TEST_SUITE_P(
    Rewritten, CastSqlExpTest,
    ::testing::Values(TranslationCase{"SUBSTRING([用户编号],1,4)", "MID([用户编号],1,4)", "", ""},
                      TranslationCase{"substring([a],2)", "MID([a],2)", "", ""},
                      TranslationCase{"ASCII([a])", "ASC([a])", "", ""},
                      TranslationCase{"STR_([a],10,2)", "FORMAT([a],'0.00')", "", ""},
                      TranslationCase{"STR_([a],10)", "FORMAT([a],'0.')", "", ""},
                      TranslationCase{"STR_([a], 10, 2.5)", "FORMAT([a],'0.00')", "", ""},
                      TranslationCase{"STR_([a],10,'x')", "FORMAT([a],'0.')", "", ""},
                      TranslationCase{"CONVERT(money,[单价1])*[数量]", "VAL([单价1])*[数量]", "", ""},
                      TranslationCase{"convert( MONEY , [a])", "VAL( [a])", "", ""},
                      TranslationCase{"CASE(WHEN [a]>0 THEN [a] ELSE 0 END)", "IIF([a]>0 ,[a] ,0 )", "", ""},
                      TranslationCase{"CASE(WHEN,[a]>0 THEN,1 ELSE,0 END)", "IIF([a]>0 ,1 ,0 )", "", ""},
                      TranslationCase{"date()", "DATE()", "", ""}, TranslationCase{"DATE()", "DATE()", "", ""}));

// ROUND keeps its decimals: the database's Round rounds half-even to them.
INSTANTIATE_TEST_SUITE_P(
    Round, CastSqlExpTest,
    ::testing::Values(TranslationCase{"ROUND([a],2)", "ROUND([a],2)", "", ""},
                      TranslationCase{"round([a]*[b], 2)", "ROUND([a]*[b], 2)", "", ""},
                      TranslationCase{"ROUND([a])", "ROUND([a])", "", ""},
                      TranslationCase{"ROUND([a],2,1)", "ROUND([a],2)", "", ""},
                      TranslationCase{"ROUND([a],2,STR_([b],1,2))", "ROUND([a],2)", "", ""},
                      TranslationCase{"ROUND([a],STR_([b],1,2))", "ROUND([a],FORMAT([b],'0.00'))", "", ""},
                      TranslationCase{"STR_([a],ROUND([b],1),SUBSTRING([c],1))", "FORMAT([a],'0.')", "", ""},
                      TranslationCase{"STR_([a],1,ROUND(3,1))", "FORMAT([a],'0.')", "", ""}));

// A fault does not always end the reading. CONVERT(int,[a]) is still translated whole with its
// message set, and CASE(IF ...) still gives a complete IIF, whereas STR_ with -1 decimals stops at
// once and leaves the ")" unread. Callers therefore have to look at ErrorStr: neither complete
// output nor an empty rest proves success.
INSTANTIATE_TEST_SUITE_P(
    Faults, CastSqlExpTest,
    ::testing::Values(
        TranslationCase{"", "", "常量不存在！", ""}, TranslationCase{"abc", "abc", "常量不存在！", ""},
        TranslationCase{"STR_([a],10,-1)", "FORMAT([a],", "表达式错误！", ")"},
        TranslationCase{"CONVERT(int,[a])", "VAL([a])", "CONVERT 不是转换成数字", ""},
        TranslationCase{"CONVERT(money [a])", "VAL(a])", "常量不存在！", ""},
        TranslationCase{"DATE(1)", "DATE(1", "函数需要‘)’", ")"},
        TranslationCase{"LEFT([a])", "LEFT([a])", "函数需要‘)’", ""},
        TranslationCase{"(1+2", "(1+2", "表达式需要‘)’", ""}, TranslationCase{"[a b]", "[a b", "需要 ]", "]"},
        TranslationCase{"FOO()", "FOO()", "常量不存在！", ""},
        TranslationCase{"SUBSTRING([a])", "MID([a])", "函数需要‘)’", ""},
        TranslationCase{"STR_([a])", "FORMAT([a])'0.'", "函数需要‘)’", ""},
        TranslationCase{"CASE(WHEN [a] ELSE 1 END)", "IIF([a] ,1 ,", "函数需要‘)’", ""},
        TranslationCase{"CASE(IF [a] THEN 1 ELSE 0 END)", "IIF([a] ,1 ,0 )", "CASE 语句丢失WHEN关键字", ""},
        TranslationCase{"CASE(WHEN [a] THEN 1 ELSE 0)", "IIF([a] ,1 ,0)", "CASE 语句丢失END关键字", ""},
        TranslationCase{"CASE(WHEN [a] THEN 1 ELSE 0 FIN)", "IIF([a] ,1 ,0 )", "CASE 语句丢失END关键字", ""}));

// Reading stops where no operator follows; what is left is no fault.
INSTANTIATE_TEST_SUITE_P(
    LeftoverText, CastSqlExpTest,
    ::testing::Values(TranslationCase{"'it''s'", "'it'", "", "'s'"}, TranslationCase{"[a] ANY", "[a] ", "", "ANY"},
                      TranslationCase{"[a] ORDER", "[a] ORDER", "常量不存在！", ""},
                      TranslationCase{"1 2", "1 ", "", "2"}, TranslationCase{"-[a]", "-", "", "[a]"},
                      TranslationCase{"[a] O", "[a] ", "", "O"}, TranslationCase{"[a] AN", "[a] ", "", "AN"},
                      TranslationCase{"[a] ANDx", "[a] ANDx", "常量不存在！", ""},
                      TranslationCase{"1)", "1", "", ")"}));

TEST(CastSqlExp, AppendsToWhatNewStrHolds)
{
    CastSqlExp cast;
    QString first = u"[a]"_s;
    QString second = u"SUBSTRING([b],1,2)"_s;
    cast.GetExp(first);
    // GetExp adds to the end of NewStr and never empties it, so a caller can put its own text
    // between two expressions and build a column list in one string.
    cast.NewStr += u" AS x, "_s;
    cast.GetExp(second);
    EXPECT_EQ(cast.NewStr, u"[a] AS x, MID([b],1,2)"_s);
}

TEST(CastSqlExp, KeepsTheLastFaultUntilTheCallerClearsIt)
{
    CastSqlExp cast;
    QString bad = u"abc"_s;
    cast.GetExp(bad);
    QString good = u"[a]"_s;
    // A call that succeeds does not reset ErrorStr. Whoever reuses a translator has to clear it
    // first, or an old fault looks like one of the new expression.
    cast.GetExp(good);
    EXPECT_EQ(cast.ErrorStr, u"常量不存在！"_s);
}

TEST(CastSqlExp, CopiesAgainAfterAFailureInADroppedPart)
{
    CastSqlExp cast;
    // STR_ reads its width but does not write it out, and the fault, the -1, lies inside that
    // dropped width. The outer call must still be closed: the result is FORMAT([a],'0.'), without
    // the two decimals asked for.
    QString text = u"STR_([a],STR_([b],1,-1),2)"_s;
    cast.GetExp(text);
    EXPECT_EQ(cast.ErrorStr, u"表达式错误！"_s);
    EXPECT_EQ(cast.NewStr, u"FORMAT([a],'0.')"_s);

    // Only the two strings are cleared, the translator is the same one. If the failure had left
    // copying switched off, "[x]+1" would be read but NewStr would stay empty.
    cast.ErrorStr.clear();
    cast.NewStr.clear();
    text = u"[x]+1"_s;
    cast.GetExp(text);
    EXPECT_EQ(cast.NewStr, u"[x]+1"_s);
}

// Only a constant has a value text: the sign stays with the number, quotes and brackets are
// removed, and true becomes "True". A field or a function gives an empty string. Nothing is
// calculated, so "(7)*2" returns 7 and not 14.
TEST(CastSqlExp, ReturnsTheValueTextOfTheFirstOperand)
{
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {{"-12.5+[a]", "-12.5"}, {"'abc'&[a]", "abc"}, {"(7)*2", "7"},
                 {"[a]+1", ""},          {"true", "True"},     {"LEFT([a],1)", ""}};
    for (const auto& c : cases) {
        CastSqlExp cast;
        QString text = QString::fromUtf8(c.expression);
        EXPECT_EQ(cast.GetExp(text), QString::fromUtf8(c.value)) << c.expression;
    }
}

TEST(CastSqlExp, DeepNestingIsAFaultNotACrash)
{
    CastSqlExp cast;
    // 100000 open brackets would exhaust the stack of a reader that calls itself for each level
    // without a limit. The depth has to be cut off with an ordinary fault, the missing bracket,
    // and part of the text stays unread.
    QString text = QString(100000, u'(') + u'1' + QString(100000, u')');
    cast.GetExp(text);
    EXPECT_EQ(cast.ErrorStr, u"表达式需要‘)’"_s);
    EXPECT_FALSE(text.isEmpty());

    // The limit must leave room for real expressions: 50 levels pass and are copied unchanged. A
    // new translator is used because the first one still holds its fault.
    CastSqlExp shallow;
    QString fifty = QString(50, u'(') + u'1' + QString(50, u')');
    shallow.GetExp(fifty);
    EXPECT_EQ(shallow.ErrorStr, QString());
    EXPECT_EQ(shallow.NewStr, QString(50, u'(') + u'1' + QString(50, u')'));
}

} // namespace
