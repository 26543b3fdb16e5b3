// An account set on a server: its backup is a pg_dump archive that
// pg_restore lists; a restore refused while another restores the set, or of
// an archive damaged inside, changes nothing, and so does one killed midway
// once the next restore has run; the year-end copy is a new database that
// never replaces one. (Backup and restore on either engine: set_backup_test.cpp.)
#include "accountsets/period_end_closing.h"
#include "accountsets/server_set_store.h"
#include "file_bytes.h"
#include "platform/db/connection.h"
#include "platform/db/server_databases.h"
#include "server_account_set.h"
#include "support/first_value.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/wait_until.h"
#include "support/work_point_stop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

const QDateTime Moment(QDate(2026, 12, 14), QTime(9, 30, 5));

class ServerSetStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(set.connectionString().isEmpty());
        ASSERT_NO_FATAL_FAILURE(
            makeServerSet(server(),
                          {u"INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('Y', '01', '东区')"_s,
                           u"INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('N', '02', '西''区')"_s,
                           u"UPDATE MMAisSet SET FInitFlag = -1, FCurrPeriod = 202612, FPeriodsPerYear = 12, "
                           "FCurrYear = 2026, FCurrBeginDate = #2026-12-01#"_s}));
        archive = dir.filePath(u"set.bk"_s);
    }
    void TearDown() override
    {
        for (const QString& name : made) {
            if (!name.isEmpty()) {
                EXPECT_FALSE(db::dropServerDatabase(server(), name).isError()) << name.toStdString();
            }
        }
    }

    const QString& server() const { return set.connectionString(); }
    QString named(const QString& suffix) const { return db::fittedServerDatabaseName(set.name(), suffix); }
    QString connectionTo(const QString& database) const
    {
        QString other;
        EXPECT_FALSE(db::serverConnectionTo(server(), database, other).isError());
        return other;
    }
    bool exists(const QString& database) const
    {
        bool found = false;
        EXPECT_FALSE(db::serverDatabaseExists(server(), database, found).isError());
        return found;
    }
    void write(const QString& sql) const
    {
        db::Connection connection;
        ASSERT_FALSE(connection.openServer(server()).isError());
        const db::DbError error = connection.execute(sql);
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
    }

    wy::test::PgTestDatabase set;
    QTemporaryDir dir;
    QString archive;
    QStringList made; // databases a test made besides the set, dropped after it
};

// What only a server refuses (what both refuse: set_backup_test.cpp): a
// restore while another restores the set, and a backup damaged inside its
// archive, which its seal tells where pg_restore would read other values.
TEST_F(ServerSetStoreTest, RefusedRestoresChangeNothing)
{
    ServerSetStore store(server());
    ASSERT_EQ(store.backup(archive), archive);
    const QByteArray whole = testing::bytesOf(archive);
    ASSERT_FALSE(whole.isEmpty());
    const auto writeArchive = [&](const QByteArray& bytes) { ASSERT_TRUE(testing::writeBytes(archive, bytes)); };
    const struct {
        const char* name;
        std::function<void()> prepare;
        bool otherRestore;
        QString reason;
    } cases[] = {
        {"another restore of the set", [&] { writeArchive(whole); }, true,
         u"另一工作站正在恢复帐套数据库，请稍后再试。"_s},
        {"damaged",
         [&] {
             QByteArray bytes = whole;
             for (qsizetype i = bytes.size() * 3 / 5; i < bytes.size() * 3 / 5 + 64; ++i)
                 bytes[i] = char(~bytes[i]);
             writeArchive(bytes);
         },
         false, u"已损坏"_s},
    };
    const TableDigests before = tableDigests(server());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        db::ServerDatabaseClaim restoring;
        bool claimed = false;
        if (c.otherRestore) {
            ASSERT_FALSE(restoring.take(server(), set.name(), claimed).isError());
            ASSERT_TRUE(claimed);
        }
        const ServerRestore restored = restoreServerSet(server(), archive, Moment);
        EXPECT_TRUE(restored.error.contains(c.reason)) << restored.error.toStdString();
        EXPECT_EQ(restored.kept, QString());
        // No set was put aside, and no restore left behind.
        EXPECT_FALSE(exists(named(u"_恢复中_20261214093005"_s)));
        EXPECT_FALSE(exists(named(u"_恢复前_20261214093005"_s)));
    }
    EXPECT_EQ(tableDigests(server()), before);
}

// Whether a process of the server's tool named runs with an argument naming the database.
bool toolRunsOn(const QString& tool, const QString& database)
{
    for (const QString& process : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile file(u"/proc/"_s + process + u"/cmdline"_s);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = file.readAll().split('\0');
        if (arguments.isEmpty() || !arguments.front().endsWith("/" + tool.toUtf8()))
            continue;
        for (const QByteArray& argument : arguments)
            if (argument.contains(database.toUtf8()))
                return true;
    }
    return false;
}

