#include "fixture_f.h"

#include "platform/db/recordset.h"
#include "schema/fee_views.h"
#include "schema/schema_scripts.h"

#include <gtest/gtest.h>

namespace wy::db::testing {

namespace {

const char* const FeeColumns[] = {"01", "02", "03"};

const char* const Rows[] = {
    "ALTER TABLE IC交费 ADD COLUMN [01] CURRENCY REAL",
    "ALTER TABLE IC交费 ADD COLUMN [02] CURRENCY REAL",
    "ALTER TABLE IC交费 ADD COLUMN [03] CURRENCY REAL",
    "ALTER TABLE IC分摊费用 ADD COLUMN [F1] CURRENCY REAL",
    "INSERT INTO MM区域 (区号, 名称, FFlag) VALUES ('01', '一区', 'Y')",
    "INSERT INTO MM区域 (区号, 名称, FFlag) VALUES ('02', '二区', 'N')",
    "INSERT INTO MM楼座 (区号, 楼号, 名称, FFlag, FHouseTypeNo) VALUES ('01', '0102', '一号楼', 'Y', 'A')",
    "INSERT INTO MM楼座 (区号, 楼号, 名称, FFlag, FHouseTypeNo) VALUES ('02', '0201', '二号楼', 'N', 'A')",
    "INSERT INTO MMHouseType (FHouseTypeNo, FHouseType, 原单价1) VALUES ('A', '普通', 2.5)",
    "INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo, 联系电话, 注销日期) "
    "VALUES ('0001', '张三', '01', '0102', 'A', '13812345678', NULL)",
    "INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo, 联系电话, 注销日期) "
    "VALUES ('0002', '李四', '01', '0102', 'A', '0571-8888', NULL)",
    "INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo, 联系电话, 注销日期) "
    "VALUES ('0003', '王小明', '02', '0201', 'A', NULL, '2024-03-01')",
    "INSERT INTO MM收费项目 (取费代码, 取费名称, 状态, 缴费否, 计算否, 取值, 结转, 计算顺序) "
    "VALUES ('01', '水费', -1, -1, 0, '', '01', 1)",
    "INSERT INTO MM收费项目 (取费代码, 取费名称, 状态, 缴费否, 计算否, 取值, 计算顺序) "
    "VALUES ('02', '污水费', -1, -1, -1, '[01]*2/3', 2)",
    "INSERT INTO MM收费项目 (取费代码, 取费名称, 状态, 缴费否, 计算否, 计算顺序) VALUES ('03', '旧项', 0, 0, 0, 3)",
    "INSERT INTO MM分摊收费项目 (取费代码, 计算顺序) VALUES ('F1', 1)",
    "INSERT INTO MM辅助收费项目 (取费代码, 取费名称, 取值, 计算顺序) VALUES ('a01', '垃圾费', 5, 1)",
    "INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 期初结余, 本期金额, [01]) VALUES (202405, '0001', '', 12.34, 100, 10)",
    "INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 缴纳期间, 实缴金额, [01], 实收大写) "
    "VALUES (202405, '0002', 'Y', 202405, 50, 20, '壹佰元')",
    "INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 实收大写) VALUES (202405, '0003', NULL, NULL)",
    "INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 缴纳期间, 缴费日期) VALUES (202404, '0001', 'Y', 202404, '2024-03-15')",
    "INSERT INTO IC分摊费用 (FPeriod, 区号, 楼号, FFlag, FAuditing, [F1]) VALUES (202405, '01', '0102', '', NULL, 90)",
    "INSERT INTO IC分摊费用 (FPeriod, 区号, 楼号, FFlag, FAuditing, [F1]) VALUES (202405, '02', '0201', 'Y', NULL, 30)",
    "INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('0001', '张三', '系统操作员')",
    "INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('0002', '赵六', '其他人员')",
    "INSERT INTO MMAisSet (FJFEndDay, FCurrPeriod) VALUES (15, 202405)",
    "INSERT INTO OUTINI (ID, Node, Example, Order_No, FSerialNum) VALUES (1001, '条件', 'x', '基本', 1)",
    "INSERT INTO OUTINI (ID, Node, Example, Order_No, FSerialNum) VALUES (1001, '条件', 'y', '', 2)",
    "INSERT INTO OUTINI (ID, Node, Example, Order_No, FSerialNum) VALUES (1001, '条件', 'z', NULL, 3)",
};

// The fee views as plain SQLite views, for connections that pass statements
// through unchanged. Year, period and quarter are integer arithmetic here.
QString plainFeeView()
{
    QString items;
    for (const char* code : FeeColumns)
        items += QStringLiteral(", IC交费.[%1]").arg(QLatin1String(code));
    QString prices;
    for (int k = 1; k <= 9; ++k)
        prices += QStringLiteral(", IC交费.单价%1").arg(k);
    for (int k = 1; k <= 9; ++k)
        prices += QStringLiteral(", HT.原单价%1").arg(k);
    return QStringLiteral(
               "CREATE VIEW 交费 AS SELECT IC交费.FFlag AS 缴纳否, IC交费.FAuditing AS 审核, IC交费.FPeriod AS 期间, "
               "IC交费.用户编号, MM用户.用户名称, MM用户.通讯地址, HT.FHouseType AS 用户类型, MM用户.概况, "
               "MM用户.建筑面积, IC交费.本期金额, IC交费.期初结余, IC交费.滞纳金, IC交费.应缴金额, IC交费.实缴金额, "
               "IC交费.期末结余, IC交费.缴纳期间, IC交费.缴费日期, IC交费.缴费期限, IC交费.单据编号, IC交费.实收大写")
           + items + prices
           + QStringLiteral(
               ", IC交费.数据录入人, IC交费.收费操作人, IC交费.审核人, IC交费.备注信息, "
               "IC交费.FPeriod / 100 AS 年度, IC交费.FPeriod % 100 AS 月份, (IC交费.FPeriod % 100 + 2) / 3 AS 季度, "
               "MM用户.区号 AS 区域号, MM区域.名称 AS 区域名称, MM用户.楼号 AS 楼座号, MM楼座.名称 AS 楼座名称, "
               "MM用户.楼层, MM用户.单元, MM用户.房型, MM用户.联系电话, MM用户.立户日期, MM用户.注销日期, "
               "MM楼座.建筑面积 AS 楼座建筑面积 FROM IC交费 "
               "LEFT JOIN MM用户 ON IC交费.用户编号 = MM用户.用户编号 "
               "LEFT JOIN MM楼座 ON MM用户.楼号 = MM楼座.楼号 AND MM用户.区号 = MM楼座.区号 "
               "LEFT JOIN MM区域 ON MM用户.区号 = MM区域.区号 "
               "LEFT JOIN MMHouseType AS HT ON MM用户.FHouseTypeNo = HT.FHouseTypeNo");
}

QString plainApportionedView()
{
    QString prices;
    for (int k = 1; k <= 9; ++k)
        prices += QStringLiteral(", IC分摊费用.单价%1").arg(k);
    for (int k = 1; k <= 9; ++k)
        prices += QStringLiteral(", HT.原单价%1").arg(k);
    return QStringLiteral(
               "CREATE VIEW 分摊费用 AS SELECT IC分摊费用.FFlag, IC分摊费用.FAuditing AS 审核, IC分摊费用.FPeriod AS 期间, "
               "IC分摊费用.区号 AS 区域号, IC分摊费用.楼号 AS 楼座号, HT.FHouseType AS 单价类型, IC分摊费用.本期金额, "
               "MM区域.名称 AS 区域名称, MM楼座.名称 AS 楼座名称, MM楼座.层数, MM楼座.单元数, MM楼座.建筑面积, "
               "MM楼座.概况, IC分摊费用.[F1]")
           + prices
           + QStringLiteral(
               ", IC分摊费用.数据录入人, IC分摊费用.审核人, IC分摊费用.备注信息, IC分摊费用.FPeriod / 100 AS 年度, "
               "IC分摊费用.FPeriod % 100 AS 月份, (IC分摊费用.FPeriod % 100 + 2) / 3 AS 季度 FROM IC分摊费用 "
               "LEFT JOIN MM楼座 ON IC分摊费用.楼号 = MM楼座.楼号 AND IC分摊费用.区号 = MM楼座.区号 "
               "LEFT JOIN MM区域 ON MM楼座.区号 = MM区域.区号 "
               "LEFT JOIN MMHouseType AS HT ON MM楼座.FHouseTypeNo = HT.FHouseTypeNo");
}

QStringList viewStatements()
{
    using schema::FeeView;
    const QStringList items = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    const QStringList apportioned = {QStringLiteral("F1")};
    QStringList statements;
    if (accessDialectIsDefault())
        statements << schema::createFeeViewSql(FeeView::Fee, items)
                   << schema::createFeeViewSql(FeeView::Apportioned, apportioned);
    else
        statements << plainFeeView() << plainApportionedView();
    // The other views are plain enough for SQLite as the program writes them.
    statements << schema::createFeeViewSql(FeeView::FeeWithApportioned, apportioned)
               << schema::createFeeViewSql(FeeView::ApportionedWithResidents, {})
               << schema::schemaStatements(schema::SchemaScript::TemplateViews);
    return statements;
}

} // namespace

bool accessDialectIsDefault()
{
    return ConnectionOptions{}.dialect != &makePassThroughDialect;
}

FixtureF::FixtureF()
{
    path_ = dir_.filePath(QStringLiteral("fixture.ZQ"));
    const DbError created = Connection::createFile(path_);
    EXPECT_FALSE(created.isError()) << created.description.toStdString();
    const DbError opened = plain_.openFile(path_);
    EXPECT_FALSE(opened.isError()) << opened.description.toStdString();
    EXPECT_FALSE(plain_.beginTrans().isError());
    for (const QString& statement : schema::schemaStatements(schema::SchemaScript::TemplateTables))
        plainExecute(statement);
    for (const char* statement : Rows)
        plainExecute(QString::fromUtf8(statement));
    EXPECT_FALSE(plain_.commitTrans().isError());
    const DbError reopened = connection_.openFile(path_);
    EXPECT_FALSE(reopened.isError()) << reopened.description.toStdString();
    EXPECT_FALSE(connection_.beginTrans().isError());
    for (const QString& statement : viewStatements()) {
        const DbError error = connection_.execute(statement);
        EXPECT_FALSE(error.isError()) << statement.toStdString() << ": " << error.description.toStdString();
    }
    EXPECT_FALSE(connection_.commitTrans().isError());
}

void FixtureF::plainExecute(const QString& sql)
{
    const DbError error = plain_.execute(sql);
    EXPECT_FALSE(error.isError()) << sql.toStdString() << ": " << error.description.toStdString();
}

QString FixtureF::plainScalar(const QString& sql)
{
    Recordset rs;
    const DbError error = rs.open(sql, plain_);
    EXPECT_FALSE(error.isError()) << sql.toStdString() << ": " << error.description.toStdString();
    if (error.isError() || rs.eof())
        return QStringLiteral("<no row>");
    const text::Value value = rs.value(0);
    return value.isNull() ? QStringLiteral("NULL") : value.toText();
}

} // namespace wy::db::testing
