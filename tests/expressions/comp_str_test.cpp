/*
 * Checks the expression evaluator CompStr against a small table of bill rows. Most checks are
 * table-driven: an EvaluationCase names a row and an expression, and one parameterised test
 * compares the returned text, ErrorStr and the part of the expression left unread. GetExp changes
 * the text it is given, cutting off what it has read, so a text has to be built again before it is
 * evaluated again. The plain tests at the end cover what a single case cannot show: thrown
 * EvaluationFailure, limits on length and nesting, the two arithmetic rules, and state that one
 * CompStr carries from call to call.
 */
#include "expressions/comp_str.h"

#include "expressions/bill_columns.h"
#include "expressions/evaluation_failure.h"
#include "expressions/test_table.h"
#include "platform/text/clock.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::expressions;
using wy::db::AdoType;
using wy::expressions::testing::billColumns;
using wy::expressions::testing::TestTable;
using wy::text::Currency;
using wy::text::Value;

namespace {

// Filled and Empty are row positions handed to moveTo(), so they must follow the order of the rows
// in billRows().
constexpr int Filled = 0; // the row with values
constexpr int Empty = 1;  // the row of Nulls

// Each row lists its values in the column order of billColumns(). The second row still has 本期金额
// (150.5) and 用户编号 (0102), so that one expression can mix a Null with a value: [期初结余]+[本期金额] is
// 100+50.5=150.5 on the first row and NULL on the second.
TestTable billRows()
{
    const Value null = Value::null();
    return TestTable(
        billColumns(),
        {{Value(Currency::fromInteger(100)), Value(*Currency::parse(u"50.5"_s)), Value(u"0101"_s), Value(u"张三"_s),
          Value(2.5), Value(*Currency::parse(u"12.3"_s)), Value(true), Value(QDateTime(QDate(2024, 3, 5), QTime(0, 0))),
          Value(7)},
         {null, Value(*Currency::parse(u"150.5"_s)), Value(u"0102"_s), null, null, null, null, null, null}});
}

struct EvaluationCase {
    int row;
    const char* expression;
    const char* result;
    // When a case leaves out error and rest, it demands that no fault is reported and that the
    // text is read to its end, so even the shortest case checks all three outcomes.
    const char* error = "";
    const char* rest = "";
};

// GoogleTest finds this function by argument-dependent lookup when it describes a case; without it
// the struct would be printed as raw bytes.
void PrintTo(const EvaluationCase& c, std::ostream* os)
{
    *os << c.expression << " (row " << c.row << ")";
}

class CompStrTest : public ::testing::TestWithParam<EvaluationCase> {
protected:
    // DATE() follows this clock. The 10:30 matters: [日期]=DATE() is expected to be True while the
    // field holds midnight, so DATE() must not carry the time of day.
    void SetUp() override { wy::text::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 30))); }
    // The fixed time is set through a static call and belongs to no test object, so if it were
    // left in place it would reach tests that run later in the same process.
    void TearDown() override { wy::text::Clock::reset(); }
};

// A new table and a new CompStr for each case keep a fault text, or the type of the last value,
// from leaking into the next case.
TEST_P(CompStrTest, Evaluates)
{
    const EvaluationCase& c = GetParam();
    TestTable rows = billRows();
    rows.moveTo(c.row);
    CompStr comp;
    comp.rs = &rows;
    QString text = QString::fromUtf8(c.expression);
    // This call has to come first, since it fills ErrorStr and shortens text, which the next two
    // lines compare. For "1 2" it returns "1" and leaves "2".
    EXPECT_EQ(comp.GetExp(text), QString::fromUtf8(c.result));
    EXPECT_EQ(comp.ErrorStr, QString::fromUtf8(c.error));
    EXPECT_EQ(text, QString::fromUtf8(c.rest));
}

