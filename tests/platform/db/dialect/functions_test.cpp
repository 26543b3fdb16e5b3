// Functions of the catalogue that the acceptance table leaves out, checked
// where VB's semantics differ from SQLite's functions of the same names.
#include "step_check.h"
#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

std::vector<StepRow> functionRows()
{
    return {
        {"RoundIsHalfEven",
         {{"SELECT Round(2.5), Round(3.5), Round(-2.5), Round(2.675, 2), Round(0.125, 2), Round(7), Round(Null)",
           "2, 4, -2, 2.68, 0.12, 7, NULL"},
          {"SELECT Round('12.345', 2), Round(1.5, 20)", "12.34, 1.5"},
          {"SELECT Round(1.5, -1)", "error: function: Invalid procedure call"},
          {"SELECT Round('x')", "error: type"}}},
        {"RoundKeepsTheArgumentsType",
         {{"SELECT Round(本期金额, 1), Round(建筑面积), Round(1.25, 1), Round('2.5') FROM 交费 WHERE 1=0",
           "types: 6, 5, 5, 5"}}},
        // A server divides and takes whole parts of typed numbers in its own
        // arithmetic: the results and failures stay VB's.
        {"QuotientsAndWholePartsOfNumbers",
         {{"SELECT 7 / 2, 1 / 4, Int(-2.5), Fix(-2.5), Int(7 / 2), Fix(-7 / 2), Int(True), Int(2147483647), "
           "Fix(Null / 2), Int(CCur(-1.5))",
           "3.5, 0.25, -3, -2, 3, -3, -1, 2147483647, NULL, -2"},
          {"SELECT 年度, 月份, 季度, Int(本期金额 / 3) FROM 交费 WHERE 用户编号 = '0001' ORDER BY 期间",
           "2024, 4, 2, 0; 2024, 5, 2, 33"},
          {"SELECT 1 / 0", "error: function: Division by zero"},
          {"SELECT 本期金额 / 0 FROM 交费", "error: function: Division by zero"},
          {"SELECT 1E+300 / 1E-300", "error: function: Overflow"}}},
        {"HexAndOct",
         {{"SELECT Hex(255), Hex(-1), Hex(-32768), Hex(-32769), Hex(65535), Hex(2.5), Hex(3.5), Hex('16'), Hex(Null)",
           "'FF', 'FFFF', '8000', 'FFFF7FFF', 'FFFF', '2', '4', '10', NULL"},
          {"SELECT Oct(8), Oct(-1), Oct(-32769), Oct(&HFFFF&), Oct(Null)",
           "'10', '177777', '37777677777', '177777', NULL"},
          {"SELECT Hex(2147483648)", "error: function: Overflow"},
          {"SELECT Oct('x')", "error: type"}}},
        // VB's dates run from the year 100 to 9999.
        {"CDateTakesTheYears100To9999",
         {{"SELECT CDate(-657434), CDate(2958465.5)", "'0100-01-01', '9999-12-31 12:00:00'"},
          {"SELECT CDate(2958466)", "error: function: Overflow"},
          {"SELECT CDate(-657435)", "error: function: Overflow"}}},
        // A number far beyond every date is no date either, however far.
        {"NumbersBeyondEveryDateOverflow",
         {{"SELECT Year(1E+20)", "error: function: Overflow"},
          {"SELECT Month(-1E+300)", "error: function: Overflow"},
          {"SELECT CDate(1E+20)", "error: function: Overflow"},
          {"SELECT #1899-12-30# <= 1E+20", "error: function: Overflow"}}},
        // A count given as a text, a pattern as a number, and Switch and Iif
        // choosing among texts by numbers, as VB converts them.
        {"ArgumentsOfTheOtherKind",
         {{"SELECT Chr('65'), Left('abc', '2'), Format(5, 0), Switch(1 > 2, 'a', 3 > 2, 'b'), Iif(1 = 1, 'x', 2)",
           "'A', 'ab', '5', 'b', 'x'"}}},
        // An operator's expression cannot build texts or patterns that would
        // hold the program for minutes.
        {"BuiltTextsAndPatternsAreBounded",
         {{"SELECT Len(Space(65535)), Len(String(65535, 'x')), Len(Format(1, String(255, '0')))", "65535, 65535, 255"},
          {"SELECT Space(65536)", "error: function: Invalid procedure call"},
          {"SELECT Len(Replace(String(40000, 'x'), 'x', 'yy'))", "error: function: Invalid procedure call"},
          {"SELECT Format(1, String(256, '0'))", "error: function: Invalid procedure call"},
          {"SELECT Format(1, String(11000, '%'))", "error: function: Invalid procedure call"},
          {"SELECT Len(String(65534, 'x') & '汉'), Len(Null & String(65535, 'x') & Null)", "65535, 65535"},
          {"SELECT Len(String(40000, 'x') & String(40000, 'y'))", "error: function: Invalid procedure call"},
          {"SELECT Len(String(65535, 'x') & '汉')", "error: function: Invalid procedure call"}}},
    };
}

class CatalogueFunctions : public ::testing::TestWithParam<EngineRow> {};

TEST_P(CatalogueFunctions, FollowVb)
{
    checkRowOnFixtureF(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialect, CatalogueFunctions, onBothEngines(functionRows()), engineRowName);

} // namespace
} // namespace wy::db::test
