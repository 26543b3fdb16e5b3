#pragma once
// Account-set files for the fee views and the fee calculation: a small set of
// two householders built statement by statement, or a copy of the demo set
// (made once per test program, before its fees are calculated).
#include "accountsets/fee_views_builder.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "schema/fee_item_schema.h"
#include "support/demo_session_fixture.h"
#include "support/engine_account_set.h"
#include "support/first_value.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::accountsets::testing {

using namespace Qt::StringLiterals;

class FeeSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = QDir(folder.path()).filePath(u"fee.ZQ"_s);
    }

    void open()
    {
        const db::DbError opened = connection.openFile(path);
        ASSERT_FALSE(opened.isError()) << opened.description.toStdString();
    }

    void execute(const db::Sql& sql)
    {
        const db::DbError error = connection.execute(sql);
        ASSERT_FALSE(error.isError()) << sql.text().toStdString() << ": " << error.description.toStdString();
    }
    void executeAll(const QStringList& statements)
    {
        for (const QString& sql : statements)
            execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
    }

    QString value(const QString& sql) { return wy::test::firstValue(connection, sql); }

    // Every row of a query as text, to tell that nothing changed.
    QString rowsText(const QString& sql)
    {
        db::Recordset rs;
        if (const db::DbError error =
                rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), connection);
            error.isError())
            return u"error: "_s + error.description;
        QStringList rows;
        for (; !rs.eof(); wy::db::nextRow(rs)) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << (rs.value(i).isNull() ? u"Null"_s : rs.value(i).toText());
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }
    QString feeRows() { return rowsText(u"SELECT * FROM IC交费 ORDER BY FPeriod, 用户编号"_s); }

    // Two householders of one building, 0001 unpaid and 0002 paid, in period
    // 202401, and 0001's row of 202312. Items: 01 the first unit price, 02
    // twice 01 (a quantity), 03 half the building's apportioned F1, 04 not in
    // use; 01, 03 and 04 are payable. One cash decimal.
    void makeSmallSet()
    {
        ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path));
        open();
        ASSERT_FALSE(connection.beginTrans().isError());
        const QString item =
            u"Insert into MM收费项目 (取费代码,取费名称,状态,取值,计算顺序,缴费否,计算否,数据类型) Values "_s;
        executeAll({
            u"Insert into MM区域 (区号,名称) Values ('01','一区')"_s,
            u"Insert into MM楼座 (楼号,名称,区号) Values ('01','1号楼','01')"_s,
            u"Insert into MMHouseType (FHouseTypeNo,FHouseType,原单价1,原单价2) Values ('01','住宅',123.46,2)"_s,
            u"Insert into MM用户 (用户编号,区号,楼号,FHouseTypeNo,建筑面积) Values ('0001','01','01','01',80)"_s,
            u"Insert into MM用户 (用户编号,区号,楼号,FHouseTypeNo,建筑面积) Values ('0002','01','01','01',90)"_s,
            item + u"('01','基本费',True,'[单价1]',1,True,True,'货币')"_s,
            item + u"('02','双倍数',True,'[01]*2',2,False,True,'数量')"_s,
            item + u"('03','公摊费',True,'[F1]/2',3,True,True,'货币')"_s,
            item + u"('04','停用费',False,'5',4,True,True,'货币')"_s,
            u"Insert into MM分摊收费项目 (取费代码,取费名称,状态,计算顺序,数据类型) Values "
            "('F1','楼道灯',True,1,'货币')"_s,
            u"Alter Table IC分摊费用 Add [F1] money NULL"_s,
        });
        ASSERT_EQ(createFeeViews(connection, u"分摊费用"_s), QString());
        const QString added = schema::addPendingFeeItemSchemas(connection);
        ASSERT_TRUE(added.isEmpty()) << added.toStdString();
        executeAll({
            u"UPDATE MMAisSet SET FInitFlag=-1, FCurrYear=2024, FCurrPeriod=202401, FDecimalJE=2, "
            "FDecimalSJ=1, FDecimalQty=2, FLateJFDate=Null"_s,
            u"Insert Into IC交费 (FPeriod,用户编号,期初结余,[04]) Values (202401,'0001',-25,7)"_s,
            u"Insert Into IC交费 (FPeriod,用户编号,FFlag,[01],本期金额,单价1,缴纳期间) "
            "Values (202401,'0002','Y',1,5,9,202401)"_s,
            u"Insert Into IC交费 (FPeriod,用户编号,[01],单价1) Values (202312,'0001',3,4)"_s,
            u"Insert Into IC分摊费用 (FPeriod,区号,楼号,[F1]) Values (202401,'01','01',50)"_s,
        });
        ASSERT_FALSE(connection.commitTrans().isError());
    }

    // A copy of the demo set, fees not yet calculated.
    void copyDemoSet()
    {
        static QTemporaryDir demoFolder;
        const QString demo = QDir(demoFolder.path()).filePath(u"DEMO.ZQ"_s);
        if (!QFile::exists(demo)) {
            ASSERT_NO_FATAL_FAILURE(wy::test::makeDemoSet(demo));
        }
        ASSERT_TRUE(QFile::copy(demo, path));
        open();
    }

    // Puts the set made at path where the engine keeps it, the connection
    // opened there instead.
    void place(wy::test::EngineAccountSet& set)
    {
        EXPECT_FALSE(connection.close().isError());
        ASSERT_NO_FATAL_FAILURE(set.place(path));
        const db::DbError opened = set.open(connection);
        ASSERT_FALSE(opened.isError()) << opened.description.toStdString();
    }

    QTemporaryDir folder;
    QString path;
    db::Connection connection;
};

} // namespace wy::accountsets::testing