// Operators bind by level, left to right within a level.
INSTANTIATE_TEST_SUITE_P(
    Precedence, CompStrTest,
    ::testing::Values(EvaluationCase{Filled, "1+2*3", "7"}, EvaluationCase{Filled, "1+2*3=7", "True"},
                      EvaluationCase{Filled, "3=1+2", "True"}, EvaluationCase{Filled, "FALSE OR 1+2*3=7", "True"},
                      EvaluationCase{Filled, "(1+2)*3", "9"}, EvaluationCase{Filled, "10-2-3", "5"},
                      EvaluationCase{Filled, "12/2/3", "2"}, EvaluationCase{Filled, "2*3-1", "5"},
                      EvaluationCase{Filled, "'a'&1+2", "a3"}, EvaluationCase{Filled, "1+2&3", "33"},
                      EvaluationCase{Filled, "'12'=1&2", "True"},
                      EvaluationCase{Filled, "TRUE OR FALSE AND FALSE", "True"},
                      EvaluationCase{Filled, "FALSE AND TRUE OR TRUE", "True"},
                      EvaluationCase{Filled, "1<2 AND 2<3", "True"},
                      EvaluationCase{Filled, "[a]*2>4 and [n]-7=0", "True"},
                      EvaluationCase{Filled, "[期初结余]+[本期金额]*2", "201"}));

// Arithmetic with a Null gives NULL, which callers print as nothing; "&"
// takes Null as empty; comparisons keep their rules.
INSTANTIATE_TEST_SUITE_P(
    Null, CompStrTest,
    ::testing::Values(EvaluationCase{Filled, "[期初结余]+[本期金额]", "150.5"},
                      EvaluationCase{Empty, "[期初结余]+[本期金额]", "NULL"},
                      EvaluationCase{Empty, "[本期金额]+[a]", "NULL"}, EvaluationCase{Empty, "[a]-1", "NULL"},
                      EvaluationCase{Empty, "2*[a]", "NULL"}, EvaluationCase{Empty, "[a]/0", "NULL"},
                      EvaluationCase{Empty, "1/[a]", "NULL"}, EvaluationCase{Empty, "[a]+1&'元'", "元"},
                      EvaluationCase{Empty, "[用户编号]&'-'&[用户名称]", "0102-"},
                      EvaluationCase{Empty, "[01]>0", "False"}, EvaluationCase{Empty, "[01]<1", "True"},
                      EvaluationCase{Empty, "[01]=0", "False"}, EvaluationCase{Empty, "[01]<>0", "True"},
                      EvaluationCase{Empty, "[a]=NULL", "True"}, EvaluationCase{Filled, "[a]=NULL", "False"},
                      EvaluationCase{Empty, "[a]<>NULL", "False"}, EvaluationCase{Filled, "[a]<>NULL", "True"},
                      EvaluationCase{Empty, "ISNULL([a])", "True"}, EvaluationCase{Filled, "ISNULL([a])", "False"},
                      EvaluationCase{Empty, "[a]", "NULL"}, EvaluationCase{Empty, "NULL + 1", "NULL"},
                      EvaluationCase{Filled, "'NULL'=NULL", "False"}, EvaluationCase{Filled, "NULL = NULL", "True"}));

// IIF has the type of the branch it returns.
INSTANTIATE_TEST_SUITE_P(Iif, CompStrTest,
                         ::testing::Values(EvaluationCase{Filled, "IIF([a]>0,1,2)+1", "2"},
                                           EvaluationCase{Empty, "IIF([a]>0,1,2)+1", "3"},
                                           EvaluationCase{Filled, "IIF([a]>0,'x',2)", "x"},
                                           EvaluationCase{Filled, "IIF(FALSE,1,'b')+1", "b1"},
                                           EvaluationCase{Empty, "IIF(TRUE,[a],1)+1", "NULL"},
                                           EvaluationCase{Filled, "IIF([Flag],[a],0)*2", "5"},
                                           EvaluationCase{Filled, "IIF(1,2,3)", "3"},
                                           EvaluationCase{Filled, "IIF('true',2,3)", "2"}));

