// Acceptance of the account-set template: each case runs the program's own
// statements on a fresh copy of a newly created template and checks what a
// fault of the schema would break (missing defaults, keys, types, collation,
// writable views, dictionary and report definitions that do not match).
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "schema/account_set_template.h"
#include "schema/fee_item_schema.h"
#include "schema/statement_runner.h"
#include "support/written_test_plant.h"

#include "platform/db/db_test_support.h"
#include "services/text_helpers.h"
#include "support/first_value.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace wy::schema {

using namespace Qt::StringLiterals;
namespace {

// The operation decides how the two texts of a step are read. Value, FieldTypes and FieldNames
// compare with the expected text; the others ignore it.
enum class Op {
    Exec,         // the statement succeeds
    // The near copies of the administrator's name are checked this way: ADMIN in full-width
    // letters or with a trailing tab must be refused, while ADMINS is accepted by an ordinary Exec
    // step.
    ExecFails,    // the statement fails (any error)
    // Stricter than ExecFails, as the kind of error counts too. Letter case does not make a key
    // different: a001 must collide with A001.
    KeyViolation, // the statement fails on a key
    // Comparing as text also fixes how a value is written: a date reads 2024-05-20 though it was
    // given as 2024-5-20, and 6 divided by 5 reads 1.2, so the division is not a whole-number one.
    Value,        // the first column of the first row, as text, is expected
    Opens,        // the statement opens with at least one column
    // The order of the fields counts as well, because the entries are joined into one text and
    // compared as a whole.
    FieldTypes,   // fields of the statement: "name:code[/size] ..." as expected
    FieldNames,   // names of the statement's fields, blank-separated, as expected
    RebuildViews, // the fee views are built again from the fee items
    // Works on the rows already in MM收费项目, so the item has to be inserted by an earlier step. It
    // can be used again in the same case when older items already have their columns.
    AddFeeItems,  // the columns, views and dictionary rows of new fee items
    Report,       // builds the stored report definition sql (an ID) and its totals view
};

// Holds bare pointers and owns nothing, so the texts must live as long as the cases do. Literals
// do, and statements put together at run time are kept in static strings for this reason.
struct Step {
    Op op;
    const char* sql;
    // Empty by default, so steps that expect no text can leave it out.
    const char* expected = "";
};

struct AcceptanceCase {
    // Used both as the end of the test's name and as the file name of the case's database copy, so
    // it must be unique and valid for both.
    const char* name;
    // Run in order on one database, each step seeing the changes of those before it.
    std::vector<Step> steps;
};

// GoogleTest finds this function by its argument type and uses it when it prints the parameter.
// Without it the output would be a dump of the object's bytes.
void PrintTo(const AcceptanceCase& c, std::ostream* os)
{
    *os << c.name;
}

// One householder A001 in building 01 of area 01, type 01 with 原单价1 = 1.5,
// and a fee item 05 (计算, 缴费) whose column and views exist; the set is
// enabled at 202405.
const std::vector<Step> kEnabledSet = {
    {Op::Exec, "Insert into MM区域 (FFlag,区号,名称,地址,概况,备注) Values ('N','01','一区','','','')"},
    {Op::Exec,
     "Insert into MM楼座 (FFlag,楼号,名称,区号,层数,单元数,建筑面积,概况,备注,FHouseTypeNo) Values "
     "('N','01','一号楼','01',6,2,1000,'','','')"},
    {Op::Exec,
     "Insert into MMHOUSETYPE (FFlag,FHouseTypeNo,FHouseType,原单价1,原单价2,原单价3,原单价4,原单价5,"
     "原单价6,原单价7,原单价8,原单价9) Values ('N','01','住宅',1.5,0,0,0,0,0,0,0,0)"},
    {Op::Exec,
     "Insert Into MM用户 (用户编号,用户名称,通讯地址,区号,楼号,楼层,单元, 建筑面积,联系电话,FHouseTypeNo,"
     "房型,概况,立户日期,注销日期,备注,制单人) Values ( 'A001','张三','01区01#楼','01','01',1,1,88.5,"
     "'1380000','01','','','2024-05-01',Null,'','ADMIN')"},
    {Op::Exec,
     "UPDATE MMAisSet SET  FStartYear = 2024,FStartPeriod = 202405,FCurrYear = 2024,FCurrPeriod = 202405,"
     "FPeriodsPerYear = 12,FAcctYearBeginDate ='2024-05-01',FCurrBeginDate ='2024-05-01',"
     "FCurrEndDate ='2024-05-01',FInitFlag = -1"},
    {Op::Exec, "Insert Into IC交费 (FPeriod, 用户编号) SELECT 202405 AS FPeriod, 用户编号 FROM MM用户 WHERE 1=1"},
    {Op::Exec, "Insert Into IC分摊费用 (FPeriod, 区号,楼号) SELECT 202405 AS FPeriod, 区号,楼号 FROM MM楼座 WHERE 1=1"},
    {Op::Exec,
     "Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,说明,"
     "结转,数据类型,显示,分摊项目) Values ('N','05','水费',True,'元','[单价1]*4',5,False,True,True,'','',"
     "'货币',True,False)"},
    {Op::AddFeeItems, ""},
};

// Puts the common preparation before a case's own steps. The result is a complete list, so the
// runner needs no notion of a shared start and a failure during preparation is reported like any
// other.
std::vector<Step> enabledSetThen(std::vector<Step> steps)
{
    // A copy, because the common steps are constant and serve several cases.
    std::vector<Step> all = kEnabledSet;
    all.insert(all.end(), steps.begin(), steps.end());
    return all;
}

// The Null test is needed because Null <> 'Y' gives Null and not true; without it rows that have
// no flag yet would be left out of the calculation. The leading blank separates it from the
// statement before it.
const char* const kUnpaid = " Where 期间=202405 AND (缴纳否<>'Y' or 缴纳否 Is Null)";

// Completes an UPDATE with the common condition. It returns a string by value, so a caller that
// wants a lasting pointer has to store the result first.
std::string unpaid(const char* head)
{
    return std::string(head) + kUnpaid;
}

// Gives the cases as a list built on the first call and kept until the program ends. Cases that
// need a householder and a fee item start from enabledSetThen; those on settings, staff or plain
// lists start from the bare template.
const std::vector<AcceptanceCase>& acceptanceCases()
{
    // First of six calculation statements that must run in this order, since each reads what
    // earlier ones stored. They cannot be one UPDATE, where the right-hand sides would still see
    // the old values. This one copies the house type's prices to the fee row, so 单价1 becomes 1.5.
    // The strings are static because the steps keep only their c_str() pointers.
    static const std::string calcPrices =
        unpaid("Update  交费 Set 单价1=原单价1,单价2=原单价2,单价3=原单价3,单价4=原单价4,单价5=原单价5,单价6=原单价6,"
               "单价7=原单价7,单价8=原单价8,单价9=原单价9");
    // The item's expression [单价1]*4 gives 1.5 * 4 = 6, rounded to two decimals by the format. The
    // Null test keeps a missing price as Null rather than passing it through the format.
    static const std::string calcItem =
        unpaid("Update  交费_分摊费用 Set  [05]= IIF(ISNULL([单价1]*4), Null, Format([单价1]*4, '0.00'))");
    // Sums the items, with a Null item counted as 0: 0 + 6 = 6. The due date is written without
    // leading zeros on purpose for the check, which reads it back as 2024-05-20.
    static const std::string calcTotal =
        unpaid("Update  交费 Set   本期金额=0+IIF(ISNULL([05]),0,[05]), 滞纳金=0, 缴费期限='2024-5-20'");
    // Opening balance, current amount and late fee make 0 + 6 + 0 = 6. The text from the format is
    // turned back into a number before it is stored.
    static const std::string calcDue =
        unpaid("Update  交费 Set 应缴金额 =VAL(Format(期初结余+本期金额+滞纳金,'0.00'))");
    // Rounds the amount due to one decimal for the amount paid, a coarser step than the two
    // decimals of the amount due.
    static const std::string calcPaid = unpaid("Update  交费 Set 实缴金额 =VAL(Format(应缴金额,'0.0')), 实收大写=''");
    // What is left is due minus paid, here 6 - 6 = 0. It has to come last, as it needs both
    // amounts.
    static const std::string calcClosing = unpaid("Update  交费 Set 期末结余 =应缴金额 - 实缴金额");

    // Cases do not depend on each other, as each gets its own copy of the template. Dictionary
    // serials are expected to be 100 plus the item's 计算顺序: 5 gives 105, while 6 and 7 give 106 and
    // 107. The odd fee codes test quoting: %4 looks like a QString::arg placeholder, and the
    // bracket in a] would end a bracketed name unless doubled, hence [a]]]. That last item also
    // shows that the dictionary type can differ from the column's: 5 in the dictionary, 6 in the
    // view.
    static const std::vector<AcceptanceCase> cases = {
        {"SettingsLoad",
         {{Op::Value, "SELECT count(*) FROM MMAisSet", "1"},
          {Op::Value, "SELECT count(*) FROM MMAisSet WHERE FInitFlag=0 AND FClosingFlag=0 AND FCurrPeriod Is Null",
           "1"},
          {Op::FieldTypes, "SELECT * FROM MMAisSet",
           "FPrjName:202/50 FFileName:202/100 FAisNo:2 FDBVersion:202/20 FProgramVersion:202/20 FType:202/20 "
           "FDesigner:202/20 FCtDate:7 FStartYear:2 FStartPeriod:3 FCurrYear:2 FCurrPeriod:3 FPeriodsPerYear:2 "
           "FAcctYearBeginDate:7 FCurrBeginDate:7 FCurrEndDate:7 FCurrMaxDate:7 FLateJFDate:7 FJFBeginDay:2 "
           "FJFEndDay:2 FInitFlag:11 FClosingFlag:11 FDecimalJE:2 FDecimalSJ:2 FDecimalQty:2 FDecimalZNJ:2 "
           "FDecimalAvgPrc:2 FDecimalInprc:2 FDecimalSnprc:2 FSF_Option:202/20 FRefreshInterval:3 "
           "FCurrencyFormat:202/20 FCorpName:202/100 FPrintInfo:203 FLateFeeRule:202/10 FLateFeeRate:5 "
           "FNoRule:202/255 FOtherHJItem:202/10"},
          {Op::Value, "SELECT count(*) FROM DBUser WHERE FUserName='admin' AND FPOWER='ALL=T'", "1"},
          {Op::Value, "SELECT count(*) FROM MM单价项目", "9"},
          {Op::Value, "SELECT FBillLastNo FROM MM单据编号", "0"}}},

        {"RecreatedSettingsRowTakesTheDefaults",
         {{Op::Exec, "DELETE FROM MMAisSet"},
          {Op::Exec,
           "INSERT INTO MMAisSet (FPrjName,FFileName,FAisNo,FDBVersion,FProgramVersion,FType,FDesigner,"
           "FCtDate,FClosingFlag,FInitFlag) VALUES ('管理帐套','DUVA_WY',1,'1.33','4.0.0','管理帐套',"
           "'ADMIN','2024-5-1',0,0)"},
          {Op::Value,
           "SELECT FDecimalJE & ',' & FDecimalSJ & ',' & FDecimalQty & ',' & FDecimalZNJ & ',' & "
           "FRefreshInterval & ',[' & FOtherHJItem & ']' FROM MMAisSet",
           "2,2,2,2,0,[]"},
          {Op::Value, "SELECT FCtDate FROM MMAisSet", "2024-05-01"},
          {Op::KeyViolation, "Insert into MM单据编号 (FBillLastNo) Values (0)"}}},

        {"EnablingGivesFeeRowsWithDefaults",
         enabledSetThen(
             {{Op::Value,
               "SELECT '[' & FFlag & '|' & 缴纳期间 & '|' & 本期金额 & '|' & 期初结余 & '|' & 实收大写 & ']' "
               "FROM IC交费",
               "[|-1|0|0|]"},
              {Op::Value, "SELECT count(*) FROM IC分摊费用 WHERE FFlag='' AND 本期金额=0", "1"},
              {Op::Value, "SELECT 用户名称 & '|' & 用户类型 & '|' & 区域名称 & '|' & 楼座名称 & '|' & 季度 FROM 交费",
               "张三|住宅|一区|一号楼|2"},
              {Op::KeyViolation,
               "Insert Into IC交费 (FPeriod, 用户编号) SELECT 202405 AS FPeriod, 用户编号 FROM MM用户 WHERE 1=1"},
              {Op::KeyViolation,
               "Insert Into IC分摊费用 (FPeriod, 区号,楼号) SELECT 202405 AS FPeriod, 区号,楼号 FROM MM楼座 WHERE "
               "1=1"}})},

        {"FeeViewColumnsInTheirOrder",
         enabledSetThen(
             {{Op::FieldNames, "SELECT * FROM 交费",
               "缴纳否 审核 期间 用户编号 用户名称 通讯地址 用户类型 概况 建筑面积 本期金额 期初结余 滞纳金 应缴金额 "
               "实缴金额 "
               "期末结余 缴纳期间 缴费日期 缴费期限 单据编号 实收大写 05 单价1 单价2 单价3 单价4 单价5 单价6 单价7 "
               "单价8 单价9 "
               "原单价1 原单价2 原单价3 原单价4 原单价5 原单价6 原单价7 原单价8 原单价9 数据录入人 收费操作人 审核人 "
               "备注信息 "
               "年度 月份 季度 区域号 区域名称 楼座号 楼座名称 楼层 单元 房型 联系电话 立户日期 注销日期 楼座建筑面积"},
              {Op::FieldTypes,
               "SELECT 缴纳否, 期间, 用户编号, 用户名称, 建筑面积, 本期金额, 缴费日期, 备注信息, 楼层 FROM 交费",
               "缴纳否:202/1 期间:3 用户编号:202/16 用户名称:202/32 建筑面积:5 本期金额:6 缴费日期:7 备注信息:203 "
               "楼层:2"},
              {Op::FieldNames, "SELECT * FROM 分摊费用",
               "FFlag 审核 期间 区域号 楼座号 单价类型 本期金额 区域名称 楼座名称 层数 单元数 建筑面积 概况 单价1 "
               "单价2 单价3 "
               "单价4 单价5 单价6 单价7 单价8 单价9 原单价1 原单价2 原单价3 原单价4 原单价5 原单价6 原单价7 原单价8 "
               "原单价9 "
               "数据录入人 审核人 备注信息 年度 月份 季度"},
              {Op::Value, "SELECT 年度 & '-' & 月份 & '-' & 季度 FROM 分摊费用", "2024-5-2"}})},

        // A code is a name everywhere: never part of the statement's text.
        {"FeeCodesThatLookLikeSqlStayNames",
         enabledSetThen(
             {{Op::Exec,
               "Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,"
               "说明,结转,数据类型,显示,分摊项目) Values ('N','%4','电''费',True,'元','',6,True,True,False,"
               "'','','货币',True,False)"},
              {Op::Exec,
               "Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,"
               "说明,结转,数据类型,显示,分摊项目) Values ('N','a]','暖气',True,'元','',7,True,True,False,"
               "'','','数值',True,False)"},
              {Op::AddFeeItems, ""},
              {Op::FieldTypes, "SELECT [%4], [a]]] FROM 交费", "%4:6 a]:6"},
              {Op::Value, "SELECT HZ_XX & '|' & FSerial & '|' & Field_Type FROM MMFieldInfo WHERE Field_Name='%4'",
               "电'费|106|6"},
              {Op::Value, "SELECT HZ_XX & '|' & FSerial & '|' & Field_Type FROM MMFieldInfo WHERE Field_Name='a]'",
               "暖气|107|5"},
              {Op::Exec, "UPDATE IC交费 SET [a]]]=12.5"},
              {Op::Value, "SELECT [a]]] FROM 交费", "12.5"},
              {Op::RebuildViews, ""}})},

        {"FeeItemColumnAddAndDrop",
         enabledSetThen(
             {{Op::FieldTypes, "SELECT [05] FROM IC交费", "05:6"},
              {Op::FieldTypes, "SELECT [05] FROM 交费", "05:6"},
              {Op::Opens, "SELECT * FROM 交费 WHERE [05]*2=0"},
              {Op::Value, "SELECT HZ_XX & '|' & FSerial & '|' & Field_Type FROM MMFieldInfo WHERE Field_Name='05'",
               "水费|105|6"},
              {Op::Exec, "Delete from MM收费项目 Where 取费代码='05'"},
              // The fee views leave the column first: a stored view over it keeps it.
              {Op::ExecFails, "Alter Table IC交费 Drop Column [05]"},
              {Op::RebuildViews, ""},
              {Op::Exec, "Alter Table IC交费 Drop Column [05]"},
              {Op::Exec, "Delete From MMFieldInfo Where Table_Name = '交费' and Field_Name = '05'"},
              {Op::ExecFails, "SELECT [05] FROM IC交费"},
              {Op::Opens, "SELECT * FROM 交费"},
              {Op::Opens, "SELECT * FROM 交费_分摊费用"},
              {Op::Opens, "SELECT * FROM 分摊费用_单元居住户数"},
              {Op::Opens, "SELECT * FROM 用户"}})},

        {"CalculationWritesThroughTheFeeViews",
         enabledSetThen(
             {{Op::Exec, calcPrices.c_str()},
              {Op::Exec, calcItem.c_str()},
              {Op::Exec, calcTotal.c_str()},
              {Op::Exec, calcDue.c_str()},
              {Op::Exec, calcPaid.c_str()},
              {Op::Exec, calcClosing.c_str()},
              {Op::Value, "SELECT 单价1 & '|' & [05] & '|' & 本期金额 & '|' & 应缴金额 & '|' & 缴费期限 FROM IC交费",
               "1.5|6|6|6|2024-05-20"},
              {Op::Value, "SELECT [05]/5 FROM 交费", "1.2"}})},

        {"PaymentWritesBackByKey",
         enabledSetThen({{Op::Exec, "UPDATE MM单据编号 SET FBillLastNo=1"},
                         {Op::Exec,
                          "UPDATE 交费 SET 缴纳否='Y', 单据编号=1, 缴纳期间=202405, 缴费日期='2024-05-18', "
                          "收费操作人='王丽', 实缴金额=6 WHERE 用户编号='A001' AND 期间=202405"},
                         {Op::Value,
                          "SELECT FFlag & '|' & 单据编号 & '|' & 缴纳期间 & '|' & 缴费日期 & '|' & 收费操作人 "
                          "& '|' & 实缴金额 FROM IC交费",
                          "Y|1|202405|2024-05-18|王丽|6"},
                         {Op::Value, "SELECT FBillLastNo FROM MM单据编号", "1"}})},

        {"KeysIgnoreLetterCase",
         enabledSetThen({{Op::KeyViolation, "Insert Into MM用户 (用户编号,用户名称) Values ('a001','李四')"},
                         {Op::Value, "SELECT count(*) FROM 交费 WHERE 用户编号='a001'", "1"},
                         {Op::Value, "SELECT count(*) FROM 用户 WHERE 用户编号='a001' AND 期间=202405", "1"},
                         {Op::Value, "SELECT count(*) FROM 楼座 WHERE 区域号='01' AND FFlag='n'", "1"}})},

        {"StaffThroughTheirViews",
         {{Op::Exec,
           "Insert into GY_SYSTEM (FFlag,FNo,FName,分机号码,住址,联系电话,聘用日期,出生日期,身份证号,工作,折扣,"
           "状态,备注,登录密码) Values ('N','0009','刘洋','','','',DateValue('2020-1-2'),NULL,'','系统操作员',0,"
           "'','','x')"},
          {Op::Exec,
           "Insert into GY_QT (FFlag,FNo,FName,别名,分机号码,住址,联系电话,聘用日期,出生日期,身份证号,工作,状态,"
           "备注) Values ('N','0010','周平','','','','',NULL,NULL,'','其他人员','','')"},
          {Op::Value, "SELECT 工作 & '|' & 聘用日期 FROM MMEmployee WHERE FNo='0009'", "系统操作员|2020-01-02"},
          {Op::Value, "SELECT count(*) FROM GY_QT", "1"},
          {Op::Exec, "UPDATE GY_SYSTEM SET 备注='收费员' Where FNO='0009'"},
          {Op::Value, "SELECT 备注 FROM MMEmployee WHERE FNo='0009'", "收费员"},
          {Op::Exec, "Update MMEmployee SET 权限='SERVER=T' WHERE FName='刘洋'"},
          {Op::Value, "Select FNO & '|' & 权限 From GY_SYSTEM", "0009|SERVER=T"},
          {Op::KeyViolation,
           "Insert into GY_QT (FFlag,FNo,FName,别名,分机号码,住址,联系电话,聘用日期,出生日期,身份证号,"
           "工作,状态,备注) Values ('N','0011','刘洋','','','','',NULL,NULL,'','其他人员','','')"},
          {Op::KeyViolation,
           "Insert into GY_QT (FFlag,FNo,FName,别名,分机号码,住址,联系电话,聘用日期,出生日期,身份证号,"
           "工作,状态,备注) Values ('N','0009','孙丽','','','','',NULL,NULL,'','其他人员','','')"},
          {Op::Exec, "Delete from GY_QT Where FNO='0010'"},
          {Op::Value, "SELECT count(*) FROM MMEmployee", "1"}}},

        {"NoPersonIsNamedAsTheAdministrator",
         {{Op::ExecFails, "Insert into MMEmployee (FNo,FName) Values ('0001','ＡＤＭＩＮ')"},
          {Op::ExecFails, "Insert into MMEmployee (FNo,FName) Values ('0002','ADMIN\u200b')"},
          {Op::ExecFails, "Insert into MMEmployee (FNo,FName) Values ('0003','АDMIN')"},
          {Op::ExecFails, "Insert into MMEmployee (FNo,FName) Values ('0004','ADMIN\t')"},
          {Op::ExecFails, "Insert into MMEmployee (FNo,FName) Values ('0005','\u3000admin')"},
          {Op::Exec, "Insert into MMEmployee (FNo,FName) Values ('0006','ADMINS')"},
          {Op::Value, "SELECT count(*) FROM MMEmployee", "1"}}},

        {"CancellationThroughTheRegister",
         enabledSetThen({{Op::Exec, "UPDATE 用户 SET 注销日期='2024-6-30' WHERE 期间=202405"},
                         {Op::Value, "SELECT 注销日期 FROM MM用户", "2024-06-30"}})},

        {"BooleansAndDatesAreStoredCanonically",
         enabledSetThen({{Op::Value, "SELECT count(*) FROM MM收费项目 WHERE 状态=-1 AND 缴费否=-1 AND 输入值否=0", "1"},
                         {Op::Exec,
                          "Update  交费 Set 缴纳否='Y', 缴纳期间=202405, 缴费日期='2024-5-1' Where 用户编号='A001' AND "
                          "期间=202405"},
                         {Op::Value, "SELECT count(*) FROM IC交费 WHERE 缴费日期='2024-05-01'", "1"},
                         {Op::Exec, "UPDATE MM收费项目 SET 显示=1"},
                         {Op::Value, "SELECT count(*) FROM MM收费项目 WHERE 显示=-1", "1"},
                         {Op::ExecFails, "UPDATE IC交费 SET 缴费期限='下个月'"}})},

        {"ReportsOfEveryShippedDefinitionRun",
         enabledSetThen({{Op::Report, "301"},
                         {Op::Report, "302"},
                         {Op::Report, "303"},
                         {Op::Report, "304"},
                         {Op::Report, "316"},
                         {Op::Report, "323"},
                         {Op::Value, "SELECT count(*) FROM OUTINI WHERE Node='方案'", "6"}})},

        {"ListStatementsResolve",
         {{Op::Opens,
           "Select FFlag,取费代码,取费名称,IIF(状态,'使用',''),单位,取值,计算顺序,IIF(输入值否,'Yes',''),"
           "IIF(缴费否,'Yes',''),IIF(计算否,'Yes',''),说明,结转,数据类型,IIF(显示,'Yes',''),"
           "IIF(分摊项目,'Yes','') From MM收费项目 ORDER BY 计算顺序"},
          {Op::Opens, "Select FFlag,取费代码,取费名称,取值,计算顺序 From MM辅助收费项目 ORDER BY 计算顺序"},
          {Op::Opens,
           "Select FFlag,FHouseTypeNo,FHouseType,原单价1,原单价2,原单价3,原单价4,原单价5,原单价6,原单价7,"
           "原单价8,原单价9 From MMHOUSETYPE"},
          {Op::Value, "Select count(*) From MM单价项目", "9"},
          {Op::Opens, "Select FFlag,区号,名称,地址,概况,备注 From MM区域"},
          {Op::Opens,
           "Select MM楼座.FFlag,楼号,名称,区号,层数,单元数,建筑面积,MMHouseType.FHouseType,概况,备注,"
           "MM楼座.FHouseTypeNo FROM MM楼座 LEFT JOIN MMHouseType ON MM楼座.FHouseTypeNo="
           "MMHouseType.FHouseTypeNo ORDER BY 区号,楼号"},
          {Op::Opens,
           "Select FFlag,行号,编码,项目,上次指数,本次指数,数量,单价,金额,备注,打印否,IIF(状态,'使用','') "
           "From MM打印样式 ORDER BY 行号"},
          {Op::Opens,
           "Select FFlag,行号,说明,项目,Y坐标,X坐标,打印否,IIF(状态,'使用',''),H高度,W宽度 From "
           "MM打印样式主体 ORDER BY 行号"},
          {Op::Opens,
           "Select FFlag,FNo,FName,别名,分机号码,住址,联系电话,聘用日期,出生日期,身份证号,工作,状态,备注 "
           "From MMEMPLOYEE"},
          {Op::Opens,
           "Select FFlag,FNo,FName,分机号码,住址,联系电话,聘用日期,出生日期,身份证号,工作,折扣,状态,备注,"
           "登录密码 From GY_SYSTEM"},
          {Op::Opens,
           "Select FFlag,FNo,FName,别名,分机号码,住址,联系电话,聘用日期,出生日期,身份证号,工作,状态,备注 "
           "From GY_QT"},
          {Op::Opens,
           "SELECT 用户编号,用户编号,用户名称,通讯地址,楼层,单元,建筑面积,MMHouseType.FHouseType FROM MM用户 "
           "LEFT JOIN MMHouseType ON MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo"},
          {Op::Opens, "SELECT * FROM 楼座 ORDER BY 区域号,楼座号"}}},
    };
    return cases;
}

// Creates the template once and gives each case a copy of the file. This spares building the
// schema for each case and still lets cases change or delete anything they like.
class TemplateAcceptance : public testing::TestWithParam<AcceptanceCase> {
public:
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
        templatePath_ = folder_->filePath(u"TEMPLATE.ZQ"_s);
        // Kept for SetUp to assert on, so that each case reports why the template could not be
        // made.
        failure_ = createAccountSetTemplate(templatePath_);
    }
    // Removes the template and all copies together; the case's connection has been closed with its
    // fixture by then.
    static void TearDownTestSuite() { delete folder_; }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(failure_.isEmpty()) << failure_.toStdString();
        // Named after the case, so the copies can lie side by side in one folder.
        const QString copy = folder_->filePath(QString::fromUtf8(GetParam().name) + u".ZQ"_s);
        // QFile::copy returns false when the target exists, so two cases with the same name would
        // fail here instead of sharing a database.
        ASSERT_TRUE(QFile::copy(templatePath_, copy));
        ASSERT_EQ(openDatabase(connection_, copy), QString());
    }

    void run(const Step& step);
    void build(int reportId);

    // Opened on the copy, not on the template itself, which no case touches after its creation.
    db::Connection connection_;

