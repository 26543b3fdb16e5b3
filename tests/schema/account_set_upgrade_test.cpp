// A set made by an earlier template gains the mark of calculated fee rows,
// views that keep their SELECT and the indexes its lists read in order, once;
// a set it cannot write is left exactly as it was.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "schema/statement_runner.h"
#include "support/written_test_plant.h"

#include "platform/db/database_catalogue.h"
#include "support/demo_session_fixture.h"
#include "support/engine_account_set.h"
#include "support/fee_row_stamps.h"
#include "support/first_value.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace wy::schema {
namespace {

using namespace Qt::StringLiterals;

const QString FeeOrderIndex = u"IC交费_期间用户编号顺序"_s;
const QString DueOrderIndex = u"IC交费_用户编号顺序"_s; // every period's fee rows, for the payment list
const QString StateIndex = u"IC交费_缴纳状态"_s;        // fee rows by payment state, for its markings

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
        ASSERT_FALSE(views.open(u"SELECT name, sql FROM sqlite_master WHERE type = 'view'", native).isError());
        QStringList statements;
        static const QRegularExpression source(u" source=[^ *]*"_s);
        for (; !views.eof(); wy::db::nextRow(views))
            statements << u"DROP VIEW \""_s + views.value(0).toText() + u'"' << views.value(1).toText().remove(source);
        views.close();
        ASSERT_EQ(runStatements(native, statements), QString());
        ASSERT_EQ(runStatements(native,
                                {u"DROP INDEX "_s + FeeOrderIndex, u"DROP INDEX "_s + DueOrderIndex,
                                 u"DROP INDEX "_s + StateIndex, u"PRAGMA user_version = 1"_s}),
                  QString());
        ASSERT_GT(viewsWithoutTheirSelect(), 0);
    }

    int viewsWithoutTheirSelect()
    {
        return test::firstValue(
                   native, u"SELECT count(*) FROM sqlite_master WHERE type = 'view' AND sql NOT LIKE '% source=%'"_s)
            .toInt();
    }

    // The set as made before the mark: the data layer drops the column (its
    // views made again around it) as it drops a fee item's.
    void makeVersionBeforeTheMark()
    {
        ASSERT_NO_FATAL_FAILURE(test::dropFeeRowStamps(path)); // stamps came after the mark
        db::Connection access;
        ASSERT_EQ(openDatabase(access, path), QString());
        ASSERT_EQ(runStatement(access, u"ALTER TABLE IC交费 DROP COLUMN FCalculated"), QString());
        ASSERT_EQ(runStatement(native, u"PRAGMA user_version = 4"), QString());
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
    EXPECT_EQ(upgradeAccountSet(path).failure, QString());
    EXPECT_TRUE(hasIndex(FeeOrderIndex));
    EXPECT_TRUE(hasIndex(DueOrderIndex));
    EXPECT_TRUE(hasIndex(StateIndex));
    EXPECT_TRUE(hasIndex(u"MM用户_用户编号顺序"_s)); // kept as it was
    EXPECT_EQ(version(), QString::number(kTemplateSchemaVersion));
    EXPECT_EQ(viewsWithoutTheirSelect(), 0);
    EXPECT_EQ(test::firstValue(native, u"SELECT count(*) FROM sqlite_master WHERE type = 'view'"_s), u"8"_s);
    // The list of a period by number, and the list of what is due in any
    // period, now read an index instead of sorting.
    const auto planOf = [&](const QString& select) {
        db::Recordset plan;
        EXPECT_FALSE(
            plan.open(wy::db::Sql::asWritten(u"EXPLAIN QUERY PLAN "_s + select, wy::db::Sql::Written::TestPlant{}),
                      native)
                .isError());
        QStringList steps;
        for (; plan.isOpen() && !plan.eof(); wy::db::nextRow(plan))
            steps << plan.value(3).toText();
        return steps.join(u" | "_s);
    };
    EXPECT_EQ(planOf(u"SELECT 用户编号 FROM IC交费 WHERE FPeriod = 202405 ORDER BY 用户编号 COLLATE acc_text"_s),
              u"SEARCH IC交费 USING COVERING INDEX "_s + FeeOrderIndex + u" (FPeriod=?)"_s);
    EXPECT_EQ(planOf(u"SELECT FPeriod, 用户编号 FROM IC交费 WHERE (FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = 202405 "
                     u"ORDER BY 用户编号 COLLATE acc_text"_s),
              u"SCAN IC交费 USING COVERING INDEX "_s + DueOrderIndex);
    // The unpaid rows of that list: a range of states, not every row of every period.
    EXPECT_EQ(
        planOf(u"SELECT FPeriod, 用户编号 FROM IC交费 WHERE ((FFlag <> 'Y' OR FFlag IS NULL) OR 缴纳期间 = 202405) "
               u"AND FFlag COLLATE acc_text < 'Y'"_s),
        u"SEARCH IC交费 USING COVERING INDEX "_s + StateIndex + u" (FFlag<?)"_s);
}