// The type of a value decides what an operator does. "+" joins as soon as one side is text ('1'+1
// is 11), while "-" reads text as a number ('5'-1 is 4). "=" keeps text and number apart ('1'=1 is
// False), but ">" does not go by characters: '10'>'9' is True and 'b'>'a' is False. A literal
// keeps its spelling until arithmetic touches it, so 007 stays 007 and 007+0 is 7.
INSTANTIATE_TEST_SUITE_P(
    Values, CompStrTest,
    ::testing::Values(EvaluationCase{Filled, "[用户编号]&'-'&[用户名称]", "0101-张三"},
                      EvaluationCase{Filled, "'007'", "007"}, EvaluationCase{Filled, "007", "007"},
                      EvaluationCase{Filled, "007+0", "7"}, EvaluationCase{Filled, "10/0", "0"},
                      EvaluationCase{Filled, "7/2", "3.5"}, EvaluationCase{Filled, "0.1+0.2", "0.3"},
                      EvaluationCase{Filled, "-5+2", "-3"}, EvaluationCase{Filled, "5--3", "8"},
                      EvaluationCase{Filled, "'abc'='ABC'", "False"}, EvaluationCase{Filled, "'10'>'9'", "True"},
                      EvaluationCase{Filled, "'b'>'a'", "False"}, EvaluationCase{Filled, "1=1.0", "True"},
                      EvaluationCase{Filled, "'1'=1", "False"}, EvaluationCase{Filled, "'1'<>1", "True"},
                      EvaluationCase{Filled, "'1'+1", "11"}, EvaluationCase{Filled, "'5'-1", "4"},
                      EvaluationCase{Filled, "TRUE AND 1", "False"}, EvaluationCase{Filled, "true or 1", "False"},
                      EvaluationCase{Filled, "TRUE = TRUE", "True"}, EvaluationCase{Filled, "'True'=TRUE", "False"},
                      EvaluationCase{Filled, "[Flag]", "True"}, EvaluationCase{Filled, "[flag] AND TRUE", "True"},
                      EvaluationCase{Filled, "[n]+1", "8"}, EvaluationCase{Filled, "[日期]", "2024-03-05"},
                      EvaluationCase{Filled, "[日期]=DATE()", "True"}, EvaluationCase{Filled, "[01]", "12.3"},
                      EvaluationCase{Filled, "\"ab\"", "ab"}, EvaluationCase{Filled, "1+[]", "1"},
                      EvaluationCase{Filled, "5>=5", "True"}, EvaluationCase{Filled, "5<=4", "False"},
                      EvaluationCase{Filled, "[A]", "2.5"}, EvaluationCase{Filled, "'&H10'-1", "15"}));

