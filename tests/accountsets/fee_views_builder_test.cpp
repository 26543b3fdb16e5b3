/*
 * Checks what createFeeViews leaves in a real account-set file: which columns the views have, in
 * what order, and what happens when a rebuild fails. Each test starts from the small set, whose
 * views are already built, changes an item table, a view or a fee row, and then calls the builder
 * again. An empty result means success; a failed one is a message naming the view or item table at
 * fault. Column lists and the planted values, such as F1 = 50, then show whether the views were
 * rebuilt or kept.
 */
#include "fee_set_fixture.h"

#include "accountsets/fee_views_builder.h"
#include "platform/db/recordset.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets::testing {
namespace {

class FeeViewsBuilder : public FeeSetTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it sets the path at which makeSmallSet creates the
        // file.
        FeeSetTest::SetUp();
        makeSmallSet();
    }

    QStringList columns(const QString& view)
    {
        db::Recordset rs;
        const db::DbError error =
            rs.open(wy::db::Sql::asWritten(u"SELECT * FROM "_s + view, wy::db::Sql::Written::TestPlant{}), connection);
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
        QStringList names;
        // After a failed open the loop does not run, so the caller gets an empty list besides the
        // reported error.
        for (int i = 0; !error.isError() && i < rs.fieldCount(); ++i)
            names << rs.field(i).name();
        return names;
    }

    // An item whose column IC交费 does not have.
    void addItemWithoutColumn()
    {
        // Order 0 puts 09 ahead of the other items, and a view that selects [09] cannot be made.
        execute(u"Insert into MM收费项目 (取费代码,取费名称,状态,计算顺序) Values ('09','无列',True,0)");
    }
};

TEST_F(FeeViewsBuilder, ListsTheItemColumnsInCalculationOrder)
{
    // 01 moves from first to last, giving 02 03 04 01; 04 keeps its column although it is not in
    // use.
    execute(u"UPDATE MM收费项目 SET 计算顺序=9 WHERE 取费代码='01'");
    ASSERT_EQ(createFeeViews(connection, u"交费"_s), QString());
    const QStringList fee = columns(u"交费"_s);
    const qsizetype words = fee.indexOf(u"实收大写"_s);
    EXPECT_EQ(fee.mid(words, 6).join(u' '), u"实收大写 02 03 04 01 单价1"_s);
    // 交费_分摊费用 follows with 交费's columns and the apportioned item.
    const QStringList joined = columns(u"交费_分摊费用"_s);
    EXPECT_EQ(joined.mid(0, fee.size()), fee);
    // Past 交费's own columns only the apportioned items remain, here F1.
    EXPECT_EQ(joined.mid(fee.size()), QStringList{u"F1"_s});
}

TEST_F(FeeViewsBuilder, ApportionedRebuildsItsViewsAndTheResidentsView)
{
    // With this view gone beforehand, finding its columns at the end proves that the rebuild made
    // it.
    execute(u"DROP VIEW 分摊费用_单元居住户数");
    execute(u"Insert into MM分摊收费项目 (取费代码,取费名称,状态,计算顺序) Values ('F2','电梯',True,2)");
    execute(u"Alter Table IC分摊费用 Add [F2] money NULL");
    ASSERT_EQ(createFeeViews(connection, u"分摊费用"_s), QString());
    EXPECT_TRUE(columns(u"分摊费用"_s).contains(u"F2"_s));
    EXPECT_EQ(columns(u"交费_分摊费用"_s).mid(columns(u"交费"_s).size()), (QStringList{u"F1"_s, u"F2"_s}));
    EXPECT_TRUE(columns(u"分摊费用_单元居住户数"_s).contains(u"单元9居住户数"_s));
}

TEST_F(FeeViewsBuilder, CreatesAViewThatIsMissing)
{
    execute(u"DROP VIEW 交费_分摊费用");
    execute(u"DROP VIEW 交费");
    ASSERT_EQ(createFeeViews(connection, u"交费"_s), QString());
    // 0002's only row was planted with [01] = 1, so the joined view must read through the new 交费.
    EXPECT_EQ(value(u"SELECT [01] FROM 交费_分摊费用 WHERE 用户编号='0002'"_s), u"1"_s);
}

