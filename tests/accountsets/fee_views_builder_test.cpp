#include "fee_set_fixture.h"

#include "accountsets/fee_views_builder.h"
#include "platform/db/recordset.h"

namespace wy::accountsets::testing {
namespace {

class FeeViewsBuilder : public FeeSetTest {
protected:
    void SetUp() override
    {
        FeeSetTest::SetUp();
        makeSmallSet();
    }

    QStringList columns(const QString& view)
    {
        db::Recordset rs;
        const db::DbError error = rs.open(QStringLiteral("SELECT * FROM ") + view, connection);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        QStringList names;
        for (int i = 0; !error.isError() && i < rs.fieldCount(); ++i)
            names << rs.field(i).name();
        return names;
    }

    // An item whose column IC交费 does not have.
    void addItemWithoutColumn()
    {
        execute(QStringLiteral("Insert into MM收费项目 (取费代码,取费名称,状态,计算顺序) Values ('09','无列',True,0)"));
    }
};

TEST_F(FeeViewsBuilder, ListsTheItemColumnsInCalculationOrder)
{
    execute(QStringLiteral("UPDATE MM收费项目 SET 计算顺序=9 WHERE 取费代码='01'"));
    ASSERT_EQ(createFeeViews(connection, QStringLiteral("交费")), QString());
    const QStringList fee = columns(QStringLiteral("交费"));
    const qsizetype words = fee.indexOf(QStringLiteral("实收大写"));
    EXPECT_EQ(fee.mid(words, 6).join(u' '), QStringLiteral("实收大写 02 03 04 01 单价1"));
    // 交费_分摊费用 follows with 交费's columns and the apportioned item.
    const QStringList joined = columns(QStringLiteral("交费_分摊费用"));
    EXPECT_EQ(joined.mid(0, fee.size()), fee);
    EXPECT_EQ(joined.mid(fee.size()), QStringList{QStringLiteral("F1")});
}

TEST_F(FeeViewsBuilder, ApportionedRebuildsItsViewsAndTheResidentsView)
{
    execute(QStringLiteral("DROP VIEW 分摊费用_单元居住户数"));
    execute(QStringLiteral("Insert into MM分摊收费项目 (取费代码,取费名称,状态,计算顺序) Values ('F2','电梯',True,2)"));
    execute(QStringLiteral("Alter Table IC分摊费用 Add [F2] money NULL"));
    ASSERT_EQ(createFeeViews(connection, QStringLiteral("分摊费用")), QString());
    EXPECT_TRUE(columns(QStringLiteral("分摊费用")).contains(QStringLiteral("F2")));
    EXPECT_EQ(columns(QStringLiteral("交费_分摊费用")).mid(columns(QStringLiteral("交费")).size()),
              (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    EXPECT_TRUE(columns(QStringLiteral("分摊费用_单元居住户数")).contains(QStringLiteral("单元9居住户数")));
}

TEST_F(FeeViewsBuilder, CreatesAViewThatIsMissing)
{
    execute(QStringLiteral("DROP VIEW 交费_分摊费用"));
    execute(QStringLiteral("DROP VIEW 交费"));
    ASSERT_EQ(createFeeViews(connection, QStringLiteral("交费")), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT [01] FROM 交费_分摊费用 WHERE 用户编号='0002'")), QStringLiteral("1"));
}

TEST_F(FeeViewsBuilder, PeriodThirteenIsInTheFifthQuarter)
{
    execute(QStringLiteral("Insert Into IC交费 (FPeriod,用户编号) Values (202413,'0001')"));
    ASSERT_EQ(createFeeViews(connection, QStringLiteral("交费")), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT 季度 FROM 交费 WHERE 期间=202413")), QStringLiteral("5"));
}

// In its own transaction a failed rebuild leaves the views as they were.
TEST_F(FeeViewsBuilder, FailureInItsOwnTransactionKeepsTheOldViews)
{
    const QStringList before = columns(QStringLiteral("交费"));
    addItemWithoutColumn();
    const QString result = createFeeViews(connection, QStringLiteral("交费"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("建立“交费”视图失败！\n\r"))) << result.toStdString();
    EXPECT_GT(result.size(), QStringLiteral("建立“交费”视图失败！\n\r").size());
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(columns(QStringLiteral("交费")), before);
    EXPECT_EQ(value(QStringLiteral("SELECT F1 FROM 交费_分摊费用 WHERE 用户编号='0001'")), QStringLiteral("50"));
}

// In the caller's transaction the failure leaves it open, and the caller's
// rollback brings the views back.
TEST_F(FeeViewsBuilder, FailureInTheCallersTransactionIsUndoneByTheCaller)
{
    const QStringList before = columns(QStringLiteral("交费"));
    ASSERT_FALSE(connection.beginTrans().isError());
    addItemWithoutColumn();
    EXPECT_TRUE(createFeeViews(connection, QStringLiteral("交费")).startsWith(QStringLiteral("建立“交费”视图失败！")));
    EXPECT_TRUE(connection.inTransaction());
    ASSERT_FALSE(connection.rollbackTrans().isError());
    EXPECT_EQ(columns(QStringLiteral("交费")), before);
}

TEST_F(FeeViewsBuilder, LaterViewFailureNamesThatView)
{
    execute(QStringLiteral("Insert into MM分摊收费项目 (取费代码,取费名称,状态,计算顺序) Values ('F9','无列',True,9)"));
    EXPECT_TRUE(createFeeViews(connection, QStringLiteral("交费"))
                    .startsWith(QStringLiteral("建立“交费_分摊费用”视图失败！\n\r")));
    EXPECT_TRUE(createFeeViews(connection, QStringLiteral("分摊费用"))
                    .startsWith(QStringLiteral("建立“分摊费用”视图失败！\n\r")));
    EXPECT_EQ(value(QStringLiteral("SELECT F1 FROM 交费_分摊费用 WHERE 用户编号='0001'")), QStringLiteral("50"));
}

// An item table that cannot be read changes nothing and names the table.
TEST_F(FeeViewsBuilder, UnreadableItemTableChangesNothing)
{
    struct Case {
        const char* table;
        const char* expected;
    };
    db::Connection sqlite(db::nativeSqlite()); // the dialect renames no tables
    ASSERT_FALSE(sqlite.openFile(path).isError());
    ASSERT_FALSE(sqlite.execute(QStringLiteral("PRAGMA legacy_alter_table=ON")).isError()); // views left unread
    auto rename = [&](const QString& from, const QString& to) {
        const db::DbError error =
            sqlite.execute(QStringLiteral("ALTER TABLE ") + from + QStringLiteral(" RENAME TO ") + to);
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
    };
    for (const Case& c : {Case{"MM收费项目", "读取收费项目表失败"}, Case{"MM分摊收费项目", "读取分摊收费项目表失败"}}) {
        const QString table = QString::fromUtf8(c.table);
        rename(table, QStringLiteral("暂存"));
        EXPECT_EQ(createFeeViews(connection, QStringLiteral("交费")), QString::fromUtf8(c.expected));
        EXPECT_FALSE(connection.inTransaction());
        EXPECT_EQ(value(QStringLiteral("SELECT F1 FROM 交费_分摊费用 WHERE 用户编号='0001'")), QStringLiteral("50"));
        rename(QStringLiteral("暂存"), table);
    }
}

} // namespace
} // namespace wy::accountsets::testing