// Positions count from 1 over the whole text, so INSTR(4,'abcabc','c') is 6, not 3. INSTRREV needs
// the match to end at or before its start: 'bc' from 5 gives 2, because the later match covers 5
// and 6. INT rounds down, so -2.5 becomes -3. VAL keeps the text 12abc yet counts as a number,
// hence 13 after +1. A blank between a name and its parenthesis makes it a bare name, and reading
// stops at the parenthesis.
INSTANTIATE_TEST_SUITE_P(
    Functions, CompStrTest,
    ::testing::Values(
        EvaluationCase{Filled, "VAL('12abc')", "12abc"}, EvaluationCase{Filled, "VAL('12abc')+1", "13"},
        EvaluationCase{Filled, "LEFT('abcdef',2.5)", "ab"}, EvaluationCase{Filled, "left('abc',10)", "abc"},
        EvaluationCase{Filled, "RIGHT('abcdef',2)", "ef"}, EvaluationCase{Filled, "MID('abcdef',2)", "bcdef"},
        EvaluationCase{Filled, "MID('abcdef',2,3)", "bcd"}, EvaluationCase{Filled, "MID('abc',5)", ""},
        EvaluationCase{Filled, "INSTR(1,'abcabc','c')", "3"}, EvaluationCase{Filled, "INSTR(4,'abcabc','c')", "6"},
        EvaluationCase{Filled, "INSTR(1,'abc','x')", "0"}, EvaluationCase{Filled, "INSTR(1,'abc','C')", "0"},
        EvaluationCase{Filled, "INSTRREV('abcabc','c',-1)", "6"},
        EvaluationCase{Filled, "INSTRREV('abcabc','c',5)", "3"},
        EvaluationCase{Filled, "INSTRREV('abcabc','bc',5)", "2"}, EvaluationCase{Filled, "DATE()", "2024-03-05"},
        EvaluationCase{Filled, "FORMAT(1234.5,'0.00')", "1234.50"},
        EvaluationCase{Filled, "FORMAT([本期金额],'0.00')", "50.50"},
        EvaluationCase{Filled, "FORMAT('2024-3-5','yyyy-mm-dd')", "2024-03-05"},
        EvaluationCase{Filled, "FORMAT(1234.5,'0.00',1)", "1234.50"}, EvaluationCase{Filled, "ASC('A')", "65"},
        EvaluationCase{Filled, "ASC('中')", "-10544"}, EvaluationCase{Filled, "CHR(65)&CHR(-10544)", "A中"},
        EvaluationCase{Filled, "LEN('中文ab')", "4"}, EvaluationCase{Filled, "TRIM('  a b  ')", "a b"},
        EvaluationCase{Filled, "STR(1.50)", "1.50"}, EvaluationCase{Filled, "CSTR(1)+1", "11"},
        EvaluationCase{Filled, "INT('-2.5')", "-3"}, EvaluationCase{Filled, "INT(7.9)", "7"},
        EvaluationCase{Filled, "LEN([用户名称])+1", "3"}, EvaluationCase{Filled, "FOO()", ""},
        EvaluationCase{Filled, "Iif( TRUE , 1 , 2 ) ", "1"},
        EvaluationCase{Filled, "Iif (TRUE,1,2)", "", "常量不存在！", "(TRUE,1,2)"}));

// A fault is reported in ErrorStr and does not throw, and the value found so far is often still
// returned: "(1+2" gives 3 together with the message about the missing parenthesis. What a missing
// comma costs differs by function: LEFT('abc' 2) gives nothing, while MID('abcdef' 2) still gives
// bcdef. Callers therefore have to look at ErrorStr and cannot judge by the result.
INSTANTIATE_TEST_SUITE_P(
    Faults, CompStrTest,
    ::testing::Values(EvaluationCase{Filled, "", "", "常量不存在！"}, EvaluationCase{Filled, "abc", "", "常量不存在！"},
                      // Operator characters belong to a bare name.
                      EvaluationCase{Filled, "TRUE=TRUE", "", "常量不存在！"},
                      EvaluationCase{Filled, "FOO(1)", "", "需要 )", ")"},
                      EvaluationCase{Filled, "(1+2", "3", "需要 )"}, EvaluationCase{Filled, "[a", "2.5", "需要 ]"},
                      EvaluationCase{Filled, "[nosuchfield]", "NULL",
                                     "读取字段失败！\r\n在对应所需名称或序数的集合中，未找到项目。"},
                      EvaluationCase{Filled, "DATE(1)", "2024-03-05", "需要 )", ")"},
                      EvaluationCase{Filled, "LEFT('abc' 2)", "", "Left 参数不足需要 ，"},
                      EvaluationCase{Filled, "MID('abcdef' 2)", "bcdef", "Mid 参数不足需要 ，"},
                      EvaluationCase{Filled, "IIF(TRUE 1,2)", "1", "IIF 参数不足需要 ，"},
                      EvaluationCase{Filled, "IIF(TRUE,1 2)", "", "IIF 参数不足需要 ，"},
                      EvaluationCase{Filled, "INSTR(1x,'abcx')", "0", "instr 参数不足需要 ，"},
                      EvaluationCase{Filled, "INSTRREV('abc'b,2)", "2", "InstrRev 参数不足需要 ，"},
                      EvaluationCase{Filled, "INSTR(1,'abc')", "", "需要 )"},
                      EvaluationCase{Filled, "INSTR(1,'abc'x)", "", "instr 参数不足需要Str2"},
                      EvaluationCase{Filled, "INSTRREV('abc','c')", "", "需要 )"},
                      EvaluationCase{Filled, "FORMAT(1234.5 0)", "1235", "Format 参数不足需要 ，"}));