// A restore whose program is killed while pg_restore fills the new database
// leaves that database behind and the set as it was, and no pg_restore
// running on; the next restore removes it first, and its own work takes the
// names a first restore takes. The restore stops at its point before the
// rows, the test locks a table of the new database and lets it go on:
// pg_restore waits for the lock, and the server tells when it does, so the
// kill comes while it is at work.
TEST_F(ServerSetStoreTest, ARestoreKilledMidwayIsClearedByTheNext)
{
    ServerSetStore store(server());
    ASSERT_EQ(store.backup(archive), archive);
    EXPECT_FALSE(QFile::exists(archive + u".writing"_s));
    const QString work = named(u"_恢复中_20261214093005"_s);
    const TableDigests before = tableDigests(server());

    wy::test::WorkPointStop stop;
    ASSERT_TRUE(stop.made());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        stop.stopAt("restore built");
        _exit(restoreServerSet(server(), archive, Moment).error.isEmpty() ? 0 : 1);
    }
    const bool built = stop.waitForPoint();
    db::Connection locker(db::nativeSqlite());
    const bool locked = built && !locker.openServer(connectionTo(work)).isError()
        && !locker.execute(u"BEGIN"_s).isError()
        && !locker.execute(u"LOCK TABLE \"MM区域\" IN ACCESS EXCLUSIVE MODE"_s).isError() && stop.goOn();
    db::Connection watcher(db::nativeSqlite());
    ASSERT_FALSE(watcher.openServer(wy::test::pgTestServer()).isError());
    const QString restoring = u"SELECT count(*) FROM pg_stat_activity WHERE application_name = 'pg_restore' "
                              "AND datname = '"_s
        + work + u"'"_s;
    const bool atWork =
        locked && wy::test::waitUntil([&] {
            return wy::test::firstValue(watcher, restoring + u" AND wait_event_type = 'Lock'"_s) == u"1"_s;
        });
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(atWork);
    // Its server session waits on for the lock, whoever is left to hear it: the tool itself is looked for.
    EXPECT_TRUE(wy::test::waitUntil([&] { return !toolRunsOn(u"pg_restore"_s, work); }))
        << "pg_restore ran on without the program";
    EXPECT_FALSE(locker.close().isError());
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(exists(work));
    EXPECT_EQ(tableDigests(server()), before);

    ASSERT_NO_FATAL_FAILURE(write(u"DELETE FROM MM区域"_s));
    const ServerRestore restored = restoreServerSet(server(), archive, Moment);
    made << restored.kept;
    ASSERT_EQ(restored.error, QString());
    EXPECT_TRUE(restored.verified);
    EXPECT_EQ(restored.kept, named(u"_恢复前_20261214093005"_s));
    EXPECT_EQ(tableDigests(server()), before);
    QStringList left;
    ASSERT_FALSE(db::serverDatabaseNames(server(), left).isError());
    EXPECT_TRUE(left.filter(set.name() + u"_恢复中_"_s).isEmpty()) << left.join(u' ').toStdString();
}

// The closing of a year's last period on a server copies the set as it stood
// into a new database named after the set and the year: never over a
// database of that name, and not left behind by a closing that fails nor by
// one killed midway.
TEST_F(ServerSetStoreTest, YearEndClosingCopiesTheSetAsClosedIntoADatabaseOfItsOwn)
{
    const QString copy = named(u"_2026"_s);
    ASSERT_FALSE(db::createServerDatabase(server(), copy, set.name()).isError());
    made << copy;
    const PeriodCode next{2027, 1};
    const ClosingRequest request{{2026, 12}, 12, periodFirstDay(next, 12), periodLastDay(next, 12)};
    db::Connection connection;
    ASSERT_FALSE(connection.openServer(server()).isError());
    const auto closeSet = [&] { return PeriodEndClosing(connection).close(request); };
    const TableDigests before = tableDigests(server());

    const ClosingResult refused = closeSet();
    EXPECT_TRUE(refused.error.startsWith(u"生成原帐套的副本失败！"_s)) << refused.error.toStdString();
    EXPECT_TRUE(refused.error.contains(u"已有数据库“"_s + copy + u"”"_s)) << refused.error.toStdString();
    EXPECT_EQ(tableDigests(server()), before);
    EXPECT_TRUE(tableDigests(connectionTo(copy)).empty());
    ASSERT_FALSE(db::dropServerDatabase(server(), copy).isError());

    // A carry-forward that cannot be translated fails the closing after the copy.
    ASSERT_NO_FATAL_FAILURE(
        write(u"INSERT INTO MM收费项目 (取费代码, 取费名称, 结转, 计算顺序) VALUES ('01', '水费', '[01]+', 1)"_s));
    EXPECT_TRUE(closeSet().error.contains(u"结转表达式错误"_s));
    EXPECT_FALSE(exists(copy));

    ASSERT_NO_FATAL_FAILURE(write(u"DELETE FROM MM收费项目"_s));
    // A closing killed after its copy left it under the name of a copy not kept yet: the next takes it back.
    const QString left = named(u"_结帐中"_s);
    ASSERT_FALSE(db::copyServerDatabase(server(), left).isError());
    made << left;
    const TableDigests asClosed = tableDigests(server());
    const ClosingResult closed = closeSet();
    ASSERT_EQ(closed.error, QString());
    EXPECT_EQ(closed.yearEndCopy, copy);
    EXPECT_TRUE(closingDoneMessage(closed).contains(copy));
    EXPECT_EQ(closed.settled, u"上次中断的结帐留下的副本已删除。"_s);
    EXPECT_FALSE(exists(left));
    EXPECT_EQ(tableDigests(connectionTo(copy)), asClosed);
    EXPECT_NE(tableDigests(server()), asClosed);
}

TEST(ServerDatabaseNames, AreCutToTheServersLengthByWholeCharacters)
{
    const QString stem = QString(30, u'帐'); // 90 bytes in UTF-8
    const QString name = db::fittedServerDatabaseName(stem, u"_恢复前_20261214093005"_s);
    EXPECT_LE(name.toUtf8().size(), 63);
    EXPECT_TRUE(name.endsWith(u"帐_恢复前_20261214093005"_s)) << name.toStdString();
    EXPECT_EQ(db::fittedServerDatabaseName(u"wuye"_s, u"_2026"_s), u"wuye_2026"_s);
}

} // namespace
} // namespace wy::accountsets::test