TEST_F(AccountSetUpgrade, ASetAtTheCurrentVersionIsOnlyRead)
{
    EXPECT_EQ(viewsWithoutTheirSelect(), 0); // as the template makes them
    ASSERT_EQ(runStatement(native, db::Sql::asWritten(u"DROP INDEX "_s + FeeOrderIndex, db::Sql::Written::TestPlant{})),
              QString());
    EXPECT_EQ(upgradeAccountSet(path).failure, QString());
    EXPECT_FALSE(hasIndex(FeeOrderIndex));
}

TEST_F(AccountSetUpgrade, ASetThatCannotBeWrittenNowStaysAsItWas)
{
    makeFirstVersion();
    {
        db::Connection other(db::nativeSqlite());
        ASSERT_EQ(openDatabase(other, path), QString());
        ASSERT_FALSE(other.beginTrans().isError()); // another workstation writing
        EXPECT_NE(upgradeAccountSet(path, 200).failure, QString());
        ASSERT_FALSE(other.rollbackTrans().isError());
    }
    EXPECT_FALSE(hasIndex(FeeOrderIndex));
    EXPECT_GT(viewsWithoutTheirSelect(), 0);
    EXPECT_EQ(version(), u"1"_s);
    EXPECT_EQ(upgradeAccountSet(path).failure, QString()); // and is brought up to date the next time
    EXPECT_TRUE(hasIndex(FeeOrderIndex));
    EXPECT_EQ(viewsWithoutTheirSelect(), 0);
}

// Before the mark a row of the current period, unpaid at 本期金额 and
// 应缴金额 0, could be calculated or not: it alone stays unmarked, so that it
// still waits for the calculation; every other row counts as calculated.
TEST_F(AccountSetUpgrade, AnEarlierSetGainsTheCalculatedMarkAsItsRowsTellIt)
{
    ASSERT_EQ(runStatements(native,
                            {u"UPDATE MMAisSet SET FCurrPeriod = 202412"_s,
                             u"INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 本期金额, 应缴金额) VALUES "
                             "(202411, 'earlier', '', 0, 0), (202412, 'zero', '', 0, 0), "
                             "(202412, 'nulls', NULL, NULL, NULL), (202412, 'charged', '', 50, 50), "
                             "(202412, 'prepaid', '', 20, 0), (202412, 'paid', 'Y', 0, 0)"_s}),
              QString());
    makeVersionBeforeTheMark();
    const auto marks = [&] {
        return test::firstValue(native,
                                u"SELECT group_concat(用户编号 || '=' || FCalculated, ' ') FROM "
                                "(SELECT * FROM IC交费 ORDER BY 用户编号)"_s);
    };
    const UpgradeResult upgraded = upgradeAccountSet(path);
    EXPECT_EQ(upgraded.failure, QString());
    EXPECT_TRUE(upgraded.usable);
    EXPECT_EQ(marks(), u"charged=-1 earlier=-1 nulls=0 paid=-1 prepaid=-1 zero=0"_s);
    EXPECT_EQ(version(), QString::number(kTemplateSchemaVersion));
    // As the template declares it: a new row starts unmarked, and only -1 and 0 are taken.
    ASSERT_EQ(runStatement(native, u"INSERT INTO IC交费 (FPeriod, 用户编号) VALUES (202412, 'new')"), QString());
    EXPECT_EQ(test::firstValue(native, u"SELECT FCalculated FROM IC交费 WHERE 用户编号 = 'new'"_s), u"False"_s);
    EXPECT_NE(runStatement(native, u"UPDATE IC交费 SET FCalculated = 1"), QString());
}