// A function given Null gives Null (printed as nothing), never a result made
// from the text "NULL"; "&" still takes Null as empty.
INSTANTIATE_TEST_SUITE_P(
    NullArguments, CompStrTest,
    ::testing::Values(
        EvaluationCase{Empty, "LEFT([用户名称],2)", "NULL"}, EvaluationCase{Empty, "RIGHT([用户名称],2)", "NULL"},
        EvaluationCase{Empty, "MID([用户名称],2,1)", "NULL"}, EvaluationCase{Empty, "LEN([用户名称])", "NULL"},
        EvaluationCase{Empty, "TRIM([用户名称])", "NULL"}, EvaluationCase{Empty, "STR([a])", "NULL"},
        EvaluationCase{Empty, "CSTR([a])", "NULL"}, EvaluationCase{Empty, "VAL([用户名称])", "NULL"},
        EvaluationCase{Empty, "INT([a])", "NULL"}, EvaluationCase{Empty, "ASC([用户名称])", "NULL"},
        EvaluationCase{Empty, "FORMAT([期初结余],'0.00')", "NULL"},
        EvaluationCase{Empty, "FORMAT([日期],'dddd',2)", "NULL"},
        EvaluationCase{Empty, "INSTR(1,[用户名称],'U')", "NULL"},
        EvaluationCase{Empty, "INSTRREV('NULL',[用户名称],-1)", "NULL"},
        EvaluationCase{Empty, "LEN([用户名称])+1", "NULL"}, EvaluationCase{Empty, "LEFT([用户名称],2)&'元'", "元"},
        EvaluationCase{Empty, "ISNULL(LEFT([用户名称],2))", "True"}));

// Format's date patterns through the one routine the SQL Format uses.
INSTANTIATE_TEST_SUITE_P(DatePatterns, CompStrTest,
                         ::testing::Values(EvaluationCase{Filled, "FORMAT([日期],'ddd dddd')", "周二 星期二"},
                                           EvaluationCase{Filled, "FORMAT([日期],'mmm mmmm')", "3月 三月"},
                                           EvaluationCase{Filled, "FORMAT([日期],'q w ww y')", "1 3 10 65"},
                                           EvaluationCase{Filled, "FORMAT([日期],'w',2)", "2"}));

// Reading stops where no operator follows; what is left is no fault.
INSTANTIATE_TEST_SUITE_P(LeftoverText, CompStrTest,
                         ::testing::Values(EvaluationCase{Filled, "[a] IS NULL", "2.5", "", "IS NULL"},
                                           EvaluationCase{Filled, "\"ab'cd\"", "ab", "", "cd\""},
                                           EvaluationCase{Filled, "'a\"b'", "a", "", "b'"},
                                           EvaluationCase{Filled, "1 2", "1", "", "2"},
                                           EvaluationCase{Filled, "-[a]", "-", "", "[a]"},
                                           EvaluationCase{Filled, "[a] ORDER", "False", "常量不存在！"},
                                           EvaluationCase{Filled, "[a] AN", "2.5", "", "AN"}));