private:
    static inline QTemporaryDir* folder_ = nullptr;
    static inline QString templatePath_;
    static inline QString failure_;
};

// Carries out one step. A fatal assertion leaves only this function, not the test, so the caller
// has to look for it before going on.
void TemplateAcceptance::run(const Step& step)
{
    const QString sql = QString::fromUtf8(step.sql);
    const QString expected = QString::fromUtf8(step.expected);
    // Adds the step's text to each failure reported until the function returns, including those
    // raised inside build, where the text is just the report's number.
    SCOPED_TRACE(step.sql);
    switch (step.op) {
    case Op::Exec: {
        // The text comes from a table at run time, so it is wrapped with asWritten and the
        // TestPlant tag; statements written as literals at the call elsewhere are passed directly.
        const db::DbError error = connection_.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        break;
    }
    case Op::ExecFails: {
        db::Recordset rs;
        // Opening is tried only if the execution reported no error; an error from either one
        // fulfils the step.
        EXPECT_TRUE(connection_.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError()
                    || rs.open(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}), connection_).isError());
        break;
    }
    case Op::KeyViolation:
        // The category is compared, not just the presence of an error, so a misspelt column or a
        // missing table cannot pass for a key violation.
        EXPECT_EQ(connection_.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).category,
                  db::ErrorCategory::KeyViolation);
        break;
    case Op::Value: EXPECT_EQ(test::firstValue(connection_, sql), expected); break;
    case Op::Opens: {
        db::Recordset rs;
        const db::DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection_);
        // Fatal, because the field count of a recordset that did not open would tell nothing.
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
        EXPECT_GT(rs.fieldCount(), 0);
        break;
    }
    // Builds one entry for each field and compares the joined text, so a missing, added, moved or
    // retyped column all show in one message.
    case Op::FieldTypes: {
        db::Recordset rs;
        const db::DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection_);
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
        QStringList actual;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const db::Field field = rs.field(i);
            // The type is written as its ADO number, for example 3 for a long integer, 6 for
            // currency and 7 for a date.
            QString entry = field.name() + u':' + QString::number(int(field.type()));
            // Only VarWChar, number 202, has its size added, as in FFileName:202/100. A long text
            // column, number 203, is written without one.
            if (field.type() == db::AdoType::VarWChar)
                entry += u'/' + QString::number(field.definedSize());
            actual << entry;
        }
        EXPECT_EQ(actual.join(u' '), expected);
        break;
    }
    // Checks names and order only, for views whose columns are too many to list with types. The
    // blank is a usable separator as long as no column name contains one.
    case Op::FieldNames: {
        db::Recordset rs;
        const db::DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection_);
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
        QStringList names;
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.field(i).name();
        EXPECT_EQ(names.join(u' '), expected);
        break;
    }
    // This operation and the next call the program's own functions, which return an empty text on
    // success; a returned message is shown by the comparison. Any text in the step serves the
    // trace only.
    case Op::RebuildViews: EXPECT_EQ(rebuildFeeViews(connection_), QString()); break;
    case Op::AddFeeItems: EXPECT_EQ(addPendingFeeItemSchemas(connection_), QString()); break;
    // The step's text is the report's ID in digits, so "301" is passed on as 301.
    case Op::Report: build(sql.toInt()); break;
    }
}

