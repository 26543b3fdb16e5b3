// A set made by an earlier template gains views that keep their SELECT and the
// indexes its lists read in order, once; a set it cannot write is left exactly
// as it was.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "schema/statement_runner.h"

#include "support/first_value.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace wy::schema {
namespace {

using namespace Qt::StringLiterals;

const QString FeeOrderIndex = u"IC交费_期间用户编号顺序"_s;
const QString DueOrderIndex = u"IC交费_用户编号顺序"_s; // every period's fee rows, for the payment list

class AccountSetUpgrade : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(createAccountSetTemplate(path), QString());
        ASSERT_EQ(openDatabase(native, path), QString());
    }

    // The set as the first template made it: views without the SELECT they were
    // made from, no index of the fee rows in number order, version 1.
    void makeFirstVersion()
    {
        db::Recordset views;
        ASSERT_FALSE(views.open(u"SELECT name, sql FROM sqlite_master WHERE type = 'view'"_s, native).isError());
        QStringList statements;
        static const QRegularExpression source(u" source=[^ *]*"_s);
        for (; !views.eof(); views.moveNext())
            statements << u"DROP VIEW \""_s + views.value(0).toText() + u'"' << views.value(1).toText().remove(source);
        views.close();
        ASSERT_EQ(runStatements(native, statements), QString());
        ASSERT_EQ(runStatements(native,
                                {u"DROP INDEX "_s + FeeOrderIndex, u"DROP INDEX "_s + DueOrderIndex,
                                 u"PRAGMA user_version = 1"_s}),
                  QString());
        ASSERT_GT(viewsWithoutTheirSelect(), 0);
    }

    int viewsWithoutTheirSelect()
    {
        return test::firstValue(
                   native, u"SELECT count(*) FROM sqlite_master WHERE type = 'view' AND sql NOT LIKE '% source=%'"_s)
            .toInt();
    }

    QString version() { return test::firstValue(native, u"PRAGMA user_version"_s); }
    bool hasIndex(const QString& name)
    {
        return test::firstValue(
                   native, u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '"_s + name + u'\'')
            == u"1"_s;
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(u"SET.ZQ"_s);
    db::Connection native{db::nativeSqlite()};
};

TEST_F(AccountSetUpgrade, AnEarlierSetGainsTheMissingIndexesAndTheVersion)
{
    makeFirstVersion();
    EXPECT_EQ(upgradeAccountSet(path), QString());
    EXPECT_TRUE(hasIndex(FeeOrderIndex));
    EXPECT_TRUE(hasIndex(DueOrderIndex));
    EXPECT_TRUE(hasIndex(u"MM用户_用户编号顺序"_s)); // kept as it was
    EXPECT_EQ(version(), QString::number(kTemplateSchemaVersion));
    EXPECT_EQ(viewsWithoutTheirSelect(), 0);
    EXPECT_EQ(test::firstValue(native, u"SELECT count(*) FROM sqlite_master WHERE type = 'view'"_s), u"8"_s);
    // The list of a period by number, and the list of what is due in any
    // period, now read an index instead of sorting.
    const auto planOf = [&](const QString& select) {
        db::Recordset plan;
        EXPECT_FALSE(plan.open(u"EXPLAIN QUERY PLAN "_s + select, native).isError());
        QStringList steps;
        for (; plan.isOpen() && !plan.eof(); plan.moveNext())
            steps << plan.value(3).toText();
        return steps.join(u" | "_s);
    };
    EXPECT_EQ(planOf(u"SELECT 用户编号 FROM IC交费 WHERE FPeriod = 202405 ORDER BY 用户编号 COLLATE acc_text"_s),
              u"SEARCH IC交费 USING COVERING INDEX "_s + FeeOrderIndex + u" (FPeriod=?)"_s);
    EXPECT_EQ(planOf(u"SELECT FPeriod, 用户编号 FROM IC交费 WHERE (FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = 202405 "
                     u"ORDER BY 用户编号 COLLATE acc_text"_s),
              u"SCAN IC交费 USING COVERING INDEX "_s + DueOrderIndex);
}

TEST_F(AccountSetUpgrade, ASetAtTheCurrentVersionIsOnlyRead)
{
    EXPECT_EQ(viewsWithoutTheirSelect(), 0); // as the template makes them
    ASSERT_EQ(runStatement(native, u"DROP INDEX "_s + FeeOrderIndex), QString());
    EXPECT_EQ(upgradeAccountSet(path), QString());
    EXPECT_FALSE(hasIndex(FeeOrderIndex));
}

TEST_F(AccountSetUpgrade, ASetThatCannotBeWrittenNowStaysAsItWas)
{
    makeFirstVersion();
    {
        db::Connection other(db::nativeSqlite());
        ASSERT_EQ(openDatabase(other, path), QString());
        ASSERT_FALSE(other.beginTrans().isError()); // another workstation writing
        EXPECT_NE(upgradeAccountSet(path), QString());
        ASSERT_FALSE(other.rollbackTrans().isError());
    }
    EXPECT_FALSE(hasIndex(FeeOrderIndex));
    EXPECT_GT(viewsWithoutTheirSelect(), 0);
    EXPECT_EQ(version(), u"1"_s);
    EXPECT_EQ(upgradeAccountSet(path), QString()); // and is brought up to date the next time
    EXPECT_TRUE(hasIndex(FeeOrderIndex));
    EXPECT_EQ(viewsWithoutTheirSelect(), 0);
}

TEST(AccountSetUpgradeOfOtherFiles, AFileWithoutTheTemplatesTablesIsLeftAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"OTHER.ZQ"_s);
    ASSERT_FALSE(db::Connection::createFile(path).isError());
    EXPECT_NE(upgradeAccountSet(path), QString());
    db::Connection native(db::nativeSqlite());
    ASSERT_EQ(openDatabase(native, path), QString());
    EXPECT_EQ(test::firstValue(native, u"SELECT count(*) FROM sqlite_master"_s), u"0"_s);
    EXPECT_EQ(test::firstValue(native, u"PRAGMA user_version"_s), u"0"_s);
}

} // namespace
} // namespace wy::schema