// Unlike the faults above, these expressions throw. One CompStr runs through the whole list, so a
// thrown evaluation must not spoil the ones after it.
TEST(CompStr, ConversionFailuresReachTheCaller)
{
    TestTable rows = billRows();
    // The last check of this test needs this row: its 本期金额 of 150.5 doubled is 301, where the
    // filled row would give 101.
    rows.moveTo(Empty);
    CompStr comp;
    comp.rs = &rows;
    // Several entries sit next to a form that works. INT('NULL') fails because the quoted word is
    // text, whereas INT of a Null field gives NULL. INSTRREV accepts -1 as its start but neither 0
    // nor -2. MID starts at 1, so 0 fails. '1E308'*10 leaves the range of a double. The last entry
    // shows that a failure passes out through a parenthesis and two operators.
    const char* failing[] = {"INT('x')",        "INT('')",           "INT('NULL')",         "ASC('')",
                             "CHR(300)",        "LEFT('a',-1)",      "RIGHT('a',-1)",       "MID('abc',0)",
                             "MID('abc',1,-1)", "INSTR(0,'a','a')",  "INSTRREV('a','a',0)", "INSTRREV('a','a',-2)",
                             "FORMAT(1,'0',8)", "FORMAT(1,'0','x')", "CHR(10000000000)",    "'1E308'*10",
                             "MID('abc' x)",    "1+(2*LEFT('a',-1))"};
    for (const char* expression : failing) {
        // GetExp needs a text it may change, so each literal is copied first; the message then
        // prints the literal, which is still whole.
        QString text = QString::fromUtf8(expression);
        EXPECT_THROW(comp.GetExp(text), EvaluationFailure) << expression;
    }
    // A Format pattern too long to be meant costs seconds per value: refused.
    QString longPattern = u"FORMAT(1,'"_s + QString(11000, u'%') + u"')"_s;
    EXPECT_THROW(comp.GetExp(longPattern), EvaluationFailure);
    // The value 1 under 255 zeros fills up to 255 digits, so the size shows that the whole pattern
    // was used. The test pins only that 255 characters pass and 11000 are refused, not where
    // between them the limit lies.
    QString longestPattern = u"FORMAT(1,'"_s + QString(255, u'0') + u"')"_s;
    EXPECT_EQ(comp.GetExp(longestPattern).size(), 255);

    // The object is used again at once.
    QString text = u"[本期金额]*2"_s;
    EXPECT_EQ(comp.GetExp(text), u"301"_s);
}

// Joined texts stop where the longest built text ends, for "&" and for "+"
// of texts alike.
TEST(CompStr, JoinedTextsAreCapped)
{
    TestTable rows = billRows();
    CompStr comp;
    comp.rs = &rows;
    // The quotes are not part of the value: this literal is 32770 characters long but stands for a
    // text of 32768.
    const QString half = u"'"_s + QString(32768, u'x') + u"'"_s;
    for (const QString& op : {u"&"_s, u"+"_s}) {
        // 32768+32768 is 65536, one character over the limit. With the 65535 accepted below, the
        // two checks fix the limit exactly, so changing it by one breaks one of them.
        QString tooLong = half + op + half;
        EXPECT_THROW(comp.GetExp(tooLong), EvaluationFailure) << op.toStdString();
        QString longest = half + op + u"'"_s + QString(32767, u'x') + u"'"_s;
        EXPECT_EQ(comp.GetExp(longest).size(), 65535);
    }
}

