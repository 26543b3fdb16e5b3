#include "accountsets/account_set_check.h"

#include "db_tool_fixture.h"
#include "support/demo_session_fixture.h"
#include "support/engine_account_set.h"
#include "support/fee_row_stamps.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using Outcome = AccountSetCheck::Outcome;

class AccountSetCheckTest : public testing::DbToolTest {};

TEST_F(AccountSetCheckTest, TellsAMissingFileFromOneThatIsNoAccountSet)
{
    makeAccountSet(u"wy.ZQ"_s);
    ASSERT_FALSE(db::Connection::createFile(path(u"empty.ZQ"_s)).isError());
    QFile text(path(u"notes.ZQ"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, no database");
    text.close();

    struct Case {
        QString name;
        Outcome outcome;
        QString reasonPart;
    } cases[] = {
        {u"wy.ZQ"_s, Outcome::AccountSet, QString()},
        {u"missing.ZQ"_s, Outcome::Missing, u"不存在"_s},
        {u"empty.ZQ"_s, Outcome::NotAccountSet, u"不是帐务数据库：缺少数据表“MMAisSet”"_s},
        {u"notes.ZQ"_s, Outcome::NotAccountSet, u"不是数据库文件"_s},
        {u"POS_CONFIG.ZQ"_s, Outcome::NotAccountSet, u"不是帐务数据库"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const AccountSetCheck check = checkAccountSetFile(path(c.name));
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_TRUE(check.reason.contains(c.reasonPart)) << check.reason.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path(u"missing.ZQ"_s))) << "the check created the file";
}

// A set damaged where the program needs it is no account set, with the
// reason, wherever it is. The damages are done one after the other to one
// set on the engine (the file, or a copy on the server), each in the
// engine's own SQL and found before those done before it.
class DamagedSet : public AccountSetCheckTest, public ::testing::WithParamInterface<db::test::TestEngine> {};

INSTANTIATE_TEST_SUITE_P(Engines, DamagedSet, ::testing::ValuesIn(wy::test::BothEngines), wy::test::engineCaseName);

TEST_P(DamagedSet, IsRefusedWithTheReason)
{
    const struct {
        const char* name;
        QStringList damage;       // on the file
        QStringList serverDamage; // on the server; none where its columns' types cannot hold the damage
        QString reasonPart;
    } cases[] = {
        {"text period", {u"UPDATE MMAisSet SET FCurrPeriod='abc'"_s}, {}, u"当前会计期间“abc”无效"_s},
        {"period 13",
         {u"UPDATE MMAisSet SET FInitFlag=-1, FCurrPeriod=202613, FPeriodsPerYear=12"_s},
         {u"UPDATE \"MMAisSet\" SET \"FInitFlag\"=-1, \"FCurrPeriod\"=202613, \"FPeriodsPerYear\"=12"_s},
         u"当前会计期间“202613”无效"_s},
        {"started without a period",
         {u"UPDATE MMAisSet SET FCurrPeriod=Null"_s},
         {u"UPDATE \"MMAisSet\" SET \"FCurrPeriod\"=Null"_s},
         u"当前会计期间“”无效"_s},
        {"no settings", {u"DELETE FROM MMAisSet"_s}, {u"DELETE FROM \"MMAisSet\""_s}, u"MMAisSet）中没有记录"_s},
        {"no view", {u"DROP VIEW 交费"_s}, {u"DROP VIEW \"交费\" CASCADE"_s}, u"视图“交费”无法使用"_s},
        {"retyped",
         {u"DROP TABLE IC交费"_s, u"CREATE TABLE IC交费 (x INTEGER)"_s},
         {u"DROP TABLE \"IC交费\" CASCADE"_s, u"CREATE TABLE \"IC交费\" (x integer)"_s},
         u"数据表“IC交费”缺少列“FPeriod”"_s},
    };
    ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path(u"damaged.ZQ"_s)));
    wy::test::EngineAccountSet set(GetParam());
    ASSERT_NO_FATAL_FAILURE(set.place(path(u"damaged.ZQ"_s)));
    const bool server = !set.server().isEmpty();
    for (const auto& c : cases) {
        if (server && c.serverDamage.isEmpty())
            continue;
        SCOPED_TRACE(c.name);
        {
            db::Connection connection(db::nativeSqlite());
            ASSERT_FALSE(set.open(connection).isError());
            for (const QString& sql : server ? c.serverDamage : c.damage)
                ASSERT_FALSE(connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                    << sql.toStdString();
        }
        const AccountSetCheck check = server
            ? checkServerAccountSet(set.server(), u"数据库“"_s + set.databaseName() + u"”"_s)
            : checkAccountSetFile(path(u"damaged.ZQ"_s));
        EXPECT_EQ(check.outcome, Outcome::NotAccountSet);
        EXPECT_TRUE(check.reason.contains(c.reasonPart)) << check.reason.toStdString();
    }
}

// A set made before the calculation marked its rows and before the rows'
// change stamps lacks the mark, the stamp and its counter, which it gains when
// opened: it is an account set all the same.
TEST_F(AccountSetCheckTest, ASetMadeBeforeTheCalculatedMarkIsAnAccountSet)
{
    const QString name = u"earlier.ZQ"_s;
    makeAccountSet(name);
    ASSERT_NO_FATAL_FAILURE(test::dropFeeRowStamps(path(name)));
    {
        db::Connection connection; // which drops a column as a fee item's, its views made again around it
        ASSERT_FALSE(connection.openFile(path(name)).isError());
        ASSERT_FALSE(connection.execute(u"ALTER TABLE IC交费 DROP COLUMN FCalculated").isError());
    }
    const AccountSetCheck check = checkAccountSetFile(path(name));
    EXPECT_EQ(check.outcome, Outcome::AccountSet) << check.reason.toStdString();
}

// A set whose periods end on the dates each closing is given keeps -1 as its
// periods a year: any period number of its current year is valid.
TEST_F(AccountSetCheckTest, ASetOfPeriodsEndingOnGivenDatesIsAnAccountSet)
{
    const QString name = u"anyperiods.ZQ"_s;
    makeAccountSet(name);
    {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openFile(path(name)).isError());
        ASSERT_FALSE(connection
                         .execute(u"UPDATE MMAisSet SET FInitFlag=-1, FCurrYear=2026, "
                                  "FCurrPeriod=202614, FPeriodsPerYear=-1")
                         .isError());
    }
    const AccountSetCheck check = checkAccountSetFile(path(name));
    EXPECT_EQ(check.outcome, Outcome::AccountSet) << check.reason.toStdString();
}

// The check only reads: a write-protected set passes, a set in WAL mode keeps
// its bytes and its mode.
TEST_F(AccountSetCheckTest, OnlyReadsTheFile)
{
    makeAccountSet(u"locked.ZQ"_s);
    makeAccountSet(u"wal.ZQ"_s);
    {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openFile(path(u"wal.ZQ"_s)).isError());
        ASSERT_FALSE(connection.execute(u"PRAGMA journal_mode=WAL").isError());
    }
    ASSERT_TRUE(QFile::setPermissions(path(u"locked.ZQ"_s), QFileDevice::ReadOwner));
    for (const QString& name : {u"locked.ZQ"_s, u"wal.ZQ"_s}) {
        SCOPED_TRACE(name.toStdString());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const AccountSetCheck check = checkAccountSetFile(path(name));
        EXPECT_EQ(check.outcome, Outcome::AccountSet) << check.reason.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

} // namespace
} // namespace wy::accountsets
