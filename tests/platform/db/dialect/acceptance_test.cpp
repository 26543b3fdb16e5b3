// The acceptance table of the Access dialect: each row runs Access statements
// on fixture F and compares what Jet gives (the forms of the expected results
// are in step_check.h).
#include "dialect_db.h"
#include "platform/db/fixture_f.h"
#include "step_check.h"

namespace wy::db::test {
namespace {

// Makes the steps that rebuild the fee views for the given fee codes, in the order
// rebuildFeeViewStatements lists the statements. Callers splice them between other steps with
// concat, and where they stand matters: the rows that drop column [03] first rebuild with "01" and
// "02" only, so that the fee views no longer read the column when it goes, while the row that adds
// [05] alters the table first and then rebuilds with "05" in the list.
std::vector<Step> feeViewsRebuilt(const QStringList& codes)
{
    std::vector<Step> steps;
    // rfind with position 0 can match only at the very start, so this is a prefix test: DROP VIEW
    // 交费 gets an empty expected result, and a statement with DROP further on is expected to give
    // "ok" like the rest. The test is case-sensitive. The order of the statements also counts
    // elsewhere: FailedFeeViewRolledBack drops 交费 itself and then picks statement [1] by its
    // position, so a change in the order of that list changes what this row checks.
    for (const std::string& statement : rebuildFeeViewStatements(codes))
        steps.push_back({statement, statement.rfind("DROP", 0) == 0 ? "" : "ok"});
    return steps;
}

// Joins lists of steps end to end, so that one row can mix steps written out by hand with those
// feeViewsRebuilt makes. The result has to be a single list because the steps of a row build on
// each other: a BEGIN in the first part is closed by a COMMIT or ROLLBACK in the last, with the
// rebuilt views in between.
std::vector<Step> concat(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    // Parts are appended in the order written and their steps keep their order; an empty part adds
    // nothing. The elements of an initializer_list are const, so the steps are copied here and not
    // moved, which costs little for a table built for tests.
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The column names of 交费, joined by ", " to follow "names: " in an expected result. The fee
// columns 01, 02 and 03 stand in the middle, after 实收大写, and match the codes FeeViewsRebuilt
// passes, so a further fee code in the fixture would need its name added at that place. Two rows
// share the text: one reads the names after a rebuild that was committed, the other after a failed
// rebuild was rolled back, which shows that the view came back with the same columns.
const std::string FeeViewColumns =
    "缴纳否, 审核, 期间, 用户编号, 用户名称, 通讯地址, 用户类型, 概况, 建筑面积, 本期金额, 期初结余, 滞纳金, 应缴金额, "
    "实缴金额, 期末结余, 缴纳期间, 缴费日期, 缴费期限, 单据编号, 实收大写, 01, 02, 03, 单价1, 单价2, 单价3, 单价4, "
    "单价5, 单价6, 单价7, 单价8, 单价9, 原单价1, 原单价2, 原单价3, 原单价4, 原单价5, 原单价6, 原单价7, 原单价8, "
    "原单价9, 数据录入人, 收费操作人, 审核人, 备注信息, 年度, 月份, 季度, 区域号, 区域名称, 楼座号, 楼座名称, 楼层, "
    "单元, 房型, 联系电话, 立户日期, 注销日期, 楼座建筑面积";

// Selects the rows of 202405 that are not marked 'Y'. The Is Null half is needed because Null<>'Y'
// gives Null, which WHERE does not accept, so an unmarked row would be passed over. Fixture F has
// one row for each case: '0001' holds a value other than 'Y', '0003' holds Null and '0002' is the
// marked one, which is why UnitPricesCopiedForPendingRows expects 2 changes out of three rows. The
// parentheses keep the Or from reaching past the period, and the text has no leading space, so the
// literal before it must end in one.
const std::string PendingRows = "期间=202405 AND (缴纳否<>'Y' or 缴纳否 Is Null)";

// Builds the table: a row is a name and a list of steps, and a step is a statement with its
// expected result. Steps run on what the earlier ones of their row left, so an update comes before
// the query that reads it back. Between rows nothing may carry over: TextGroupedWithoutCase
// renames user '0001' to 'ab', while JoinedColumnNotWritable expects '张三' there. Write a new row
// against the untouched fixture. Where the engines need different catalog queries, the row holds
// both, one step under "sqlite:" and one under "server:".
std::vector<StepRow> acceptanceRows()
{
    // Some results worth tracing before changing them. In BalancesComputedExactlyAsMoney, '0001'
    // owes 23.46 + 100 = 123.46, Format with '0.0' makes 123.5 of it, and the balance must equal
    // -0.04 exactly, which binary floating point would miss. Asc('中') is the GBK code D6D0, 54992,
    // read as a signed 16-bit number: 54992 - 65536 = -10544. InsertSelectStopsAtADuplicateKey
    // still counts 4 rows afterwards, one of 202404 and three of 202405, so a refused INSERT must
    // leave none of its rows behind.
    return {
        // Truth values and Null
        {"TruthValuesAreMinusOneAndZero", {{"SELECT True, False, (1=1), (1=2), (Null=1)", "-1, 0, -1, 0, NULL"}}},
        {"IsNullOfNullOnly", {{"SELECT ISNULL(Null), ISNULL(0), ISNULL('')", "-1, 0, 0"}}},
        {"EmptyOrNullOrderNumber",
         {{"SELECT Example FROM OUTINI WHERE ID = 1001 AND Node = '条件' AND (Order_NO='' OR ISNULL(Order_No)) "
           "ORDER BY FSerialNum",
           "'y'; 'z'"}}},
        {"IsNullComparedWithTrue", {{"SELECT 用户编号 FROM MM用户 WHERE  ISNULL([联系电话]) = True", "'0003'"}}},
        {"TrueStoredAsMinusOne",
         {{"UPDATE MM收费项目 SET 状态=True WHERE 取费代码='03'", "ok"},
          {"SELECT 状态 FROM MM收费项目 WHERE 取费代码='03'", "-1"},
          {"SELECT COUNT(*) FROM MM收费项目 WHERE 状态=-1", "3"}}},
        {"IifOnAYesNoColumn",
         {{"Select FFlag,取费代码,IIF(状态,'使用',''),IIF(缴费否,'Yes','') From MM收费项目 ORDER BY 计算顺序",
           "'N', '01', '使用', 'Yes'; 'N', '02', '使用', 'Yes'; 'N', '03', '', ''"}}},
        {"ComparisonStoredInAMoneyColumn",
         {{"Update  交费 Set  [03]= IIF(ISNULL([01]>5), 0,[01]>5) Where 用户编号='0001' AND 期间=202405", "ok"},
          {"native:SELECT [03] FROM IC交费 WHERE 用户编号='0001' AND FPeriod=202405", "-1"}}},
        {"IifTakesNullAsFalse",
         {{"SELECT IIF(Null,'a','b'), IIF(0,'a','b'), IIF(-1,'a','b'), IIF(2,'a','b')", "'b', 'b', 'a', 'a'"}}},
        {"AndNotAreBitwise", {{"SELECT 5 AND 3, -1 AND 0, NOT 0, NOT 1, Null AND 0", "1, 0, -1, -2, 0"}}},

        // Operators and precedence
        {"DivisionIntegerDivisionAndMod",
         {{"SELECT 7/2, 202405/100", "3.5, 2024.05"}, {"SELECT 7\\2, 7 Mod 2, -7 Mod 2", "3, 1, -1"}}},
        {"PeriodSplitIntoYearMonthQuarter",
         {{"Insert Into IC交费 (FPeriod, 用户编号) Values (202413, '0001')", "ok"},
          {"SELECT 期间, 年度, 月份, 季度 FROM 交费 WHERE 用户编号='0001' ORDER BY 期间",
           "202404, 2024, 4, 2; 202405, 2024, 5, 2; 202413, 2024, 13, 5"}}},
        {"AmpersandJoinsTextsAndNumbers",
         {{"SELECT [用户编号] & '-' & [用户名称], 'T:' & [联系电话] FROM MM用户 WHERE 用户编号='0003'",
           "'0003-王小明', 'T:'"},
          {"SELECT Null & Null, Null & 'x', 'x' & 12.5, 'x' & (6*2.0), 'x' & 0.1, 'x' & (1e15*10)",
           "NULL, 'x', 'x12.5', 'x12', 'x0.1', 'x1E+16'"}}},
        {"PlusJoinsTwoTexts",
         {{"SELECT '0001' + '01'", "'000101'"}, {"SELECT 区号+楼号 FROM MM楼座 ORDER BY 1", "'010102'; '020201'"}}},
        {"PlusOnTextAndNumber", {{"SELECT 1 + '2', Null + 'a'", "3, NULL"}, {"SELECT 'a' + 1", "error: type"}}},
        {"DoubleMinusIsNotAComment", {{"SELECT 7--2, 7 - -2", "9, 9"}}},
        {"TextComparedWithoutCase",
         {{"SELECT 'abc' = 'ABC', 'abc' < 'ABD', '10' > '9', 'a' BETWEEN 'A' AND 'A'", "-1, -1, 0, -1"}}},
        {"TextGroupedWithoutCase",
         {{"UPDATE MM用户 SET 用户名称='ab' WHERE 用户编号='0001'", "ok"},
          {"UPDATE MM用户 SET 用户名称='AB' WHERE 用户编号='0002'", "ok"},
          {"SELECT Count(*) FROM MM用户 GROUP BY 用户名称 ORDER BY 1", "1; 2"}}},
        {"InListComparesAsEqualsDoes",
         {{"SELECT 'abc' IN ('x', 'ABC'), 2 IN (1, 3), '10' IN (10), Null IN (1), 2 NOT IN (1, 3), 'a' NOT IN ('A')",
           "-1, 0, -1, NULL, -1, 0"},
          {"SELECT 取费名称 FROM MM辅助收费项目 WHERE 取费代码 IN ('a01', 'Z99')", "'垃圾费'"},
          {"SELECT 用户编号 FROM MM用户 WHERE 注销日期 IN ('2024-03-01', #2024-03-01 12:00#) ORDER BY 1", "'0003'"},
          {"SELECT 1 IN ()", "error: syntax"}}},
        {"CodeMatchedWithoutCase",
         {{"SELECT 取费名称 FROM MM辅助收费项目 WHERE 取费代码='A01'", "'垃圾费'"},
          {"SELECT 取费名称 FROM MM辅助收费项目 WHERE Mid(取费代码,1,3)='A01'", "'垃圾费'"},
          {"SELECT 取费名称 FROM MM辅助收费项目 WHERE 取费代码 & '' = 'A01'", "'垃圾费'"}}},
        {"TextOrderIgnoresCase",
         {{"Insert Into MM辅助收费项目 (取费代码, 取费名称) Values ('B01', 'b')", "ok"},
          {"Insert Into MM辅助收费项目 (取费代码, 取费名称) Values ('a02', 'c')", "ok"},
          {"SELECT 取费代码 FROM MM辅助收费项目 ORDER BY 取费代码 & ''", "'a01'; 'a02'; 'B01'"}}},
        {"NotIsNullAndIsRefused",
         {{"SELECT 用户编号 FROM 交费 WHERE 期间=202405 AND NOT 缴纳否 Is Null ORDER BY 用户编号", "'0001'; '0002'"},
          {"SELECT * FROM 交费 WHERE [01] IS 10", "error: syntax"}}},

        // Functions
        {"FormatRoundsHalfAwayFromZero",
         {{"SELECT Format(2.5,'0'), Format(-2.5,'0'), Format(1234.5,'0.00'), Format(2.675,'0.00'), "
           "Format(0.1+0.2,'0.00'), Format(7,'0.000')",
           "'3', '-3', '1234.50', '2.68', '0.30', '7.000'"}}},
        {"FormatOfNullTextAndDate",
         {{"SELECT Format(Null,'0.00'), VAL(Format(Null,'0.00')), Format('12.345','0.00')", "NULL, NULL, '12.35'"},
          {"Update IC交费 Set 缴费日期='2024-03-05 14:20:00' Where 用户编号='0001' AND FPeriod=202405", "ok"},
          {"SELECT Format([缴费日期],'yyyy-mm-dd') FROM 交费 WHERE 用户编号='0001' AND 期间=202405", "'2024-03-05'"}}},
        {"FormatExtraArgumentAndNumberColumn",
         {{"Update IC交费 Set 单据编号=7 Where 用户编号='0001' AND FPeriod=202405", "ok"},
          {"SELECT Format(12.5,'0.00',2), Format(12.5,'0.00'), Format([单据编号],'0.00') FROM 交费 "
           "WHERE 用户编号='0001' AND 期间=202405",
           "'12.50', '12.50', '7.00'"}}},
        {"ValReadsTheLeadingNumber",
         {{"SELECT VAL('12abc'), VAL(' 1 2.5'), VAL(''), VAL('&H1F'), VAL('1e3'), VAL('13.'), VAL('1,234'), VAL(12.5)",
           "12, 12.5, 0, 31, 1000, 13, 1, 12.5"}}},
        {"IntRoundsDown",
         {{"SELECT Int(-2.5), Int(2.5), Int(Null), Int('12.7')", "-3, 2, NULL, 12"},
          {"SELECT Int('x')", "error: type"}}},
        {"MidLeftRightCountCharacters",
         {{"SELECT Mid('abcdef',2), Mid('abc',5,1), Mid('中文字',2,1), Mid(Null,1,1), Left('abcdef',2), "
           "Right('abcdef',2), Left('ab',5)",
           "'bcdef', '', '文', NULL, 'ab', 'ef', 'ab'"},
          {"SELECT Mid('abc',0,1)", "error: function: Invalid procedure call"}}},
        {"LenOfAnEmptyTextAndOfNull",
         {{"SELECT 用户编号 FROM 交费 WHERE len(实收大写)=0 AND 期间=202405", "'0001'"},
          {"SELECT Len('中文'), Len(Null)", "2, NULL"}}},
        {"AscOfChineseIsTheGbkCode",
         {{"SELECT Asc('A'), Asc('中'), Chr(65)", "65, -10544, 'A'"},
          {"SELECT Asc('')", "error: function: Invalid procedure call"}}},
        {"StrLeavesRoomForTheSign",
         {{"SELECT Str(15), Str(-5), Trim(Str(15)), Trim('  a  '), Trim(Null), Trim(12.0*1)",
           "' 15', '-5', '15', 'a', NULL, '12'"}}},
        {"DateValueAndDateAreDates",
         {{"SELECT DateValue('2024-7-5'), Date()", "'2024-07-05', '2024-03-15'"},
          {"SELECT DateValue('2024-7-5'), Date()", "types: 7, 7"}}},
        {"InStrAndInStrRev",
         {{"SELECT InStr(1,'abcabc','c'), InStr(4,'abcabc','c'), InStr('abc','x'), InStrRev('abcabc','c')",
           "3, 6, 0, 6"}}},
        {"LikeWithAccessWildcards",
         {{"SELECT '张三' LIKE '张%', '王小明' LIKE '王_明%', 'ABC' LIKE 'ab%', Null LIKE 'a%'", "-1, -1, -1, NULL"},
          {"SELECT 'b' LIKE '[a-c]', 'É' LIKE 'é', 'a' LIKE '[!a]'", "-1, -1, 0"}}},
        {"LikeWithADoubledPercent",
         {{"SELECT 用户编号 FROM MM用户 LEFT JOIN MMHouseType ON MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo "
           "WHERE 1=1 AND 用户名称 Like '%张%%' Order by 用户编号",
           "'0001'"}}},
        {"UnknownFunctionsRefused",
         {{"SELECT Nz([联系电话],'') FROM MM用户", "error: syntax: Undefined function"},
          {"SELECT substr('abc',1,1)", "error: syntax: Undefined function"},
          {"SELECT Log(Exp(1))", "1"},
          {"SELECT Foo(1)", "error: syntax: Undefined function"}}},
        {"AggregatesOverNullColumns",
         {{"SELECT COUNT([03]), SUM([03]), SUM([01]), MAX(用户编号) FROM 交费 WHERE 期间=202405",
           "0, NULL, 30, '0003'"}}},

        // Dates and assignment conversion
        {"TextAssignedToADateColumn",
         {{"Update  交费 Set 缴费期限= '2004-12-1' Where (缴纳否<>'Y' OR 缴纳否 Is Null) AND 期间=202405", "ok"},
          {"native:SELECT 用户编号, 缴费期限 FROM IC交费 WHERE FPeriod=202405 ORDER BY 用户编号",
           "'0001', '2004-12-01'; '0002', NULL; '0003', '2004-12-01'"},
          {"SELECT 缴费期限 FROM 交费 WHERE 1=0", "types: 7"}}},
        {"LateDateBuiltFromTheEndDay",
         {{"Update MMAisSet SET FCurrYear =2024, FCurrPeriod =202407, FCurrBeginDate=DateValue('2024-1-1'), "
           "FLateJFDate=iif(isnull(FJFEndDay) or FJFEndDay > 28, Null,'2024-7-'+Trim(Str(FJFEndDay)) )",
           "ok"},
          {"native:SELECT FCurrBeginDate, FLateJFDate FROM MMAisSet", "'2024-01-01', '2024-07-15'"},
          {"UPDATE MMAisSet SET FJFEndDay = 30", "ok"},
          {"Update MMAisSet SET FLateJFDate=iif(isnull(FJFEndDay) or FJFEndDay > 28, "
           "Null,'2024-7-'+Trim(Str(FJFEndDay)) )",
           "ok"},
          {"native:SELECT FLateJFDate FROM MMAisSet", "NULL"},
          {"UPDATE MMAisSet SET FJFEndDay = Null", "ok"},
          {"Update MMAisSet SET FLateJFDate=iif(isnull(FJFEndDay) or FJFEndDay > 28, "
           "Null,'2024-7-'+Trim(Str(FJFEndDay)) )",
           "ok"},
          {"native:SELECT FLateJFDate FROM MMAisSet", "NULL"}}},
        {"BadDateTextRefused", {{"SELECT 用户编号 FROM 交费 WHERE [缴费日期] = '今天'", "error: type"}}},
        {"SlashedDateStoredAsIso",
         {{"UPDATE MMAisSet SET FCtDate = '2024/3/5'", "ok"}, {"native:SELECT FCtDate FROM MMAisSet", "'2024-03-05'"}}},

        // Money
        {"BalancesComputedExactlyAsMoney",
         {{"Update IC交费 Set 期初结余=23.46 Where 用户编号='0001' AND FPeriod=202405", "ok"},
          {"Update  交费 Set 应缴金额 =VAL(Format(期初结余+本期金额+滞纳金,'0.00')) Where " + PendingRows, "ok"},
          {"Update  交费 Set 实缴金额 =VAL(Format(应缴金额,'0.0')), 实收大写='' Where " + PendingRows, "ok"},
          {"Update  交费 Set 期末结余 =应缴金额 - 实缴金额 Where " + PendingRows, "ok"},
          {"SELECT 期末结余 = -0.04 FROM 交费 WHERE 用户编号='0001' AND 期间=202405", "-1"},
          {"native:SELECT 用户编号, 应缴金额, 实缴金额, 期末结余, 实收大写 FROM IC交费 WHERE FPeriod=202405 ORDER BY "
           "用户编号",
           "'0001', 123.46, 123.5, -0.04, ''; '0002', 0, 50, 0, '壹佰元'; '0003', 0, 0, 0, ''"}}},
        {"ApportionedShareWrittenAsMoney",
         {{"Update  交费_分摊费用 Set  [02]= IIF(ISNULL([01]*2/3+[F1]/3), Null, Format([01]*2/3+[F1]/3, '0.00')) Where "
               + PendingRows,
           "ok"},
          {"sqlite:SELECT 用户编号, [02], typeof([02]) FROM IC交费 WHERE FPeriod=202405 ORDER BY 用户编号",
           "'0001', 36.67, 'real'; '0002', NULL, 'null'; '0003', NULL, 'null'"},
          {"server:SELECT 用户编号, [02] FROM IC交费 WHERE FPeriod=202405 ORDER BY 用户编号",
           "'0001', 36.67; '0002', NULL; '0003', NULL"}}},
        {"AddedFeeColumnIsMoney",
         concat({{{"Alter Table IC交费 Add [05] money NULL ", "ok"},
                  {"Update  IC交费 Set [05]=12 Where 用户编号='0001' AND FPeriod=202405", "ok"}},
                 feeViewsRebuilt({"01", "02", "03", "05"}),
                 {{"SELECT [05]/5 FROM 交费 WHERE 用户编号='0001' AND 期间=202405", "2.4"},
                  {"SELECT [05] FROM 交费 WHERE 1=0", "types: 6"}}})},
        {"TextAssignedToAMoneyColumn",
         {{"Update  IC交费 Set [01]=12.50,[02]=Null Where 用户编号='0001' AND FPeriod=202405", "ok"},
          {"native:SELECT [01], [02] FROM IC交费 WHERE 用户编号='0001' AND FPeriod=202405", "12.5, NULL"},
          {"Update  IC交费 Set [01]='13.' Where 用户编号='0001' AND FPeriod=202405", "ok"},
          {"Update  IC交费 Set [01]='abc' Where 用户编号='0001' AND FPeriod=202405", "error: type"},
          {"native:SELECT [01] FROM IC交费 WHERE 用户编号='0001' AND FPeriod=202405", "13"}}},
        {"ArithmeticInValues",
         {{"Insert into MMFieldInfo (Table_Name,FSerial,Field_Name,Field_Type,Field_Len,Field_Dec,Field_ShowLen,HZ_XX,"
           "Expression,NoUsed) Values ('交费',100+5,'05',6,8,0,10,'水费','',0)",
           "ok"},
          {"native:SELECT FSerial FROM MMFieldInfo WHERE Field_Name='05'", "105"}}},

        // Statements: views, DDL, INSERT … SELECT
        {"FeeViewsRebuilt",
         concat({{{"native:BEGIN", "ok"}},
                 feeViewsRebuilt({"01", "02", "03"}),
                 {{"native:COMMIT", "ok"},
                  {"SELECT * FROM 交费 WHERE 1=0", "names: " + FeeViewColumns},
                  {"SELECT 年度, 季度, 缴纳否, 本期金额, [01] FROM 交费 WHERE 1=0", "types: 5, 5, 202, 6, 6"},
                  {"Insert Into IC交费 (FPeriod, 用户编号) Values (202405, '0009')", "ok"},
                  {"SELECT 用户名称 FROM 交费 WHERE 用户编号='0009'", "NULL"}}})},
        {"ColumnAddedAndDroppedUnderTheViews",
         {{"Alter Table IC交费 Add [X9] money NULL ", "ok"},
          {"Alter Table IC交费 Drop Column [X9]", "ok"},
          {"ALTER TABLE MM区域 ADD 备注2 TEXT(10)", "ok"},
          {"Update  交费 Set [03]=1 Where 用户编号='0001' AND 期间=202405", "ok"},
          {"native:SELECT [03] FROM IC交费 WHERE 用户编号='0001' AND FPeriod=202405", "1"}}},
        {"DroppedColumnTakesItsReportViewAlong",
         concat({{{"CREATE VIEW RP_01123456 AS SELECT [03] FROM 交费", "ok"},
                  {"CREATE VIEW RP_01654321 AS SELECT [01] FROM 交费", "ok"}},
                 feeViewsRebuilt({"01", "02"}),
                 {{"Alter Table IC交费 Drop Column [03]", "ok"},
                  {"DROP VIEW RP_01123456", "error: object missing"},
                  {"SELECT [01] FROM RP_01654321 ORDER BY 1", "NULL; NULL; 10; 20"}}})},
        {"DroppedColumnRolledBack",
         concat({{{"native:BEGIN", "ok"}},
                 feeViewsRebuilt({"01", "02"}),
                 {{"Alter Table IC交费 Drop Column [03]", "ok"},
                  {"native:ROLLBACK", "ok"},
                  {"Update  交费 Set [03]=1 Where 用户编号='0001' AND 期间=202405", "ok"},
                  {"native:SELECT [03] FROM IC交费 WHERE 用户编号='0001' AND FPeriod=202405", "1"}}})},
        {"FailedFeeViewRolledBack",
         {{"native:BEGIN", "ok"},
          {"Insert into MM收费项目 (FFlag, 取费代码, 取费名称) Values ('N','09','无列')", "ok"},
          {"DROP VIEW 交费", "ok"},
          {rebuildFeeViewStatements({"01", "02", "03", "09"})[1], "error: parameter"},
          {"native:ROLLBACK", "ok"},
          {"SELECT * FROM 交费 WHERE 1=0", "names: " + FeeViewColumns},
          {"Update  交费 Set [03]=2 Where 用户编号='0001' AND 期间=202405", "ok"},
          {"native:SELECT [03] FROM IC交费 WHERE 用户编号='0001' AND FPeriod=202405", "2"}}},
        {"DropViewInsideATransaction",
         {{"native:BEGIN", "ok"},
          {"DROP VIEW 交费_分摊费用", "ok"},
          {"DROP VIEW 交费_分摊费用", "error: object missing"},
          {"UPDATE MM区域 SET FFlag='Y' WHERE 区号='02'", "ok"},
          {"native:COMMIT", "ok"},
          {"native:SELECT FFlag FROM MM区域 WHERE 区号='02'", "'Y'"}}},
        {"UnitPricesCopiedForPendingRows",
         {{"Update  交费 Set 单价1=原单价1,单价2=原单价2,单价3=原单价3,单价4=原单价4,单价5=原单价5,单价6=原单价6,"
           "单价7=原单价7,单价8=原单价8,单价9=原单价9 Where "
               + PendingRows,
           "changes: 2"},
          {"native:SELECT 用户编号, FPeriod, 单价1 FROM IC交费 ORDER BY FPeriod, 用户编号",
           "'0001', 202404, 0; '0001', 202405, 2.5; '0002', 202405, 0; '0003', 202405, 2.5"}}},
        {"AuditWrittenThroughTheApportionedView",
         {{"Update  分摊费用 Set 审核='Y', 审核人='张三'WHERE 期间=202405 AND  (FFlag<>'Y' OR FFlag Is Null) AND "
           "(审核<>'Y' OR 审核 Is Null)",
           "ok"},
          {"native:SELECT 区号, 楼号, FAuditing, 审核人 FROM IC分摊费用 ORDER BY 区号",
           "'01', '0102', 'Y', '张三'; '02', '0201', NULL, NULL"}}},
        {"JoinedColumnNotWritable",
         {{"Update  交费 Set 用户名称='x' Where 用户编号='0001' AND 期间=202405", "error: other: 用户名称"},
          {"native:SELECT 用户名称 FROM MM用户 WHERE 用户编号='0001'", "'张三'"}}},
        {"EmployeeViewsWriteTheirTable",
         {{"Insert into GY_SYSTEM (FFlag,FNo,FName,工作,折扣,聘用日期,登录密码) Values "
           "('N','0003','王五','系统操作员',0.9,DateValue('2007-06-08'),'m')",
           "ok"},
          {"native:SELECT FNo, 聘用日期 FROM MMEmployee WHERE FNo='0003'", "'0003', '2007-06-08'"},
          {"Insert into GY_SYSTEM (FFlag,FNo,FName,工作,折扣,聘用日期,登录密码) Values "
           "('N','0003','王五','系统操作员',0.9,DateValue('2007-06-08'),'m')",
           "error: key violation"},
          {"UPDATE GY_QT SET FName='赵七' Where FNO='0002'", "changes: 1"},
          {"Delete from GY_SYSTEM Where FNO='0003'", "changes: 1"},
          {"native:SELECT FNo, FName FROM MMEmployee ORDER BY FNo", "'0001', '张三'; '0002', '赵七'"}}},
        {"InsertSelectStopsAtADuplicateKey",
         {{"Insert Into IC交费 (FPeriod, 用户编号) SELECT 202405 AS FPeriod, 用户编号 FROM MM用户 WHERE 1=1",
           "error: key violation"},
          {"native:SELECT COUNT(*) FROM IC交费", "4"}}},
        {"NextPeriodRowsInsertedFromTheView",
         {{"Update IC交费 Set 期末结余=0.5 Where 用户编号='0001' AND FPeriod=202405", "ok"},
          {"INSERT INTO IC交费 (FPeriod, 用户编号, 期初结余 , 本期金额 , 滞纳金, 应缴金额, 实缴金额, 期末结余, "
           "FFlag,[01],[02]) "
           "SELECT 202406 as FPeriod, 用户编号, 期末结余 as 期初结余 , 0 as 本期金额 , 0 as 滞纳金, 0 as 应缴金额, "
           "0 as 实缴金额, 0 as 期末结余, '' as FFlag,([01]) as [01],([01]+1) as [02] FROM 交费 "
           "WHERE 期间=202405 and [注销日期] IS NULL",
           "changes: 2"},
          {"native:SELECT 用户编号, 期初结余, [01], [02], FFlag, 缴纳期间 FROM IC交费 WHERE FPeriod=202406 ORDER BY "
           "用户编号",
           "'0001', 0.5, 10, 11, '', -1; '0002', 0, 20, 21, '', -1"}}},
        {"TopLimitsTheRows", {{"SELECT TOP 1 * FROM 交费", "count: 1"}}},
        {"ReportViewIsTemporary",
         {{"CREATE  VIEW RP_01123456 AS SELECT Format([本期金额],'0.00') AS [本期金额],[03] FROM 交费 "
           "WHERE 交费.期间 =202405  ",
           "ok"},
          {"SELECT SUM(val([RP_01123456].[本期金额])),SUM([RP_01123456].[03]) FROM RP_01123456", "100, NULL"},
          {"sqlite:SELECT COUNT(*) FROM sqlite_master WHERE name='RP_01123456'", "0"},
          {"sqlite:SELECT COUNT(*) FROM sqlite_temp_master WHERE name='RP_01123456'", "1"},
          {"server:SELECT COUNT(*) FROM pg_class WHERE relname='RP_01123456' AND relnamespace <> pg_my_temp_schema()",
           "0"},
          {"server:SELECT COUNT(*) FROM pg_class WHERE relname='RP_01123456' AND relnamespace = pg_my_temp_schema()",
           "1"}}},
        {"FaultyReportViewLeavesNothing",
         {{"CREATE  VIEW RP_01999999 AS SELECT Foo([本期金额]) AS [Exp0] FROM 交费 ", "error: syntax"},
          {"CREATE  VIEW RP_01999998 AS SELECT [nosuch] FROM 交费 ", "error: parameter"},
          {"sqlite:SELECT COUNT(*) FROM sqlite_temp_master WHERE name LIKE 'RP_0199999%'", "0"},
          {"server:SELECT COUNT(*) FROM pg_class WHERE relname LIKE 'RP_0199999%'", "0"}}},
        {"ConditionsOnFeeColumns",
         {{"SELECT * FROM 交费 WHERE [01]*2/3=0", "ok"},
          {"SELECT * FROM 交费 WHERE [09]=0", "error: parameter"},
          {"SELECT * FROM 交费 WHERE ([01] & 'x')=Null", "count: 0"}}},
    };
}

// Carries one row paired with an engine as the parameter of a test. It has no members and no
// SetUp, so tests share nothing through it; the database and the fixture are left to
// checkRowOnFixtureF. TEST_P and INSTANTIATE_TEST_SUITE_P both refer to the suite by this class
// name, so a new name has to be given in all three places.
class AcceptanceTable : public ::testing::TestWithParam<EngineRow> {};

// The body runs once for each parameter, and each run counts as a test of its own. A row that
// fails is therefore reported under its own name, the other rows still run, and a single row can
// be chosen with a filter on that name.
TEST_P(AcceptanceTable, GivesJetsResult)
{
    // The parameter holds all that differs between tests, so the body needs no branch for an
    // engine or a kind of statement. A new case belongs in acceptanceRows as a further row, and a
    // new form of step or of expected result belongs in the checking code, which the other tables
    // of rows can then use as well.
    checkRowOnFixtureF(GetParam());
}

// GoogleTest evaluates this list when it registers the tests, after the constants above have been
// constructed, so the rows can safely be built from FeeViewColumns and PendingRows. The tests
// appear as Dialect/AcceptanceTable.GivesJetsResult/ followed by what engineRowName returns.
// GoogleTest accepts only ASCII letters, digits and underscores in that last part and wants it
// unique within the suite, so give rows distinct names of that form and keep Chinese text, spaces
// and hyphens to the statements.
INSTANTIATE_TEST_SUITE_P(Dialect, AcceptanceTable, onBothEngines(acceptanceRows()), engineRowName);

} // namespace
} // namespace wy::db::test