// The import's strict arithmetic: a division by 0 or arithmetic on a text
// that is no number fails; the lenient rule keeps giving 0 for bills.
TEST(CompStr, StrictArithmeticFailsWhereTheLenientGivesZero)
{
    TestTable rows = billRows();
    rows.moveTo(Filled);
    CompStr comp;
    comp.rs = &rows;
    // The second field is the result under the lenient rule, where a division by zero gives 0 and
    // a text that is no number counts as 0. That is why [用户名称]-1 expects -1: it is 0-1.
    const struct {
        const char* expression;
        const char* lenient;
    } failing[] = {{"1/0", "0"},     {"[a]/0", "0"},         {"VAL('abc')/VAL('0')", "0"},
                   {"'abc'*2", "0"}, {"[用户名称]-1", "-1"}, {"''*2", "0"}};
    for (const auto& c : failing) {
        QString text = QString::fromUtf8(c.expression);
        // Both rules are set explicitly in every round, because the setting stays on the object
        // and would otherwise be Strict from the round before.
        comp.arithmetic = ArithmeticRule::Lenient;
        EXPECT_EQ(comp.GetExp(text), QString::fromUtf8(c.lenient)) << c.expression;
        // The lenient call has used up the text, so it is built again; otherwise the strict call
        // would get only the unread rest.
        text = QString::fromUtf8(c.expression);
        comp.arithmetic = ArithmeticRule::Strict;
        EXPECT_THROW(comp.GetExp(text), EvaluationFailure) << c.expression;
    }
    // Strict refuses only arithmetic that has no number to work with. Blanks around a number are
    // accepted (' 12.5 '*2 is 25), and 'a'+1 passes because "+" with a text joins and does not
    // calculate.
    const struct {
        const char* expression;
        const char* value;
    } passing[] = {{"' 12.5 '*2", "25"}, {"[a]/2", "1.25"}, {"7/2", "3.5"}, {"'a'+1", "a1"}};
    comp.arithmetic = ArithmeticRule::Strict;
    for (const auto& c : passing) {
        QString text = QString::fromUtf8(c.expression);
        EXPECT_EQ(comp.GetExp(text), QString::fromUtf8(c.value)) << c.expression;
    }
}

TEST(CompStr, ReportsFieldsThatCannotBeRead)
{
    TestTable rows = billRows();
    CompStr comp;
    // No table has been set on comp yet. The field then reads as Null with a fault text, and
    // nothing is thrown.
    QString text = u"[a]"_s;
    EXPECT_EQ(comp.GetExp(text), u"NULL"_s);
    EXPECT_TRUE(comp.ErrorStr.startsWith(u"读取字段失败！\r\n"_s));

    comp.rs = &rows;
    // The table has rows 0 and 1, so 2 leaves it without a current row.
    rows.moveTo(2);
    // Clearing here makes sure that the message compared below comes from the second evaluation
    // and not from the one without a table.
    comp.ErrorStr.clear();
    text = u"ISNULL([a])"_s;
    // A field that cannot be read counts as Null, so ISNULL alone cannot tell it from a stored
    // Null; only ErrorStr shows the difference.
    EXPECT_EQ(comp.GetExp(text), u"True"_s);
    EXPECT_EQ(comp.ErrorStr, u"读取字段失败！\r\n"_s + TestTable::NoCurrentRow);
}

// The order of the calls is the point here: an empty field name takes its type from the value
// evaluated before it, even in an earlier GetExp on the same object. After 1 it compares equal to
// 0; after 'x' it is text, and text never equals a number under "=", so the same expression gives
// False.
TEST(CompStr, EmptyFieldNameKeepsTheTypeOfTheLastValue)
{
    CompStr comp;
    QString text = u"1"_s;
    comp.GetExp(text);
    text = u"[]=0"_s;
    EXPECT_EQ(comp.GetExp(text), u"True"_s);
    text = u"'x'"_s;
    comp.GetExp(text);
    text = u"[]=0"_s;
    EXPECT_EQ(comp.GetExp(text), u"False"_s);
}

TEST(CompStr, DeepNestingFailsInsteadOfExhaustingTheStack)
{
    CompStr comp;
    // The parentheses are balanced, so depth is the only reason to fail. A reader that calls
    // itself for each level would otherwise run out of stack and end the test program, which no
    // EXPECT could catch.
    QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
    EXPECT_THROW(comp.GetExp(deep), EvaluationFailure);
    // Fifty levels must still work, on the same object that has just thrown. A new nesting limit
    // therefore has to stay above this depth.
    QString fifty = QString(50, u'(') + u"1+1"_s + QString(50, u')');
    EXPECT_EQ(comp.GetExp(fifty), u"2"_s);
    EXPECT_EQ(comp.ErrorStr, QString());
}

} // namespace
