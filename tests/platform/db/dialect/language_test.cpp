// The Access language as the dialect reads it: Jet's precedence, one
// statement without comments, names, aliases and the errors Jet gives.
#include "dialect_db.h"
#include "platform/db/dialect/text_collation.h"
#include "platform/db/fixture_f.h"
#include "step_check.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db::test {
namespace {

// One row of the language table. The id becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores, or GoogleTest refuses to register it. The step pairs
// an Access statement with its expected outcome as text.
struct Case {
    const char* id;
    Step step;
};

// An expected outcome lists values with commas and rows with semicolons, texts in single quotes;
// words such as names:, types:, changes: or error: in front check something other than the rows.
// Truth values read as -1 and 0, as in VB. After error: comes the category, then where it matters
// a part of the message, so a row can tell two errors of one category apart.
std::vector<Case> languageCases()
{
    // Precedence rows use numbers that come out differently when an operator binds wrongly. 7 Mod
    // 4 * 2 is 7 Mod 8 = 7, where the other grouping gives 6; -2^2 is -(2^2) = -4, and 2^3^2 runs
    // from the left, 8^2 = 64. A comparison's result enters the next one as a number: 3 > 2 > 1
    // becomes -1 > 1, which is 0. Bitwise rows work on two's complement: 5 Eqv 3 is Not (5 Xor 3)
    // = Not 6 = -7. &HFFFF is a 16-bit -1, while the trailing & in &HFFFF& makes it 65535.
    return {
        {"ConcatBindsBelowPlus", {"SELECT 1 + 2 & 3, 'a' & 1 + 2", "'33', 'a3'"}},
        {"ComparisonsShareOneLevel", {"SELECT 1 = 2 < 3, 3 > 2 > 1", "-1, 0"}},
        {"PowerBindsAboveUnaryMinus", {"SELECT -2^2, 2^3^2, 2^-1", "-4, 64, 0.5"}},
        {"ModAndIntegerDivisionBindBelowProduct", {"SELECT 7 Mod 4 * 2, 10 \\ 3 * 2, 7 Mod 2 + 1", "7, 1, 2"}},
        {"NotBindsBelowComparison", {"SELECT NOT 1 = 2, NOT Null Is Null", "-1, 0"}},
        {"MinusMinusIsNoComment", {"SELECT 1 --1", "2"}},
        {"SlashStarIsNoComment", {"SELECT 1 /* x */", "error: syntax"}},
        {"SemicolonEndsTheStatement", {"SELECT 1;", "1"}},
        {"SecondStatementRefused", {"SELECT 1; DELETE FROM MM区域", "error: syntax: Characters found after end"}},
        {"QuoteDoubledInText", {"SELECT 'it''s', \"say \"\"hi\"\"\"", "'it's', 'say \"hi\"'"}},
        {"UnterminatedText", {"SELECT 'abc", "error: syntax"}},
        {"UnterminatedName", {"SELECT [abc FROM MM区域", "error: syntax"}},
        {"NumberRunIntoName", {"SELECT 12abc", "error: syntax"}},
        {"ExclamationIsNoOperator", {"SELECT 1 != 2", "error: syntax"}},
        {"UnknownTable", {"SELECT * FROM nosuch", "error: object missing: nosuch"}},
        {"UnknownColumn", {"SELECT nosuch FROM MM区域", "error: parameter"}},
        {"AmbiguousColumn",
         {"SELECT FFlag FROM MM楼座 LEFT JOIN MM区域 ON MM楼座.区号 = MM区域.区号",
          "error: other: could refer to more"}},
        {"NamesIgnoreAsciiCase", {"select ffLAG from mm区域 where 区号 = '01'", "'Y'"}},
        {"QualifiedByAlias",
         {"SELECT HT.FHouseType FROM MM楼座 LEFT JOIN MMHouseType AS HT ON MM楼座.FHouseTypeNo = HT.FHouseTypeNo "
          "WHERE MM楼座.楼号 = '0102'",
          "'普通'"}},
        {"AliasReusedByLaterItem", {"SELECT 2 AS a, a * 3 AS b, b + 1 AS c", "2, 6, 7"}},
        {"SourceColumnWinsOverAlias",
         {"SELECT '9' AS 用户编号, 用户编号 & '!' FROM MM用户 WHERE 用户编号 = '0001'", "'9', '0001!'"}},
        {"CircularAlias", {"SELECT b + 1 AS a, a + 1 AS b", "error: other: Circular reference"}},
        {"UnnamedExpressionsNamedLikeJet",
         {"SELECT 1 + 1, 2 + 2, 名称 FROM MM区域 WHERE 1=0", "names: Expr1000, Expr1001, 名称"}},
        {"IsTakesOnlyNull", {"SELECT 1 FROM MM区域 WHERE 名称 IS '一区'", "error: syntax"}},
        {"EscapeIsNoJet", {"SELECT 'a' LIKE 'a' ESCAPE '!'", "error: syntax"}},
        {"GlobIsNoJet", {"SELECT 名称 FROM MM区域 WHERE 名称 GLOB '*'", "error: syntax"}},
        {"WrongArgumentCount", {"SELECT Mid('abc')", "error: syntax"}},
        {"DivisionByZeroFails", {"SELECT 1 / 0", "error: function: Division by zero"}},
        {"TextDatesCompareAsDates", {"SELECT 用户编号 FROM MM用户 WHERE 注销日期 = '2024/3/1'", "'0003'"}},
        {"WholeDayUpTo2400",
         {"SELECT 用户编号 FROM MM用户 WHERE 注销日期 BETWEEN '2024-03-01 00:00' AND '2024-03-01 24:00'", "'0003'"}},
        {"DatesMoveByDays",
         {"SELECT DateValue('2024-2-28') + 1, Date() - 15, DateValue('2024-3-15') - DateValue('2024-3-1'), "
          "2 + DateValue('2024-12-31')",
          "'2024-02-29', '2024-02-29', 14, '2025-01-02'"}},
        {"TextAgainstNumberConverts", {"SELECT 1 FROM MM区域 WHERE 区号 = 1", "1"}},
        {"YesNoColumnAsCondition", {"SELECT 取费代码 FROM MM收费项目 WHERE 状态 AND NOT 计算否", "'01'"}},
        {"InSubqueryNotIn",
         {"SELECT 区号 FROM MM区域 WHERE 区号 NOT IN (Select 区号 From MM用户 Where 用户编号 <> '0003') ORDER BY 区号",
          "'02'"}},
        {"CorrelatedSubquery",
         {"SELECT 区号 FROM MM区域 WHERE 区号 IN (Select 区号 From MM楼座 Where MM楼座.FFlag = MM区域.FFlag) ORDER BY "
          "区号",
          "'01'; '02'"}},
        {"NotExistsComparesColumnsApart",
         {"SELECT 区号 FROM MM区域 WHERE NOT EXISTS (Select 1 From MM用户 Where MM用户.区号 = MM区域.区号 "
          "And 用户编号 <> '0003') ORDER BY 区号",
          "'02'"}},
        {"ExistsNeedsASubquery", {"SELECT 1 FROM MM区域 WHERE EXISTS (1)", "error: syntax"}},
        {"OrderByPositionDescending",
         {"SELECT 用户编号, 用户名称 FROM MM用户 ORDER BY 2 DESC", "'0001', '张三'; '0003', '王小明'; '0002', '李四'"}},
        {"HavingWithoutGroupBy", {"SELECT SUM([01]) FROM IC交费 HAVING SUM([01]) > 10", "30"}},
        {"TopIsLimit", {"SELECT TOP 2 用户编号 FROM MM用户 ORDER BY 用户编号", "'0001'; '0002'"}},
        {"HexAndOctalLiterals",
         {"SELECT &H1F, &o17, &HFFFF, &HFFFF&, &H10000, &HFFFFFFFF, &HFFFFFFFF&, &O177777, &h7FFF",
          "31, 15, -1, 65535, 65536, -1, -1, -1, 32767"}},
        {"NegativeLiteralNegatedIsNoComment", {"SELECT -&HFFFF, 1 - &HFFFF, 1--&H8000", "1, 2, -32767"}},
        {"AmpersandBeforeANameStillJoins", {"SELECT Example&Order_No FROM OUTINI WHERE FSerialNum = 1", "'x基本'"}},
        {"HexDigitOutOfBase", {"SELECT &H1G", "error: syntax"}},
        {"OctalDigitOutOfBase", {"SELECT &O18", "error: syntax"}},
        {"HexBeyond32Bits", {"SELECT &H100000000", "error: syntax: overflow"}},
        {"LongSuffixRunIntoName", {"SELECT &HFF&x", "error: syntax"}},
        {"DateLiterals",
         {"SELECT #3/15/2024#, #2024-03-05#, #1/2/2024 14:20#, #12/31/99#, #1/1/29#, # 2024/3/5 #",
          "'2024-03-15', '2024-03-05', '2024-01-02 14:20:00', '1999-12-31', '2029-01-01', '2024-03-05'"}},
        {"DateLiteralIsADate", {"SELECT #3/15/2024#, #2/28/2024# + 1", "types: 7, 7"}},
        {"DateLiteralMovesByDays", {"SELECT #2/28/2024# + 1, #3/1/2024# - #2/1/2024#", "'2024-02-29', 29"}},
        {"DateLiteralComparesWithDates", {"SELECT 用户编号 FROM MM用户 WHERE 注销日期 = #3/1/2024#", "'0003'"}},
        {"ImpossibleDateLiteral", {"SELECT #2/30/2024#", "error: syntax: invalid date literal"}},
        {"MonthThirteenIsNoDate", {"SELECT #2024-13-01#", "error: syntax"}},
        {"UnterminatedDateLiteral", {"SELECT #1/2/2024", "error: syntax"}},
        {"XorBindsBelowOr", {"SELECT True Xor True Or True, True Xor True And False", "0, -1"}},
        {"ImpBindsBelowEqv", {"SELECT False Imp True Eqv False", "-1"}},
        {"XorEqvImpOnTruthValuesWithNull",
         {"SELECT Null Imp True, Null Imp False, False Imp Null, True Imp Null, Null Xor True, Null Eqv False, "
          "True Eqv (1 = 1), (1 = 2) Xor False",
          "-1, NULL, -1, NULL, NULL, NULL, -1, 0"}},
        {"XorEqvImpBitwiseOnNumbers",
         {"SELECT 5 Xor 3, 5 Eqv 3, 5 Imp 3, Null Imp -1, 0 Imp Null, Null Imp 5, 3 Imp Null, Null Xor 3, Null Eqv 3",
          "6, -7, -5, -1, -1, NULL, NULL, NULL, NULL"}},
        {"XorOfConditions",
         {"SELECT 用户编号 FROM MM用户 WHERE 区号 = '01' Xor 用户名称 = '李四' ORDER BY 用户编号", "'0001'"}},
        {"ImpOfConditionsWithNull",
         {"SELECT 用户编号 FROM MM用户 WHERE 联系电话 Like '138%' Imp 区号 = '01' ORDER BY 用户编号",
          "'0001'; '0002'"}},
        {"DeepNestingRefused",
         {"SELECT " + std::string(300, '(') + "1" + std::string(300, ')'), "error: syntax: nested too deeply"}},
        {"InsertWithoutColumnList", {"INSERT INTO MM单价项目 VALUES ('N', 'x', 'y', 'z')", "changes: 1"}},
        {"ValuesCountMustMatch", {"INSERT INTO MM区域 (区号, 名称) VALUES ('09')", "error: syntax"}},
        {"JoinViewCannotDelete", {"DELETE FROM 交费 WHERE 用户编号='0001'", "error: other"}},
        {"DropViewOfTableRefused", {"DROP VIEW MM区域", "error: object missing"}},
        {"AddColumnOfUnknownType", {"ALTER TABLE MM区域 ADD x WIDGET", "error: syntax"}},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing parameter is printed as a dump of its bytes.
void PrintTo(const Case& value, std::ostream* out)
{
    *out << value.id;
}

// Holds no state of its own: what a case needs is built inside the test body.
class Language : public ::testing::TestWithParam<Case> {};

TEST_P(Language, ReadsAsJetDoes)
{
    // Each case gets its own database because some of them write, such as InsertWithoutColumnList;
    // the cases can therefore run in any order or singly with the same results.
    DialectDb db;
    // An empty text means the fixture was built; otherwise the failing statement shows up in the
    // message and the case stops here. Building also sets the clock that cases with Date() rely
    // on: Date() - 15 is 2024-02-29 only when today is 2024-03-15.
    ASSERT_EQ("", buildFixtureF(db));
    checkStep(db, GetParam().step);
}

// The last argument names each instance by its id in place of GoogleTest's running index, so one
// case can be picked with a filter such as Dialect/Language.ReadsAsJetDoes/CircularAlias, and
// adding a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Dialect, Language, ::testing::ValuesIn(languageCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.id); });

// The text order: ASCII case folded, Chinese by GBK code, which is pinyin
// order for common characters (李 li, 王 wang, 张 zhang; 二 er, 一 yi).
TEST(TextOrder, FoldsCaseAndSortsChineseByPinyin)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    checkStep(db, {"SELECT 用户名称 FROM MM用户 ORDER BY 用户名称", "'李四'; '王小明'; '张三'"});
    // The inserts build up the table for the checks below them, so their order matters: 'b' goes
    // in before 'A', and the sorted list cannot simply be the order of insertion.
    checkStep(db, {"Insert Into MM区域 (区号, 名称) Values ('03', 'b')", "ok"});
    checkStep(db, {"Insert Into MM区域 (区号, 名称) Values ('04', 'A')", "ok"});
    // Letters come before Chinese, and 二区 before 一区. Plain UTF-8 byte order would turn the last
    // two round, as 一 has the smaller code there.
    checkStep(db, {"SELECT 名称 FROM MM区域 ORDER BY 名称", "'A'; 'b'; '二区'; '一区'"});
    // The aggregates must follow the same text order as ORDER BY; by bytes the maximum would be
    // 二区.
    checkStep(db, {"SELECT MIN(名称), MAX(名称) FROM MM区域", "'A', '一区'"});
    checkStep(db, {"Insert Into MM区域 (区号, 名称) Values ('05', 'a')", "ok"});
    // 'a' and 'A' fall into one group, so five rows make four groups. Joining '' turns the key
    // from a bare column into an expression, which must still fold case. Sorting by the count
    // keeps the result independent of the order of the groups.
    checkStep(db, {"SELECT COUNT(*) FROM MM区域 GROUP BY 名称 & '' ORDER BY 1 DESC", "2; 1; 1; 1"});
}

// Texts sharing their first bytes, down to part of a character: the order
// is the characters', not the bytes' (一 and 丁 share two of their three
// bytes; by GBK 丁 comes first).
TEST(TextOrder, ComparesTheCharactersWhereTheTextsDiffer)
{
    struct Pair {
        const char* a;
        const char* b;
        // Expected sign of the comparison: -1 when a sorts first, 0 when the two are equal in the
        // text order, 1 when b sorts first.
        int order;
    };
    // Besides shared bytes, the rows cover equality under case folding, a text that is the
    // beginning of the other (the shorter comes first), the empty text, and single bytes that are
    // not valid UTF-8, which still need a definite order.
    for (const Pair& pair : std::vector<Pair>{{"第一区", "第丁区", 1},
                                              {"第丁", "第一", -1},
                                              {"第七区", "第七区", 0},
                                              {"Abc", "aBC", 0},
                                              {"abc", "ABD", -1},
                                              {"区", "区域", -1},
                                              {"区域", "区", 1},
                                              {"", "a", -1},
                                              {"x\xff", "x\xfe", 1}}) {
        const int order = dialect::compareJetText(pair.a, pair.b);
        // Only the sign is compared, since a comparison may return any positive or negative
        // number: 7 gives 1 - 0 = 1, and -7 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), pair.order) << pair.a << " : " << pair.b;
    }
}

// Parameters keep their written order even where the dialect moves a
// condition (join brackets flattened).
TEST(Parameters, AreNumberedInWrittenOrder)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    // The first ? written stands in the inner ON, on MMHouseType.FFlag, and the second in the
    // outer ON, on 楼号. Flattening the brackets puts the outer condition first, so the marks need
    // explicit numbers for values to reach the conditions they were written for.
    const Outcome outcome = db.run(
        "SELECT MM区域.区号 FROM MM区域 LEFT JOIN (MM楼座 LEFT JOIN MMHouseType ON MM楼座.FHouseTypeNo = "
        "MMHouseType.FHouseTypeNo AND MMHouseType.FFlag <> ?) ON MM区域.区号 = MM楼座.区号 AND MM楼座.楼号 <> ?");
    ASSERT_FALSE(outcome.error.isError()) << outcome.error.description.toStdString();
    const std::size_t second = outcome.translated.find("?2");
    const std::size_t first = outcome.translated.find("?1");
    // Both marks must be found before their places are compared: npos is the largest size_t, so a
    // missing ?1 would let the comparison below pass.
    ASSERT_NE(std::string::npos, first);
    ASSERT_NE(std::string::npos, second);
    EXPECT_LT(second, first) << outcome.translated; // the outer ON moved ahead of the inner one
}

// Translating DROP COLUMN tries it under a savepoint and rolls it back; only
// running the steps drops the column. A column a stored view reads is
// refused, naming the views, and nothing changes.
TEST(DropColumn, TranslatingChangesNothing)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    TranslatedStatement translated;
    DbError error;
    // The view 交费 reads column 03, so the translation itself has to fail, before there are any
    // steps to run.
    EXPECT_FALSE(db.dialect().translate(db.engine(), "Alter Table IC交费 Drop Column [03]", {}, translated, error));
    EXPECT_TRUE(error.jetText.contains(u"“交费”"_s)) << error.jetText.toStdString();
    // WHERE 1=0 returns no rows; the step only asks whether the view still resolves its column
    // after the refused translation.
    checkStep(db, {"SELECT [03] FROM 交费 WHERE 1=0", "names: 03"});

