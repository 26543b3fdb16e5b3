// An account set on a server: a restore of a backup damaged inside changes
// nothing; an earlier version's archive of the server's dump tool is refused
// before anything of it reaches the server; a restore reaches every database it works in with the password the session
// was given, and is not shut out of the set by the server's autovacuum; the
// year-end copy is a new database that never replaces one.
// (Backup and restore on either engine: set_backup_test.cpp.)
#include "accountsets/period_end_closing.h"
#include "accountsets/server_set_store.h"
#include "accountsets/set_restore.h"
#include "file_bytes.h"
#include "forged_backup.h"
#include "platform/db/connection.h"
#include "platform/db/own_server.h"
#include "platform/db/server_databases.h"
#include "server_account_set.h"
#include "support/first_value.h"
#include "support/pg_test_database.h"
#include "support/qstring_printer.h"
#include "support/scoped_environment.h"
#include "support/wait_until.h"
#include "support/work_point_stop.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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
        const db::DbError error = connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
    }

    wy::test::PgTestDatabase set;
    QTemporaryDir dir;
    QString archive;
    QStringList made; // databases a test made besides the set, dropped after it
};

// A backup damaged inside, which its seal tells where the copy would read
// other values, changes nothing on the server. (What both refuse:
// set_backup_test.cpp.)
TEST_F(ServerSetStoreTest, ADamagedBackupChangesNothing)
{
    ServerSetStore store(server());
    ASSERT_EQ(store.backup(archive, {}).file, archive);
    QByteArray bytes = testing::bytesOf(archive);
    ASSERT_FALSE(bytes.isEmpty());
    for (qsizetype i = bytes.size() * 3 / 5; i < bytes.size() * 3 / 5 + 64; ++i)
        bytes[i] = char(~bytes[i]);
    ASSERT_TRUE(testing::writeBytes(archive, bytes));
    const TableDigests before = tableDigests(server());
    const SetRestore restored = restoreSet(SetPlace::server(server()), archive, Moment);
    EXPECT_TRUE(restored.error.contains(u"已损坏"_s)) << restored.error.toStdString();
    EXPECT_EQ(restored.replaced, QString());
    // No set was put aside, and no restore left behind.
    EXPECT_FALSE(exists(named(u"_恢复中_20261214093005"_s)));
    EXPECT_FALSE(exists(named(u"_恢复前_20261214093005"_s)));
    EXPECT_EQ(tableDigests(server()), before);
}

// The newest of the server's client programs installed.
QString serverProgram(const QString& name)
{
    QStringList versions = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : u"/usr/lib/postgresql/%1/bin/%2"_s.arg(versions.last(), name);
}