// Without the mark the set cannot be worked on: an upgrade that cannot write
// says so, and leaves the set as it was for the next opening.
TEST_F(AccountSetUpgrade, ASetThatCannotGainTheMarkNowIsNotUsable)
{
    makeVersionBeforeTheMark();
    {
        db::Connection other(db::nativeSqlite());
        ASSERT_EQ(openDatabase(other, path), QString());
        ASSERT_FALSE(other.beginTrans().isError()); // another workstation writing
        const UpgradeResult upgraded = upgradeAccountSet(path, 200);
        EXPECT_NE(upgraded.failure, QString());
        EXPECT_FALSE(upgraded.usable);
        ASSERT_FALSE(other.rollbackTrans().isError());
    }
    EXPECT_EQ(version(), u"4"_s);
    EXPECT_EQ(
        test::firstValue(native, u"SELECT count(*) FROM pragma_table_info('IC交费') WHERE name = 'FCalculated'"_s),
        u"0"_s);
    EXPECT_TRUE(upgradeAccountSet(path).usable);
}

// A set made before the stamps gains the column, its counter and the
// triggers: its rows keep stamp 0 with the counter at 0, and every write from
// then on stamps its row higher.
TEST_F(AccountSetUpgrade, AnEarlierSetGainsTheChangeStamps)
{
    ASSERT_EQ(runStatement(native, u"INSERT INTO IC交费 (FPeriod, 用户编号) VALUES (202412, 'A'), (202412, 'B')"),
              QString());
    ASSERT_NO_FATAL_FAILURE(test::dropFeeRowStamps(path));
    const UpgradeResult upgraded = upgradeAccountSet(path);
    EXPECT_EQ(upgraded.failure, QString());
    EXPECT_TRUE(upgraded.usable);
    EXPECT_EQ(version(), QString::number(kTemplateSchemaVersion));
    EXPECT_EQ(test::firstValue(native, u"SELECT group_concat(FStamp, ' ') FROM IC交费"_s), u"0 0"_s);
    EXPECT_EQ(test::stampCounter(native), 0);
    ASSERT_EQ(runStatement(native, u"UPDATE IC交费 SET FFlag = 'Y' WHERE 用户编号 = 'B'"), QString());
    ASSERT_EQ(runStatement(native, u"INSERT INTO IC交费 (FPeriod, 用户编号) VALUES (202412, 'C')"), QString());
    EXPECT_EQ(test::firstValue(native,
                               u"SELECT group_concat(用户编号 || '=' || FStamp, ' ') FROM "
                               "(SELECT * FROM IC交费 ORDER BY 用户编号)"_s),
              u"A=0 B=1 C=2"_s);
    EXPECT_EQ(test::firstValue(native, u"SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"_s), u"2"_s);
}

