#include "fixture_f.h"

#include "schema/fee_views.h"
#include "schema/schema_scripts.h"

#include <gtest/gtest.h>

namespace wy::db::testing {

namespace {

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

QStringList viewStatements()
{
    using schema::FeeView;
    const QStringList items = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    const QStringList apportioned = {QStringLiteral("F1")};
    QStringList statements;
    statements << schema::createFeeViewSql(FeeView::Fee, items)
               << schema::createFeeViewSql(FeeView::Apportioned, apportioned)
               << schema::createFeeViewSql(FeeView::FeeWithApportioned, apportioned)
               << schema::createFeeViewSql(FeeView::ApportionedWithResidents, {})
               << schema::schemaStatements(schema::SchemaScript::TemplateViews);
    return statements;
}

} // namespace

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

} // namespace wy::db::testing
