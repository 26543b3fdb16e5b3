// Jet's results where SQLite's own behaviour differs in ways the acceptance
// table did not reach: text order in ranges, exact money aggregates, the date
// patterns of Format, expressions where the engines' own arithmetic and
// types differ from Jet's, long conditions, a closing ";", the rowid of a
// table without a key, which a server names otherwise.
#include "dialect_db.h"
#include "platform/db/fixture_f.h"
#include "step_check.h"

namespace wy::db::test {
namespace {

// "SELECT 用户编号 FROM MM用户 WHERE 用户编号='x1' OR … OR 用户编号='0002'" with terms conditions.
std::string longOrCondition(int terms)
{
    std::string sql = "SELECT 用户编号 FROM MM用户 WHERE ";
    for (int i = 1; i < terms; ++i)
        sql += "用户编号='x" + std::to_string(i) + "' OR ";
    return sql + "用户编号='0002'";
}

std::string longConcatenation(int terms, std::string& expected)
{
    std::string sql = "SELECT 用户编号";
    expected = "'0001";
    for (int i = 1; i < terms; ++i) {
        sql += " & " + std::to_string(i % 10);
        expected += std::to_string(i % 10);
    }
    expected += "'";
    return sql + " FROM MM用户 WHERE 用户编号='0001'";
}

// Ten fee rows of 0.10 in period 202407 (x11 … x20), on the table itself.
const std::string TenDimes =
    "native:WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
    "INSERT INTO IC交费 (FPeriod, 用户编号, 本期金额) SELECT 202407, 'x' || (10 + i), 0.1 FROM n";

std::vector<StepRow> parityRows()
{
    std::string concatenated;
    const std::string concatenation = longConcatenation(500, concatenated);
    return {
        // Text ranges take the order of ORDER BY (GBK: 二 < 李 < 王 < 一 < 张); equality keeps ignoring case.
        {"TextGreaterThan",
         {{"SELECT 用户名称 FROM MM用户 WHERE 用户名称 > '王' ORDER BY 用户名称", "'王小明'; '张三'"}}},
        {"TextBetween",
         {{"SELECT 用户名称 FROM MM用户 WHERE 用户名称 BETWEEN '李' AND '张' ORDER BY 用户名称", "'李四'; '王小明'"},
          {"SELECT 用户名称 FROM MM用户 WHERE 用户名称 NOT BETWEEN '李' AND '张'", "'张三'"}}},
        {"TextLessThan",
         {{"SELECT 名称 FROM MM区域 WHERE 名称 < '一区'", "'二区'"},
          {"SELECT 名称 FROM MM区域 WHERE 名称 <= '二区' ORDER BY 名称", "'二区'"},
          {"SELECT 名称 FROM MM区域 WHERE 名称 >= '二区' ORDER BY 名称", "'二区'; '一区'"}}},
        {"TextRangeAgreesWithMinAndMax",
         {{"SELECT MAX(用户名称), MIN(用户名称) FROM MM用户", "'张三', '李四'"},
          {"SELECT COUNT(*) FROM MM用户 WHERE 用户名称 >= '张三' OR 用户名称 < '李四'", "1"},
          {"SELECT 'a' < 'B', 'B' <= 'b', 'abc' = 'ABC', '王' > '李'", "-1, -1, -1, -1"}}},

        // Null sorts first ascending, last descending; a text looked up in a
        // subquery's rows ignores case as equality does.
        {"NullSortsFirst",
         {{"SELECT 用户编号 FROM MM用户 ORDER BY 注销日期, 用户编号", "'0001'; '0002'; '0003'"},
          {"SELECT 用户编号 FROM MM用户 ORDER BY 注销日期 DESC, 用户编号 DESC", "'0003'; '0002'; '0001'"},
          {"SELECT 联系电话 FROM MM用户 ORDER BY 1", "NULL; '0571-8888'; '13812345678'"}}},
        {"TextInSubqueryIgnoresCase",
         {{"SELECT 用户编号 FROM MM用户 WHERE 区号 & 'a' IN (SELECT 区号 & 'A' FROM MM区域 WHERE FFlag='y') "
           "ORDER BY 用户编号",
           "'0001'; '0002'"}}},

        // Money aggregates are exact.
        {"CurrencySum",
         {{TenDimes, "ok"},
          {"SELECT SUM(本期金额) = 1, SUM(本期金额) FROM IC交费 WHERE FPeriod=202407", "-1, 1"},
          {"SELECT FPeriod FROM IC交费 GROUP BY FPeriod HAVING SUM(本期金额) = 1", "202407"},
          {"SELECT SUM(本期金额 + 0) = 1, SUM(Null + 本期金额) FROM IC交费 WHERE FPeriod=202407", "-1, NULL"},
          {"SELECT SUM(本期金额) FROM IC交费 WHERE FPeriod=209901", "NULL"}}},
        {"CurrencyAverage",
         {{TenDimes, "ok"},
          {"SELECT AVG(本期金额) = 0.1 FROM IC交费 WHERE FPeriod=202407", "-1"},
          {"native:UPDATE IC交费 SET 本期金额 = 0.2 WHERE 用户编号 IN ('x11', 'x12')", "ok"},
          {"SELECT AVG(本期金额) FROM IC交费 WHERE FPeriod=202407 AND 用户编号 <= 'x13'", "0.1667"},
          {"SELECT AVG(本期金额) FROM IC交费 WHERE FPeriod=202407 AND 用户编号 BETWEEN 'x12' AND 'x15'", "0.125"}}},

        // Format's date patterns give what they give on a Chinese system (5 March 2024 is a Tuesday).
        {"FormatDayAndMonthNames",
         {{"SELECT Format(#2024-03-05#,'ddd'), Format(#2024-03-05#,'dddd'), Format(#2024-03-05#,'mmm'), "
           "Format(#2024-03-05#,'mmmm'), Format(#2024-12-01#,'mmmm dddd')",
           "'周二', '星期二', '3月', '三月', '十二月 星期日'"}}},
        {"FormatCalendarNumbers",
         {{"SELECT Format(#2024-03-05#,'q'), Format(#2024-03-05#,'w'), Format(#2024-03-05#,'ww'), "
           "Format(#2024-03-05#,'y'), Format(#2024-03-05#,'yyyy-q')",
           "'1', '3', '10', '65', '2024-1'"},
          {"SELECT Format(#2024-03-05#,'w',2), Format(#2024-03-05#,'ww',2), Format('2024-12-31','y ww')",
           "'2', '10', '366 53'"},
          {"SELECT Format(#2024-03-05#,'w',8)", "error: function: Invalid procedure call"}}},

        // Long conditions.
        {"FiveHundredOrTerms", {{longOrCondition(500), "'0002'"}, {longOrCondition(2000), "'0002'"}}},
        {"FiveHundredConcatenations", {{concatenation, concatenated}}},
        {"MixedLogicalChain", {{"SELECT 1=1 OR 1=2 OR 4, 1=1 AND 6 AND 1=1, 3 OR 4 OR 1=1", "-1, 6, -1"}}},

        // Expressions as Jet works them out, the same on either engine.
        {"WholeNumbersCarryBeyondALong",
         {{"SELECT 2147483647 + 1, -2147483647 - 2, FPeriod * 100000 FROM IC交费 WHERE 用户编号='0003'",
           "2147483648, -2147483649, 20240500000"},
          {"SELECT Null + Null, Null - Null, Null * 2", "NULL, NULL, NULL"},
          {"SELECT (255 * 2147483647) < ''", "error: type"}}},
        {"EmptyTextLikeEmptyPattern", {{"SELECT '' Like '', 'a' Like '', '' Like '%'", "-1, 0, -1"}}},
        {"DatesAsNumbers",
         {{"SELECT Mid('abcd', #1900-01-01#), #1900-01-01# * 2, Iif(#1899-12-30#, 3, 0.5), Iif(#1900-01-01#, 3, 0.5)",
           "'bcd', 4, 0.5, 3"},
          {"SELECT 注销日期 + '1', 注销日期 + 注销日期 FROM MM用户 WHERE 用户编号='0003'",
           "'2024-03-02', '2148-05-02'"},
          {"SELECT 注销日期 + 'a' FROM MM用户 WHERE 用户编号='0003'", "error: type"},
          {"SELECT #2024-03-05# < (Val(实收大写) + 0), Choose(0, 2, Null) < #2024-03-05#, "
           "Choose(1, 50000, Null) < #2024-03-05# FROM IC交费 WHERE 用户编号='0003'",
           "NULL, NULL, 0"}}},
        {"DatesBeyondTheCalendarOverflow",
         {{"SELECT DateDiff('q', 0, 2147483647)", "error: function: Overflow"},
          {"SELECT Year(1E+15)", "error: function: Overflow"},
          {"SELECT Year(1E+20)", "error: function: Overflow"},
          {"SELECT CDate(1E+20)", "error: function: Overflow"},
          {"SELECT #1899-12-30# <= 1E+20", "error: function: Overflow"}}},
        {"DoublesBeyondFifteenDigits",
         {{"SELECT 922337203685477 + 922337203685477, Str(65535 - 1E+20), Val('1E-0520'), Trim(Fix(-1E+15))",
           "1.84467440737095E+15, '-9.99999999999999E+19', 0, '-1E+15'"},
          {"SELECT 1E+300 * 1E+20", "error: function: Overflow"},
          {"SELECT 1E+300 / 1E-300", "error: function: Overflow"}}},
        // A Null operand of an operator gives Null before the other is read;
        // the operands of a function are read before it works.
        {"OperandsReadInOrder",
         {{"SELECT Val(实收大写) \\ 0, Val(实收大写) Mod 'abc' FROM IC交费 WHERE 用户编号='0003'", "NULL, NULL"},
          {"SELECT 'a' Xor Mid(用户编号, 0) FROM IC交费 WHERE 用户编号='0003'", "error: function"}}},

        // One closing ";".
        {"ClosingSemicolon",
         {{"SELECT 用户编号 FROM MM用户 WHERE 用户编号='0001';", "'0001'"},
          {"MM区域;", "count: 2"},
          {"UPDATE MM区域 SET 名称='三区' WHERE 区号='02' ;", "changes: 1"},
          {"SELECT 1;;", "error: syntax: Characters found after end of SQL statement"},
          {"SELECT 1; SELECT 2", "error: syntax: Characters found after end of SQL statement"}}},

        // rowid names the row of a table without a key on either engine
        // (a server's own name for it is wy_rowid), in a condition, a
        // subquery and an aggregate, so a write names the row it read.
        {"RowidNamesTheRowOfATableWithoutAKey",
         {{"SELECT rowid > 0 FROM MMAisSet", "-1"},
          {"SELECT COUNT(*) FROM MMAisSet WHERE rowid IN (SELECT MAX(rowid) FROM MMAisSet)", "1"},
          {"UPDATE MMAisSet SET FCurrYear = 2030 WHERE rowid IN (SELECT MIN(rowid) FROM MMAisSet)", "changes: 1"},
          {"SELECT FCurrYear FROM MMAisSet", "2030"}}},
    };
}

class ParityTable : public ::testing::TestWithParam<EngineRow> {};

TEST_P(ParityTable, GivesJetsResult)
{
    checkRowOnFixtureF(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialect, ParityTable, onBothEngines(parityRows()), engineRowName);

} // namespace
} // namespace wy::db::test