// A set whose update trigger stamped every write, equal values too, gains
// the one that stamps changes only.
TEST_F(AccountSetUpgrade, ASetStampingEveryWriteGainsTheTriggerThatStampsChanges)
{
    ASSERT_EQ(runStatement(native, u"INSERT INTO IC交费 (FPeriod, 用户编号) VALUES (202412, 'A')"), QString());
    ASSERT_EQ(runStatements(native,
                            {u"DROP TRIGGER IC交费_修改盖戳"_s,
                             u"CREATE TRIGGER IC交费_修改盖戳 AFTER UPDATE OF 本期金额, FStamp ON IC交费 "
                             u"FOR EACH ROW WHEN NEW.FStamp IS OLD.FStamp OR NEW.FStamp IS NOT "
                             u"(SELECT FLastStamp FROM IC交费变更) BEGIN "
                             u"UPDATE IC交费变更 SET FLastStamp = FLastStamp + 1; "
                             u"UPDATE IC交费 SET FStamp = (SELECT FLastStamp FROM IC交费变更) "
                             u"WHERE rowid = NEW.rowid; END"_s,
                             u"PRAGMA user_version = "_s + QString::number(kStampsFeeRowsVersion)}),
              QString());
    const long long stamped = test::stampCounter(native);
    EXPECT_EQ(upgradeAccountSet(path).failure, QString());
    EXPECT_EQ(version(), QString::number(kTemplateSchemaVersion));
    ASSERT_EQ(runStatement(native, u"UPDATE IC交费 SET 本期金额 = 本期金额"), QString());
    EXPECT_EQ(test::stampCounter(native), stamped);
    ASSERT_EQ(runStatement(native, u"UPDATE IC交费 SET 本期金额 = 本期金额 + 1"), QString());
    EXPECT_EQ(test::stampCounter(native), stamped + 1);
}

// Without the stamps the set cannot be worked on: an upgrade that cannot
// write says so and leaves the set as it was.
TEST_F(AccountSetUpgrade, ASetThatCannotGainTheStampsNowIsNotUsable)
{
    ASSERT_NO_FATAL_FAILURE(test::dropFeeRowStamps(path));
    {
        db::Connection other(db::nativeSqlite());
        ASSERT_EQ(openDatabase(other, path), QString());
        ASSERT_FALSE(other.beginTrans().isError()); // another workstation writing
        EXPECT_FALSE(upgradeAccountSet(path, 200).usable);
        ASSERT_FALSE(other.rollbackTrans().isError());
    }
    EXPECT_EQ(version(), u"5"_s);
    EXPECT_EQ(test::firstValue(native, u"SELECT count(*) FROM sqlite_master WHERE name = 'IC交费变更'"_s), u"0"_s);
    EXPECT_TRUE(upgradeAccountSet(path).usable);
    EXPECT_EQ(test::stampCounter(native), 0);
}

// Another workstation holding the whole file (committing) keeps the upgrade
// from even reading the set's version: it waits as any statement waits, and
// adds the mark once the file is free; held past the wait, the set is not
// usable, so that it is not opened without the mark.
TEST_F(AccountSetUpgrade, ASetHeldByAnotherWorkstationIsWaitedForAndNeverTakenAsUsableUnread)
{
    makeVersionBeforeTheMark();
    const auto hasMark = [&] {
        return test::firstValue(native,
                                u"SELECT count(*) FROM pragma_table_info('IC交费') WHERE name = 'FCalculated'"_s)
            == u"1"_s;
    };
    db::Connection other(db::nativeSqlite());
    ASSERT_EQ(openDatabase(other, path), QString());
    ASSERT_EQ(runStatement(other, u"BEGIN EXCLUSIVE"), QString());
    const UpgradeResult refused = upgradeAccountSet(path, 200);
    EXPECT_NE(refused.failure, QString());
    EXPECT_FALSE(refused.usable);

    // Let go once the upgrade has started; it waits as long as need be.
    std::atomic<bool> started = false;
    std::thread release([&] {
        if (wy::test::waitUntil([&] { return started.load(); }))
            runStatement(other, u"COMMIT");
    });
    started = true;
    const UpgradeResult upgraded = upgradeAccountSet(path, 600000);
    release.join();
    EXPECT_EQ(upgraded.failure, QString());
    EXPECT_TRUE(upgraded.usable);
    EXPECT_TRUE(hasMark());
    EXPECT_EQ(version(), QString::number(kTemplateSchemaVersion));
}