bool runProgram(const QString& name, const QStringList& arguments)
{
    QProcess process;
    process.start(serverProgram(name), arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// An earlier version backed a server set up as an archive of the server's
// dump tool, whose texts the server runs as they are written: a real one,
// its search path's text forged to make a table of its own (and shown to
// make it where the dump tool restores it), sealed as that version sealed
// it, is refused before anything reaches the server, saying how to bring it
// over.
TEST_F(ServerSetStoreTest, AnEarlierVersionsServerArchiveIsRefusedUnread)
{
    ASSERT_TRUE(runProgram(u"pg_dump"_s, {u"--format=custom"_s, u"--file="_s + archive, u"--dbname="_s + server()}));
    QByteArray bytes = testing::bytesOf(archive);
    const QByteArray searchPath = "SELECT pg_catalog.set_config('search_path', '', false);";
    QByteArray planted = "CREATE TABLE public.planted (n int);";
    planted += QByteArray(searchPath.size() - planted.size(), ' ');
    ASSERT_TRUE(bytes.contains(searchPath));
    bytes.replace(searchPath, planted);
    ASSERT_TRUE(testing::writeBytes(archive, testing::sealedTheEarlierWay(bytes)));
    const QString plantedThere = u"SELECT COUNT(*) FROM pg_class WHERE relname = 'planted'"_s;
    {
        const wy::test::PgTestDatabase scratch;
        const QString content = dir.filePath(u"content.dump"_s);
        ASSERT_TRUE(testing::writeBytes(content, bytes));
        runProgram(u"pg_restore"_s, {u"--no-owner"_s, u"--dbname="_s + scratch.connectionString(), content});
        db::Connection restored(db::nativeSqlite());
        ASSERT_FALSE(restored.openServer(scratch.connectionString()).isError());
        ASSERT_EQ(wy::test::firstValue(restored, plantedThere), u"1"_s) << "the forgery is no forgery";
    }
    const TableDigests before = tableDigests(server());

    const SetRestore restored = restoreSet(SetPlace::server(server()), archive, Moment);
    EXPECT_TRUE(restored.error.contains(u"pg_dump"_s) && restored.error.contains(u"wuye --copy-set"_s))
        << restored.error.toStdString();
    EXPECT_EQ(restored.replaced, QString());
    EXPECT_EQ(tableDigests(server()), before);
    db::Connection connection(db::nativeSqlite());
    ASSERT_FALSE(connection.openServer(server()).isError());
    EXPECT_EQ(wy::test::firstValue(connection, plantedThere), u"0"_s);
    EXPECT_FALSE(exists(named(u"_恢复中_20261214093005"_s)));
}

// The set "office" on a server of the test's own, owned by the role clerk,
// who may create databases and is no superuser, as the readme sets an
// office's server up, with one area, and backed up: set names it without
// the password, typed with it (as typed at start-up).
struct ClerksSet {
    explicit ClerksSet(const QString& settings = {}) : own({}, settings) {}

    void make()
    {
        ASSERT_TRUE(own.failure().isEmpty()) << own.failure().toStdString();
        ASSERT_FALSE(db::createServerDatabase(own.superuser(), u"office"_s, u"wy"_s).isError());
        {
            db::Connection administrator(db::nativeSqlite());
            ASSERT_FALSE(administrator.openServer(own.superuser()).isError());
            for (const QString& sql : {u"ALTER ROLE clerk CREATEDB"_s, u"ALTER DATABASE office OWNER TO clerk"_s})
                ASSERT_FALSE(administrator.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                    << sql.toStdString();
        }
        set = own.clerkWithoutPassword();
        set.replace(u"dbname=wy"_s, u"dbname=office"_s);
        typed = set + u" password='"_s + QString::fromUtf8(wy::test::OwnServer::ClerkPassword).replace(u"'"_s, u"\\'"_s)
            + u"'"_s;
        ASSERT_NO_FATAL_FAILURE(
            makeServerSet(typed, {u"INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('Y', '01', '东区')"_s}));
        ASSERT_EQ(ServerSetStore(set).backup(backup, {}).file, backup);
    }

    const wy::test::OwnServer own;
    const QTemporaryDir dir;
    const QString backup = dir.filePath(u"set.bk"_s);
    QString set;
    QString typed;
};

// The password typed at start-up is the session's alone: the workstation
// has no ~/.pgpass and none remembered. A restore reaches the server's
// maintenance database and its new database with it all the same, on a
// server that asks every login but its administrator for a password.
TEST(ServerSetPassword, ARestoreUsesThePasswordTheSessionWasGiven)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    wy::test::ScopedEnvironment environment;
    environment.set("HOME", home.path().toUtf8());
    environment.set("PGPASSFILE", home.filePath(u"pgpass"_s).toUtf8());
    environment.set("PGPASSWORD", QByteArray());
    ClerksSet office;
    ASSERT_NO_FATAL_FAILURE(office.make());

    const SetRestore restored = restoreSet(SetPlace::server(office.set), office.backup, Moment);
    EXPECT_EQ(restored.error, QString());
    EXPECT_EQ(restored.replaced, u"office_恢复前_20261214093005"_s);
    EXPECT_TRUE(restored.verified);
}

// The server's own autovacuum worker on the set is no workstation: a
// restore while one vacuums a table of the set, slowly, is not refused as
// the set in use, and its swap, which the server refuses while anyone is on
// the set, goes through for an owner who may not end the worker himself.
TEST(ServerSetAutovacuum, AWorkerOnTheSetIsNoWorkstation)
{
    // Autovacuum looks at every database each second.
    ClerksSet office(u"autovacuum_naptime = 1\n"_s);
    ASSERT_NO_FATAL_FAILURE(office.make());

    db::Connection administrator(db::nativeSqlite());
    ASSERT_FALSE(administrator.openServer(office.own.superuser()).isError());
    {
        db::Connection clerk(db::nativeSqlite());
        ASSERT_FALSE(clerk.openServer(office.typed).isError());
        // Its vacuum rests after every page.
        for (const QString& sql :
             {u"CREATE TABLE vacuumed (n integer) WITH (autovacuum_vacuum_threshold = 0, "
              "autovacuum_vacuum_scale_factor = 0, autovacuum_vacuum_cost_delay = 100, "
              "autovacuum_vacuum_cost_limit = 1)"_s,
              u"INSERT INTO vacuumed SELECT generate_series(1, 200000)"_s, u"DELETE FROM vacuumed WHERE n % 2 = 0"_s})
            ASSERT_FALSE(clerk.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    ASSERT_TRUE(wy::test::waitUntil([&] {
        return wy::test::firstValue(administrator,
                                    u"SELECT count(*) FROM pg_stat_activity WHERE datname = 'office' "
                                    "AND backend_type = 'autovacuum worker' AND query LIKE '%vacuumed%'"_s)
            == u"1"_s;
    }));

    const SetRestore restored = restoreSet(SetPlace::server(office.typed), office.backup, Moment);
    EXPECT_EQ(restored.error, QString());
    EXPECT_EQ(restored.replaced, u"office_恢复前_20261214093005"_s);
}

// The closing of a year's last period on a server copies the set as it stood,
// value for value, into a new database named after the set and the year, by
// the program's own copy of its rows: never over a database of that name, and
// not left behind by a closing that fails, by a copy that fails, nor by one
// killed midway.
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

    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(native.openServer(server()).isError());
    const auto runNative = [&](const QStringList& statements) {
        for (const QString& sql : statements)
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    };
    // A trigger of the office's own that refuses the fee rows carried fails the closing after the copy.
    ASSERT_NO_FATAL_FAILURE(
        runNative({u"CREATE FUNCTION 不收() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE 'no'; END$$"_s,
                   u"CREATE TRIGGER 不收 BEFORE INSERT ON \"IC交费\" FOR EACH STATEMENT EXECUTE FUNCTION 不收()"_s}));
    const QString carried = closeSet().error;
    EXPECT_TRUE(carried.startsWith(u"程序生成交费数据失败！"_s)) << carried.toStdString();
    const QString left = named(u"_结帐中"_s);
    EXPECT_FALSE(exists(copy));
    EXPECT_FALSE(exists(left));
    ASSERT_NO_FATAL_FAILURE(runNative({u"DROP TRIGGER 不收 ON \"IC交费\""_s}));

    // A table of the office's own with a trigger, which the copy does not take, fails the copy itself.
    ASSERT_NO_FATAL_FAILURE(
        runNative({u"CREATE TABLE 自己的 (n integer PRIMARY KEY)"_s,
                   u"CREATE FUNCTION 记下() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$"_s,
                   u"CREATE TRIGGER 记下 BEFORE INSERT ON 自己的 FOR EACH ROW EXECUTE FUNCTION 记下()"_s}));
    const QString refusedCopy = closeSet().error;
    EXPECT_TRUE(refusedCopy.startsWith(u"生成原帐套的副本失败！"_s) && refusedCopy.contains(u"触发器“记下”"_s))
        << refusedCopy.toStdString();
    EXPECT_FALSE(exists(copy));
    EXPECT_FALSE(exists(left));
    ASSERT_NO_FATAL_FAILURE(runNative({u"DROP TABLE 自己的"_s}));
    EXPECT_EQ(tableDigests(server()), before);

    // A closing killed after its copy left it under its working name: the next takes it back.
    QString leftPlace;
    ASSERT_FALSE(db::serverConnectionTo(server(), left, leftPlace).isError());
    ASSERT_TRUE(copyAccountSet(SetPlace::server(server()), SetPlace::server(leftPlace)).copied());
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