    // Adds a column that no stored view reads, so that the next translation can succeed. The
    // native: prefix marks a statement in the engine's own SQL rather than Access's.
    checkStep(db, {"native:ALTER TABLE IC交费 ADD COLUMN X9 REAL", "ok"});
    // A fatal check, because everything after it uses the translated steps.
    ASSERT_TRUE(db.dialect().translate(db.engine(), "Alter Table IC交费 Drop Column [X9]", {}, translated, error))
        << error.description.toStdString();
    EXPECT_TRUE(translated.changesSchema);
    // The whole drop lies in the setup steps and no main statement is left, so a caller that ran
    // only main would drop nothing.
    EXPECT_TRUE(translated.main.empty());
    // Still reading X9 shows that the trial drop was rolled back. The count is 0 because the added
    // column has no default and is Null in every row.
    checkStep(db, {"native:SELECT COUNT([X9]) FROM IC交费", "0"});
    // The steps are already in the engine's SQL and are run one by one in the order given; this is
    // what really removes the column.
    for (const std::string& step : translated.setup)
        checkStep(db, {"native:" + step, "ok"});
    // The same column is now unknown, an error of the category parameter.
    checkStep(db, {"native:SELECT [X9] FROM IC交费", "error: parameter"});
    // Dropping X9 must leave its neighbours usable: 交费 still offers column 03, and 分摊费用 still
    // yields its two rows.
    checkStep(db, {"SELECT [03] FROM 交费 WHERE 1=0", "names: 03"});
    checkStep(db, {"SELECT COUNT(*) FROM 分摊费用", "2"});
}

} // namespace
} // namespace wy::db::test