// The report query of a stored definition, as the report window builds it
// from its 表 and 输出 rows and the field dictionary: every output field must
// be in the dictionary of its table, and the query and its totals view run.
void TemplateAcceptance::build(int reportId)
{
    db::Recordset table;
    ASSERT_FALSE(table
                     .open(wy::db::Sql::asWritten(u"SELECT * FROM OUTINI where ID = %1"_s.arg(reportId),
                                                  wy::db::Sql::Written::TestPlant{}),
                           connection_)
                     .isError());
    // The search starts from the first row of the definition. A search without a match is not an
    // error but ends past the last row, which is why eof is checked separately.
    ASSERT_FALSE(table.find(u"Node = '表'"_s).isError());
    ASSERT_FALSE(table.eof()) << "no 表 row";
    // The name of the table or view to report on. It is used as the dictionary's Table_Name as
    // well as in the FROM clause.
    const QString word = table.value(u"Example"_s).toText();

    db::Recordset outputs;
    // Sorted by FSerialNum so that the select list has the columns in the order of the definition.
    ASSERT_FALSE(
        outputs
            .open(wy::db::Sql::asWritten(
                      u"SELECT * FROM OUTINI where ID = %1 and Node = '输出' ORDER BY FSerialNum"_s.arg(reportId),
                      wy::db::Sql::Written::TestPlant{}),
                  connection_)
            .isError());
    QStringList select;
    // Each output row holds a displayed name; the loop turns it into the real column name through
    // the dictionary. A name that is not found ends the build at once, since the query would lack
    // a column.
    for (; !outputs.eof(); wy::db::nextRow(outputs)) {
        const QString display = outputs.value(u"HZField_Name"_s).toText();
        db::Recordset field;
        // Both names are put inside quoted text, so FixQuote is applied to them; an item called
        // 电'费 would otherwise end the text early. Entries marked as not used do not count as
        // found.
        ASSERT_FALSE(
            field
                .open(wy::db::Sql::asWritten(u"SELECT * FROM MMFieldInfo where Table_Name = '"_s
                                                 + services::FixQuote(word) + u'\'' + u" and NoUsed = 0 and HZ_XX = '"_s
                                                 + services::FixQuote(display) + u'\'',
                                             wy::db::Sql::Written::TestPlant{}),
                      connection_)
                .isError());
        // The message names both the table and the displayed name, as the step's trace shows only
        // the report's number.
        ASSERT_FALSE(field.eof()) << "not in the dictionary of " << word.toStdString() << ": " << display.toStdString();
        const QString name = field.value(u"Field_Name"_s).toText();
        const int type = int(field.value(u"Field_Type"_s).asInteger());
        // Type 6 is formatted with two decimals and type 7 as a date; other types are taken as
        // they are. A fee item 05 of type 6 becomes Format([05],'0.00') AS [05]. The alias keeps
        // the column's own name, without which the view made below would have no usable name for
        // it.
        select << (type == 6       ? u"Format(["_s + name + u"],'0.00') AS ["_s + name + u']'
                       : type == 7 ? u"(Format(["_s + name + u"],'yyyy-mm-dd')) AS ["_s + name + u']'
                                   : u'[' + name + u']');
    }
    // Without output rows the loop ends quietly, and the statement would have nothing between
    // SELECT and FROM.
    ASSERT_FALSE(select.isEmpty());
    // These three hold rows by period, so they are limited to 202405, the period in which the set
    // was enabled. The other tables have no such filter and are read whole.
    const bool periodic = word == u"交费"_s || word == u"分摊费用"_s || word == u"用户"_s;
    const QString where = periodic ? u"WHERE "_s + word + u".期间 =202405"_s : QString();
    // Without a period the condition is empty and only blanks follow the table's name.
    const QString statement = u"SELECT "_s + select.join(u',') + u" FROM "_s + word + u' ' + where + u"   "_s;
    db::Recordset report;
    // A static cursor is asked for because the number of rows is read below; in ADO a forward-only
    // cursor does not know it.
    const db::DbError opened = report.open(wy::db::Sql::asWritten(statement, wy::db::Sql::Written::TestPlant{}),
                                           connection_, db::CursorType::Static);
    ASSERT_FALSE(opened.isError()) << statement.toStdString() << "\n" << opened.description.toStdString();
    // One column for each output row: none may be lost or doubled on the way.
    EXPECT_EQ(report.fieldCount(), select.size());
    // The enabled set has one householder, one building and one area, so each report must come to
    // a single row. More would point to a join that repeats rows, none to one that loses them.
    EXPECT_EQ(report.recordCount(), 1) << statement.toStdString();

    // The ID is filled up with zeros to six digits, so report 301 gets the view RP_01000301.
    const QString view = u"RP_01%1"_s.arg(reportId, 6, 10, QChar(u'0'));
    (void)connection_.execute(
        db::Sql::asWritten(u"DROP VIEW "_s + view, db::Sql::Written::TestPlant{})); // one not made yet is no failure
    // The same select list, table and condition as the query above, now stored as a view. This can
    // fail where the query ran, for example on columns without a name of their own.
    const db::DbError created = connection_.execute(db::Sql::asWritten(
        u"CREATE  VIEW "_s + view + u" AS SELECT "_s + select.join(u',') + u" FROM "_s + word + u' ' + where + u' ',
        db::Sql::Written::TestPlant{}));
    ASSERT_FALSE(created.isError()) << created.description.toStdString();
    // Creating a view does not prove that it can be read, so it is counted through a query of its
    // own.
    db::Recordset totals;
    ASSERT_FALSE(totals
                     .open(wy::db::Sql::asWritten(u"SELECT COUNT(*) FROM "_s + view, wy::db::Sql::Written::TestPlant{}),
                           connection_)
                     .isError());
    ASSERT_FALSE(totals.eof());
    // Must agree with the row count of the direct query, since both select the same rows.
    EXPECT_EQ(totals.value(0).asInteger(), 1) << "the view holds the report's one row";
}

TEST_P(TemplateAcceptance, Holds)
{
    // Later steps rely on the state left by earlier ones, so their order is part of the case.
    for (const Step& step : GetParam().steps) {
        run(step);
        // Ends the case after a failed ASSERT in run or build. A failed EXPECT does not stop it,
        // and the remaining steps still report.
        if (HasFatalFailure())
            return;
    }
}

// The case's name replaces the running number in the test's name, so a single case can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, TemplateAcceptance, testing::ValuesIn(acceptanceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wy::schema