// A set replaced by a backup made before the mark lacks it: a workstation
// that has it open is told so (and opens it again, which adds the mark).
TEST_F(AccountSetUpgrade, ASetReplacedByABackupWithoutTheMarkIsToldFromOneWithIt)
{
    EXPECT_FALSE(lacksAddedColumns(path));
    makeVersionBeforeTheMark();
    EXPECT_TRUE(lacksAddedColumns(path));
    EXPECT_TRUE(upgradeAccountSet(path).usable);
    EXPECT_FALSE(lacksAddedColumns(path));
    EXPECT_FALSE(lacksAddedColumns(folder.filePath(u"MISSING.ZQ"_s)));
}

// A set of the version before the current one, wherever it is (the file, or
// a copy on the server, named as a workstation names it), gains the index of
// the template it lacks, in the engine's own form, and the current version;
// at the current version it is only read.
class EngineUpgrade : public testing::TestWithParam<db::test::TestEngine> {};

INSTANTIATE_TEST_SUITE_P(Engines, EngineUpgrade, ::testing::ValuesIn(wy::test::BothEngines), wy::test::engineCaseName);

TEST_P(EngineUpgrade, ASetOfTheVersionBeforeGainsTheIndexItLacks)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"SET.ZQ"_s);
    ASSERT_EQ(createAccountSetTemplate(path), QString());
    wy::test::EngineAccountSet set(GetParam());
    ASSERT_NO_FATAL_FAILURE(set.place(path));
    const bool server = !set.server().isEmpty();
    const QString where = server ? set.server() : path;
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(set.open(native).isError());
    const QString dropIndex = server ? u"DROP INDEX \""_s + StateIndex + u'"' : u"DROP INDEX "_s + StateIndex;
    const QString indexes = server
        ? u"SELECT count(*) FROM pg_indexes WHERE indexname = '"_s + StateIndex + u'\''
        : u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '"_s + StateIndex + u'\'';
    const auto version = [&] {
        int read = 0;
        EXPECT_FALSE(db::readSetVersion(native, read).isError());
        return read;
    };

    ASSERT_EQ(runStatement(native, db::Sql::asWritten(dropIndex, db::Sql::Written::TestPlant{})), QString());
    ASSERT_FALSE(db::markSetVersion(native, kTemplateSchemaVersion - 1).isError());
    const UpgradeResult upgraded = upgradeAccountSet(where);
    EXPECT_EQ(upgraded.failure, QString());
    EXPECT_TRUE(upgraded.usable);
    EXPECT_EQ(test::firstValue(native, indexes), u"1"_s);
    EXPECT_EQ(version(), kTemplateSchemaVersion);

    ASSERT_EQ(runStatement(native, db::Sql::asWritten(dropIndex, db::Sql::Written::TestPlant{})), QString());
    EXPECT_EQ(upgradeAccountSet(where).failure, QString());
    EXPECT_EQ(test::firstValue(native, indexes), u"0"_s);
}

TEST(AccountSetUpgradeOfOtherFiles, AFileWithoutTheTemplatesTablesIsLeftAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"OTHER.ZQ"_s);
    ASSERT_FALSE(db::Connection::createFile(path).isError());
    EXPECT_NE(upgradeAccountSet(path).failure, QString());
    db::Connection native(db::nativeSqlite());
    ASSERT_EQ(openDatabase(native, path), QString());
    EXPECT_EQ(test::firstValue(native, u"SELECT count(*) FROM sqlite_master"_s), u"0"_s);
    EXPECT_EQ(test::firstValue(native, u"PRAGMA user_version"_s), u"0"_s);
}

} // namespace
} // namespace wy::schema