TEST_F(FeeViewsBuilder, PeriodThirteenIsInTheFifthQuarter)
{
    // Months 10 to 12 end the fourth quarter, so a period 13 falls in a fifth.
    execute(u"Insert Into IC交费 (FPeriod,用户编号) Values (202413,'0001')");
    ASSERT_EQ(createFeeViews(connection, u"交费"_s), QString());
    EXPECT_EQ(value(u"SELECT 季度 FROM 交费 WHERE 期间=202413"_s), u"5"_s);
}

// In its own transaction a failed rebuild leaves the views as they were.
TEST_F(FeeViewsBuilder, FailureInItsOwnTransactionKeepsTheOldViews)
{
    const QStringList before = columns(u"交费"_s);
    addItemWithoutColumn();
    const QString result = createFeeViews(connection, u"交费"_s);
    EXPECT_TRUE(result.startsWith(u"建立“交费”视图失败！\n\r"_s)) << result.toStdString();
    // Longer than the prefix: the reason follows the view's name.
    EXPECT_GT(result.size(), u"建立“交费”视图失败！\n\r"_s.size());
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(columns(u"交费"_s), before);
    EXPECT_EQ(value(u"SELECT F1 FROM 交费_分摊费用 WHERE 用户编号='0001'"_s), u"50"_s);
}

// In the caller's transaction the failure leaves it open, and the caller's
// rollback brings the views back.
TEST_F(FeeViewsBuilder, FailureInTheCallersTransactionIsUndoneByTheCaller)
{
    const QStringList before = columns(u"交费"_s);
    // Begun before the item is added, so the rollback takes away the item as well as the builder's
    // changes.
    ASSERT_FALSE(connection.beginTrans().isError());
    addItemWithoutColumn();
    EXPECT_TRUE(createFeeViews(connection, u"交费"_s).startsWith(u"建立“交费”视图失败！"_s));
    EXPECT_TRUE(connection.inTransaction());
    ASSERT_FALSE(connection.rollbackTrans().isError());
    EXPECT_EQ(columns(u"交费"_s), before);
}

TEST_F(FeeViewsBuilder, LaterViewFailureNamesThatView)
{
    // IC分摊费用 has no F9 column. Starting from 交费, that view builds and the joined one fails;
    // starting from 分摊费用, the first view fails already.
    execute(u"Insert into MM分摊收费项目 (取费代码,取费名称,状态,计算顺序) Values ('F9','无列',True,9)");
    EXPECT_TRUE(createFeeViews(connection, u"交费"_s).startsWith(u"建立“交费_分摊费用”视图失败！\n\r"_s));
    EXPECT_TRUE(createFeeViews(connection, u"分摊费用"_s).startsWith(u"建立“分摊费用”视图失败！\n\r"_s));
    EXPECT_EQ(value(u"SELECT F1 FROM 交费_分摊费用 WHERE 用户编号='0001'"_s), u"50"_s);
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
    // Renaming a table would otherwise involve the views' text as well.
    ASSERT_FALSE(sqlite.execute(u"PRAGMA legacy_alter_table=ON").isError()); // views left unread
    auto rename = [&](const QString& from, const QString& to) {
        const db::DbError error = sqlite.execute(
            db::Sql::asWritten(u"ALTER TABLE "_s + from + u" RENAME TO "_s + to, db::Sql::Written::TestPlant{}));
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
    };
    for (const Case& c : {Case{"MM收费项目", "读取收费项目表失败"}, Case{"MM分摊收费项目", "读取分摊收费项目表失败"}}) {
        const QString table = QString::fromUtf8(c.table);
        rename(table, u"暂存"_s);
        EXPECT_EQ(createFeeViews(connection, u"交费"_s), QString::fromUtf8(c.expected));
        EXPECT_FALSE(connection.inTransaction());
        EXPECT_EQ(value(u"SELECT F1 FROM 交费_分摊费用 WHERE 用户编号='0001'"_s), u"50"_s);
        // The name goes back before the next case, which needs MM收费项目 readable to get as far as
        // MM分摊收费项目.
        rename(u"暂存"_s, table);
    }
}

} // namespace
} // namespace wy::accountsets::testing
