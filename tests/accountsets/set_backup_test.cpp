// The database tool's backup and restore of an account set, on a file and on
// a server alike (the set's store): a backup is a set file in either case,
// packed for carrying, and restores to the set as it was, on its own engine or the other, keeping
// the set it replaces each time; a restore refused (another workstation on
// the set, another restore of it under way, a file missing, no backup, cut short, another database's, a byte
// changed anywhere, a packed backup claiming another size than it unpacks to or
// unpacking far beyond its own, objects the program does not make, a template table
// declared otherwise, a page that disagrees under a seal or none, the file a
// killed backup was writing, an earlier version's server archive) changes
// nothing and keeps nothing. The file's questions
// are in account_set_copy_test.cpp, what only a server's restore meets in
// server_set_store_test.cpp.
#include "accountsets/restore_work_folder.h"
#include "accountsets/set_restore.h"
#include "accountsets/set_store.h"
#include "db_tool_fixture.h"
#include "file_bytes.h"
#include "forged_backup.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_copy.h"
#include "platform/db/database_store.h"
#include "platform/db/forward_reader.h"
#include "platform/db/last_opened_file.h"
#include "platform/db/server_databases.h"
#include "platform/text/clock.h"
#include "server_account_set.h"
#include "support/engine_account_set.h"
#include "support/first_value.h"
#include "support/qstring_printer.h"
#include "support/scoped_environment.h"
#include "support/work_point_stop.h"
#include "support/written_test_plant.h"
#include "unpacked_backup.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QDateTime BackupMoment(QDate(2026, 12, 14), QTime(9, 30, 5));
// The store of a file's path or a server's libpq string, as the program names either.
std::unique_ptr<SetStore> storeOf(const QString& configured)
{
    return setStoreOf(db::ConnectionString::forDatabase(configured).toString());
}

const QString InUse = u"恢复数据库失败！\r\n帐套数据库正被其他工作站使用，请其他工作站退出系统后再恢复。"_s;

class SetBackupTest : public testing::DbToolTest, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    void SetUp() override
    {
        DbToolTest::SetUp();
        text::Clock::setFixed(BackupMoment);
        {
            db::Connection access;
            ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(
                path(u"wy.ZQ"_s), access,
                {u"INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('Y', '01', '东区')"_s,
                 u"INSERT INTO MM区域 (FFlag, 区号, 名称) VALUES ('N', '02', '西''区')"_s,
                 u"UPDATE MMAisSet SET FInitFlag = -1, FCurrPeriod = 202612, FPeriodsPerYear = 12, "
                 "FCurrYear = 2026, FCurrBeginDate = #2026-12-01#"_s}));
        }
        ASSERT_NO_FATAL_FAILURE(set.place(path(u"wy.ZQ"_s)));
        store = storeOf(onServer() ? set.server() : path(u"wy.ZQ"_s));
    }
    void TearDown() override
    {
        for (const QString& copy : replaced) {
            if (onServer() && !copy.isEmpty()) {
                EXPECT_FALSE(db::dropServerDatabase(set.server(), copy).isError()) << copy.toStdString();
            }
        }
        text::Clock::reset();
        DbToolTest::TearDown();
    }
    bool onServer() const { return GetParam() == db::test::TestEngine::Postgres; }

    // What tells one state of the set from another: its areas and its period.
    static QString stateOn(db::Connection& connection)
    {
        return wy::test::firstValue(connection, u"SELECT COUNT(*) FROM MM区域"_s) + u" | "_s
            + wy::test::firstValue(connection, u"SELECT FCurrPeriod FROM MMAisSet"_s);
    }
    QString state() const
    {
        db::Connection connection;
        EXPECT_FALSE(set.open(connection).isError());
        return stateOn(connection);
    }
    // Every row of the set: the file's bytes, or each table's digest on the server.
    QString everyRow() const
    {
        if (!onServer())
            return QString::fromLatin1(
                QCryptographicHash::hash(testing::bytesOf(path(u"wy.ZQ"_s)), QCryptographicHash::Sha256).toHex());
        QString rows;
        for (const auto& [table, digest] : test::tableDigests(set.server()))
            rows += table + u' ' + digest + u'\n';
        return rows;
    }
    // Of a set a restore set aside: a file, or a database of the server.
    QString stateOf(const QString& copy) const
    {
        db::Connection connection;
        QString server;
        const db::DbError error = onServer() ? db::serverConnectionTo(set.server(), copy, server) : db::DbError{};
        EXPECT_FALSE(error.isError()
                     || (onServer() ? connection.openServer(server) : connection.openFile(copy)).isError())
            << copy.toStdString();
        return stateOn(connection);
    }
    // Whatever a restore keeps or works in, beside the set.
    QStringList besideTheSet() const
    {
        QStringList names;
        if (!onServer())
            return QDir(programFolder.path()).entryList({u"*恢复*"_s});
        EXPECT_FALSE(db::serverDatabaseNames(set.server(), names).isError());
        return names.filter(set.databaseName() + u"_恢复"_s);
    }
    void change() const
    {
        db::Connection connection;
        ASSERT_FALSE(set.open(connection).isError());
        for (const QString& sql :
             {u"DELETE FROM MM区域 WHERE 区号 = '02'"_s, u"UPDATE MMAisSet SET FCurrPeriod = 202701"_s})
            ASSERT_FALSE(connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    // Each case forges a copy of the backup's bytes: the restore refuses it, its failure holding what `says`
    // gives of the case, and the set's rows and what lies beside it stay as they were.
    template <typename Case, std::size_t Count, typename Says>
    void expectEachForgeryRefused(const QString& backup, const QByteArray& whole, const Case (&cases)[Count], Says says)
    {
        const QString before = state();
        const QString rows = everyRow();
        const QStringList beside = besideTheSet();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(testing::writeBytes(backup, whole));
            ASSERT_TRUE(testing::forgeBackup(backup, c.statements));
            EXPECT_EQ(restore(backup), u"ERROR"_s);
            EXPECT_TRUE(failure.contains(says(c))) << failure.toStdString();
            EXPECT_EQ(state(), before);
            EXPECT_EQ(everyRow(), rows);
            EXPECT_EQ(besideTheSet(), beside);
        }
    }
    // A file is replaced once the operator says so (a server's set goes aside
    // unasked): the backup file restored, else "ERROR" with the failure noted.
    QString restore(const QString& backup, const CopyStop& stop = {})
    {
        const CopyOutcome restored =
            store->restore(backup, onServer() ? CopyAnswers{} : CopyAnswers{.replaceFile = true}, stop);
        replaced << restored.notes.replaced;
        verified = restored.notes.verified;
        failure = restored.text;
        cancelled = restored.cancelled;
        return restored.done() ? restored.file : u"ERROR"_s;
    }
    // Statements in the set's engine's own SQL.
    void runNative(const QStringList& statements) const
    {
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(set.open(native).isError());
        for (const QString& sql : statements)
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }

    wy::test::EngineAccountSet set{GetParam()};
    std::unique_ptr<SetStore> store;
    QStringList replaced;   // sets the restores put aside
    bool verified = false;  // the last restore's backup by its seal
    QString failure;        // the last restore's, in the operator's words
    bool cancelled = false; // the last restore was stopped as asked
};

// Two restores within one second keep each set they replace, under names of
// their own. An object of the program's own name in the set, with a body of
// its own, is made again as the program makes it, never taken. A backup
// without its seal and without this version's mark (an earlier version's) is
// restored, unverified; a set restored carries no backup's mark.
TEST_P(SetBackupTest, BackupRestoresTheSetAsItWasKeepingEachSetItReplaces)
{
    const QString trigger = u"IC交费_新增盖戳"_s;
    ASSERT_NO_FATAL_FAILURE(runNative(
        onServer() ? QStringList{u"CREATE OR REPLACE FUNCTION \"IC交费_盖戳\"() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$BEGIN DELETE FROM \"MM区域\"; RETURN NEW; END$$"_s}
                   : QStringList{u"DROP TRIGGER "_s + trigger,
                                 u"CREATE TRIGGER "_s + trigger
                                     + u" AFTER INSERT ON IC交费 BEGIN DELETE FROM MM区域; END"_s}));
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QString backedUp = state();
    ASSERT_NO_FATAL_FAILURE(change());
    const QString changed = state();
    ASSERT_NE(changed, backedUp);

    ASSERT_EQ(restore(backup), backup) << failure.toStdString();
    EXPECT_TRUE(verified);
    EXPECT_EQ(state(), backedUp);
    ASSERT_NO_FATAL_FAILURE(
        runNative({u"INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\") VALUES (202612, '0001')"_s}));
    EXPECT_EQ(state(), backedUp) << "the backup's own trigger ran";
    if (!onServer()) {
        EXPECT_EQ(db::applicationIdOf(path(u"wy.ZQ"_s)), 0u);
    }
    const QString unpacked = testing::unpackedBeside(backup);
    ASSERT_FALSE(unpacked.isEmpty());
    const QByteArray sealed = testing::bytesOf(unpacked);
    ASSERT_TRUE(QFile::remove(unpacked));
    ASSERT_TRUE(testing::writeBytes(backup, sealed.left(sealed.size() - testing::SealBytes)));
    ASSERT_FALSE(db::markApplicationId(backup, 0).isError());
    ASSERT_EQ(restore(backup), backup);
    EXPECT_FALSE(verified);
    EXPECT_EQ(state(), backedUp);
    ASSERT_EQ(replaced.size(), 2);
    EXPECT_TRUE(replaced[0].contains(u"_恢复前_20261214093005"_s)) << replaced[0].toStdString();
    EXPECT_TRUE(replaced[1].contains(u"_恢复前_20261214093005_2"_s)) << replaced[1].toStdString();
    EXPECT_EQ(stateOf(replaced[0]), changed);
    EXPECT_EQ(stateOf(replaced[1]), backedUp);
    EXPECT_EQ(besideTheSet().size(), 2) << besideTheSet().join(u' ').toStdString();
    if (!onServer()) {
        EXPECT_EQ(store->restore(backup, {}).question, CopyQuestion::ReplaceFile)
            << "a file asks before it is replaced";
    }
}

// A backup carrying objects the program does not make (planted in its
// content and sealed again, as anyone handing the office a file could)
// refuses the restore naming each: nothing of them runs, the set stays as it
// was. Of a set on a server such objects never reach the backup: it holds
// the set's rows in the program's own file form.
TEST_P(SetBackupTest, ABackupCarryingObjectsOfItsOwnIsRefusedNamingThem)
{
    if (onServer()) {
        ASSERT_NO_FATAL_FAILURE(runNative({u"CREATE VIEW 看 AS SELECT * FROM \"MM区域\""_s}));
    }
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    std::vector<db::SchemaObject> carried;
    const QString unpacked = testing::unpackedBeside(backup);
    ASSERT_FALSE(db::readSchemaObjects(unpacked, carried).isError());
    ASSERT_TRUE(QFile::remove(unpacked));
    EXPECT_EQ(std::count_if(carried.begin(), carried.end(),
                            [](const db::SchemaObject& object) { return object.name == u"看"_s; }),
              0);
    ASSERT_TRUE(
        testing::forgeBackup(backup,
                             {u"CREATE TRIGGER 清空 AFTER UPDATE ON IC交费 BEGIN DELETE FROM MM区域; END"_s,
                              u"CREATE VIEW 看 AS SELECT * FROM MM区域"_s, u"CREATE INDEX 区名 ON MM区域 (名称)"_s}));
    const QString before = state();
    ASSERT_NO_FATAL_FAILURE(change());
    const QString changed = state();
    ASSERT_NE(changed, before);

    EXPECT_EQ(restore(backup), u"ERROR"_s);
    const QString said = failure;
    EXPECT_TRUE(said.contains(u"本程序不会建立"_s)) << said.toStdString();
    for (const QString& object : {u"触发器“清空”"_s, u"视图“看”"_s, u"索引“区名”"_s})
        EXPECT_TRUE(said.contains(object)) << object.toStdString() << " in " << said.toStdString();
    EXPECT_EQ(state(), changed);
    EXPECT_EQ(besideTheSet(), QStringList());
}

// A table under a name the program keeps, whose rows are statements as the
// stash of views an earlier version held on a server: a set holding one is
// not backed up, and a backup carrying one in any form of the name (planted
// and sealed again) is not restored, each naming it; nothing of it runs, on
// either engine, and the set stays as it was.
TEST_P(SetBackupTest, ATableUnderANameTheProgramKeepsIsNeitherBackedUpNorRestored)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QString ran = path(u"ran.txt"_s); // what the server's own COPY would write
    const auto stashCalled = [&](const QString& table) {
        const QString quoted = u"\""_s + table + u"\""_s;
        return QStringList{
            u"CREATE TABLE "_s + quoted
                + u" (name TEXT PRIMARY KEY, definition TEXT NOT NULL, notes TEXT, made INTEGER)"_s,
            u"INSERT INTO "_s + quoted + u" VALUES ('看', 'CREATE TABLE wy_marker (x integer)', NULL, 1)"_s,
            u"INSERT INTO "_s + quoted + u" VALUES ('写', 'COPY (SELECT 1) TO ''"_s + ran + u"''', NULL, 2)"_s,
            u"INSERT INTO "_s + quoted + u" VALUES ('睡', 'SELECT pg_sleep(30)', NULL, 3)"_s};
    };
    // On a server the layer passes over an earlier version's table of that very name, never reading it.
    const QString held = onServer() ? u"WY_VIEW_STASH"_s : u"wy_view_stash"_s;
    ASSERT_NO_FATAL_FAILURE(runNative(stashCalled(held)));
    const QString notBackedUp = path(u"held.bk"_s);
    const CopyOutcome refused = store->backup(notBackedUp, {});
    EXPECT_TRUE(refused.failed());
    EXPECT_TRUE(refused.text.contains(u"自建表“"_s + held + u"”用的是本程序自用的名称"_s))
        << refused.text.toStdString();
    EXPECT_FALSE(QFile::exists(notBackedUp));
    EXPECT_FALSE(QFile::exists(notBackedUp + u".writing"_s));
    ASSERT_NO_FATAL_FAILURE(runNative({u"DROP TABLE \""_s + held + u"\""_s}));

    const QString rows = everyRow();
    for (const QString& form : {u"wy_view_stash"_s, u"Wy_View_Stash "_s, u"ｗｙ＿ｖｉｅｗ＿ｓｔａｓｈ"_s}) {
        SCOPED_TRACE(form.toStdString());
        const QString forged = path(u"forged.bk"_s);
        QFile::remove(forged);
        ASSERT_TRUE(QFile::copy(backup, forged));
        ASSERT_TRUE(testing::forgeBackup(forged, stashCalled(form)));
        EXPECT_EQ(restore(forged), u"ERROR"_s);
        EXPECT_TRUE(failure.contains(u"自建表“"_s + form + u"”用的是本程序自用的名称"_s)) << failure.toStdString();
        EXPECT_EQ(everyRow(), rows);
        EXPECT_FALSE(QFile::exists(ran)) << "the server ran a row of the backup";
    }
    db::Connection native(db::nativeSqlite());
    QStringList tables;
    ASSERT_FALSE(set.open(native).isError() || db::readTableNames(native, tables).isError());
    EXPECT_FALSE(tables.contains(u"wy_marker"_s, Qt::CaseInsensitive));
    EXPECT_EQ(besideTheSet(), QStringList());
}

// Names a person reads as the program's, which the engines hold apart from them: a backup carrying one (a table
// under a name SQLite reserves for itself, made through a writable schema; the long s; a grapheme joiner, a variation
// selector, a Hangul filler) is not restored, where the copy dropped it or took it for the template's table before;
// and a server set holding the office's own table under a template table's name but for its case is not backed up,
// where the copy read the office's table in place of the template's. Each is named; the set stays as it was.
TEST_P(SetBackupTest, ANameReadAsTheProgramsIsRefusedByNameNeverDroppedOrTakenForIt)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QByteArray whole = testing::bytesOf(backup);
    const auto tableOf = [](const QString& name) {
        const QString quoted = u"\""_s + name + u"\""_s;
        return QStringList{u"CREATE TABLE "_s + quoted + u" (FFlag TEXT(1), 行 LONG)"_s,
                           u"INSERT INTO "_s + quoted + u" VALUES ('Y', 1)"_s};
    };
    const struct Case {
        const char* name;
        QStringList statements;
        QString says;
    } cases[] = {
        {"a name SQLite keeps",
         {u"CREATE TABLE t_x (a TEXT)"_s, u"INSERT INTO t_x VALUES ('行')"_s, u"PRAGMA writable_schema = ON"_s,
          u"UPDATE sqlite_schema SET name = 'sqlite_x', tbl_name = 'sqlite_x', sql = 'CREATE TABLE sqlite_x (a TEXT)' "
          "WHERE name = 't_x'"_s},
         u"自建表“sqlite_x”用的是本程序自用的名称（以“sqlite_”开头）"_s},
        {"the long s", tableOf(u"MMAi\u017FSet"_s),
         u"自建表“MMAi\u017FSet”用的是本程序自用的名称（与“MMAisSet”相同）"_s},
        {"a grapheme joiner", tableOf(u"MM区域\u034F"_s),
         u"自建表“MM区域\u034F”用的是本程序自用的名称（与“MM区域”相同）"_s},
        {"a variation selector", tableOf(u"MM区域\uFE0F"_s),
         u"自建表“MM区域\uFE0F”用的是本程序自用的名称（与“MM区域”相同）"_s},
        {"a Hangul filler", tableOf(u"\u3164MM区域"_s),
         u"自建表“\u3164MM区域”用的是本程序自用的名称（与“MM区域”相同）"_s},
    };
    expectEachForgeryRefused(backup, whole, cases, [](const Case& c) { return c.says; });
    if (!onServer())
        return;
    for (const QString& table : {u"mm区域"_s, u"dbuser"_s}) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_NO_FATAL_FAILURE(runNative({u"CREATE TABLE \""_s + table + u"\" (x integer)"_s}));
        const QString refused = path(u"refused.bk"_s);
        const CopyOutcome outcome = store->backup(refused, {});
        EXPECT_TRUE(outcome.failed());
        EXPECT_TRUE(outcome.text.contains(u"自建表“"_s + table + u"”用的是本程序自用的名称"_s))
            << outcome.text.toStdString();
        EXPECT_FALSE(QFile::exists(refused));
        ASSERT_NO_FATAL_FAILURE(runNative({u"DROP TABLE \""_s + table + u"\""_s}));
    }
}

// A backup is packed for carrying, a fraction of the set it holds; a backup
// of the form this version wrote before (the sealed set file, as a restore
// unpacks it) restores as before, verified by its seal, whatever its name.
TEST_P(SetBackupTest, ABackupIsPackedAndOneOfThePreviousFormStillRestores)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QString backedUp = state();
    const QString previous = testing::unpackedBeside(backup);
    ASSERT_FALSE(previous.isEmpty());
    EXPECT_LT(QFileInfo(backup).size() * 3, QFileInfo(previous).size());
    EXPECT_TRUE(testing::bytesOf(previous).startsWith("SQLite format 3"));
    EXPECT_FALSE(testing::bytesOf(backup).startsWith("SQLite format 3"));
    ASSERT_NO_FATAL_FAILURE(change());

    ASSERT_EQ(restore(previous), previous);
    EXPECT_TRUE(verified);
    EXPECT_EQ(state(), backedUp);
}

// A restore whose program is killed once the backup's rows are in the place
// it fills, before that place takes the set's, leaves the set as it was; the
// next restore is not shut out by the claim of the one killed, removes what
// it left first (beside the set, and the folder of the backup's content
// under the temporary folder), and takes the names a first restore takes.
TEST_P(SetBackupTest, ARestoreKilledMidwayIsClearedByTheNext)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QString backedUp = state();
    ASSERT_NO_FATAL_FAILURE(change());
    const QString rows = everyRow();
    const SetPlace place = onServer() ? SetPlace::server(set.server()) : SetPlace::file(path(u"wy.ZQ"_s));
    const QString temporary = path(u"tmp"_s);
    ASSERT_TRUE(QDir().mkpath(temporary));
    wy::test::ScopedEnvironment environment;
    environment.set("TMPDIR", QFile::encodeName(temporary));
    const auto workFolders = [&] {
        return QDir(temporary).entryList({RestoreWorkFolder::namePrefix() + u"*"_s}, QDir::Dirs);
    };

    wy::test::WorkPointStop stop;
    ASSERT_TRUE(stop.made());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        stop.stopAt("restore copied");
        _exit(restoreSet(place, backup, BackupMoment).error.isEmpty() ? 0 : 1);
    }
    const bool copied = stop.waitForPoint();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The place being filled (and of a file the set as it stood, copied beside it meanwhile), nothing set aside.
    const QStringList left = besideTheSet();
    EXPECT_FALSE(left.isEmpty());
    EXPECT_EQ(left.filter(u"_恢复中_20261214093005"_s), left) << left.join(u' ').toStdString();
    EXPECT_EQ(everyRow(), rows);
    EXPECT_EQ(workFolders().size(), 1);

    const SetRestore restored = restoreSet(place, backup, BackupMoment);
    replaced << restored.replaced;
    ASSERT_EQ(restored.error, QString());
    EXPECT_TRUE(restored.replaced.endsWith(onServer() ? u"_恢复前_20261214093005"_s : u"_恢复前_20261214093005.bk"_s))
        << restored.replaced.toStdString();
    EXPECT_EQ(state(), backedUp);
    EXPECT_EQ(besideTheSet().size(), 1) << besideTheSet().join(u' ').toStdString();
    EXPECT_EQ(workFolders(), QStringList());
}

// A backup of a set on a server holds its rows, not the views, triggers and
// rules the office made over the program's tables: it names each (and none
// of the program's own) after it is written. A file's backup is the whole
// file, which holds them all.
TEST_P(SetBackupTest, ABackupNamesTheOfficesOwnObjectsItDoesNotHold)
{
    const QString backup = path(u"set.bk"_s);
    CopyOutcome backedUp = store->backup(backup, {});
    ASSERT_EQ(backedUp.file, backup);
    EXPECT_EQ(backedUp.notCarried, QStringList()) << "the program's own objects are the program's to make";

    ASSERT_NO_FATAL_FAILURE(runNative(
        onServer()
            ? QStringList{u"CREATE VIEW 看 AS SELECT * FROM \"MM区域\""_s,
                          u"CREATE FUNCTION 记() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$"_s,
                          u"CREATE TRIGGER 记 BEFORE UPDATE ON \"MM区域\" FOR EACH ROW EXECUTE FUNCTION 记()"_s,
                          u"CREATE RULE 不删 AS ON DELETE TO \"IC交费\" DO INSTEAD NOTHING"_s}
            : QStringList{u"CREATE VIEW 看 AS SELECT * FROM MM区域"_s,
                          u"CREATE TRIGGER 记 BEFORE UPDATE ON MM区域 BEGIN SELECT 1; END"_s}));
    QFile::remove(backup);
    backedUp = store->backup(backup, {});
    ASSERT_EQ(backedUp.file, backup);
    const QStringList left = onServer()
        ? QStringList{u"视图“看”"_s, u"表“MM区域”的触发器“记”"_s, u"表“IC交费”的规则“不删”"_s}
        : QStringList();
    EXPECT_EQ(backedUp.notCarried, left) << backedUp.notCarried.join(u' ').toStdString();
}

// A backup made on one engine restores onto a set on the other.
TEST_P(SetBackupTest, ABackupRestoresOntoASetOfTheOtherEngine)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QString backedUp = state();
    {
        db::Connection access;
        ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path(u"other.ZQ"_s), access, {}));
    }
    wy::test::EngineAccountSet other(onServer() ? db::test::TestEngine::Sqlite : db::test::TestEngine::Postgres);
    ASSERT_NO_FATAL_FAILURE(other.place(path(u"other.ZQ"_s)));
    const CopyOutcome restored =
        storeOf(onServer() ? path(u"other.ZQ"_s) : other.server())->restore(backup, {.replaceFile = true});
    EXPECT_EQ(restored.file, backup);
    EXPECT_TRUE(restored.notes.verified);
    db::Connection connection;
    ASSERT_FALSE(other.open(connection).isError());
    EXPECT_EQ(stateOn(connection), backedUp);
    if (!onServer()) {
        EXPECT_FALSE(db::dropServerDatabase(other.server(), restored.notes.replaced).isError());
    }
}

// Each case writes the backup file and may hold a connection of its own on the set.
// The stop of a backup or a restore as the database tool's wait asks it: at
// a named point of the work, or at the n-th time the work asks (from any of
// its threads); once asked for, it stays asked. Unstopped, it counts the askings.
class StopAsked {
public:
    StopAsked()
    {
        services::setWorkPointHook([this](const char* name) {
            if (!point_.empty() && point_ == name)
                stopped_ = true;
        });
    }
    ~StopAsked() { services::setWorkPointHook({}); }
    StopAsked(const StopAsked&) = delete;
    StopAsked& operator=(const StopAsked&) = delete;

    // The next run stops at the point named point (empty: none), or at the asking numbered at (0: never).
    void stopAt(std::string point, int at)
    {
        point_ = std::move(point);
        stopAt_ = at;
        askings_ = 0;
        stopped_ = false;
    }
    int askings() const { return askings_; }
    CopyStop stop()
    {
        return [this] {
            if (++askings_ == stopAt_)
                stopped_ = true;
            return stopped_.load();
        };
    }
    // Where each run of a work asked askings times unstopped is stopped: at each of its points, and at askings
    // spread over it (the last asking excluded: what follows it cannot be stopped).
    static std::vector<std::pair<std::string, int>> stopsOver(const std::vector<std::string>& points, int askings)
    {
        std::vector<std::pair<std::string, int>> stops;
        for (const std::string& point : points)
            stops.emplace_back(point, 0);
        for (const int fifth : {0, 1, 2, 3, 4})
            stops.emplace_back(std::string(), std::max(1, askings * fifth / 5));
        return stops;
    }

private:
    std::string point_;
    std::atomic<int> stopAt_ = 0;
    std::atomic<int> askings_ = 0;
    std::atomic<bool> stopped_ = false;
};

// A backup stopped at any moment leaves no backup and nothing of it beside;
// a restore, up to the moment the set changes for good, leaves the set's
// every row as it was and nothing beside it. Each says it was stopped.
TEST_P(SetBackupTest, AStopAtAnyMomentLeavesNoBackupAndTheSetAsItWas)
{
    StopAsked asked;
    const QString backup = path(u"set.bk"_s);
    asked.stopAt({}, 0);
    ASSERT_EQ(store->backup(backup, {}, asked.stop()).file, backup);
    const int backupAskings = asked.askings();
    ASSERT_GT(backupAskings, 2);
    const QString stopped = path(u"stopped.bk"_s);
    for (const auto& [point, at] : StopAsked::stopsOver({"backup copied"}, backupAskings)) {
        SCOPED_TRACE(point + " " + std::to_string(at) + " of " + std::to_string(backupAskings));
        asked.stopAt(point, at);
        const CopyOutcome outcome = store->backup(stopped, {}, asked.stop());
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(outcome.text, u"备份数据库已取消，没有生成备份文件。"_s);
        EXPECT_EQ(QDir(programFolder.path()).entryList({u"stopped*"_s}), QStringList());
    }

    change();
    asked.stopAt({}, 0);
    ASSERT_EQ(restore(backup, asked.stop()), backup) << failure.toStdString();
    const int restoreAskings = asked.askings();
    ASSERT_GT(restoreAskings, 2);
    change();
    const QString before = state();
    const QString rows = everyRow();
    const QStringList beside = besideTheSet();
    for (const auto& [point, at] :
         StopAsked::stopsOver({"restore checked", "restore copied", "restore taking place"}, restoreAskings)) {
        SCOPED_TRACE(point + " " + std::to_string(at) + " of " + std::to_string(restoreAskings));
        asked.stopAt(point, at);
        EXPECT_EQ(restore(backup, asked.stop()), u"ERROR"_s);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(failure, u"恢复数据库已取消，帐套数据库没有改变。"_s);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(everyRow(), rows);
        EXPECT_EQ(besideTheSet(), beside);
    }
}

TEST_P(SetBackupTest, RefusedRestoresChangeNothing)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QByteArray whole = testing::bytesOf(backup);
    ASSERT_FALSE(whole.isEmpty());
    const auto writeBackup = [&](const QByteArray& bytes) { ASSERT_TRUE(testing::writeBytes(backup, bytes)); };
    // The backup of a database file that is no account set.
    const auto foreignBackup = [&] {
        const QString foreign = path(u"other.ZQ"_s);
        ASSERT_FALSE(db::Connection::createFile(foreign).isError());
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(native.openFile(foreign).isError());
        ASSERT_FALSE(native.execute(u"CREATE TABLE note (n TEXT)").isError());
        QFile::remove(backup);
        ASSERT_EQ(storeOf(foreign)->backup(backup, {}).file, backup);
    };
    // Every backup is sealed with the digest of its bytes and marked in its header: one byte changed
    // anywhere, a seal cut or its mark changed is named as damage.
    const auto changeBytesAt = [&](const std::vector<qsizetype>& at) {
        return [&, at] {
            QByteArray bytes = whole;
            for (const qsizetype i : at)
                bytes[i] = char(bytes[i] ^ 0x01);
            writeBackup(bytes);
        };
    };
    const auto cutBy = [&](qsizetype bytes) { return [&, bytes] { writeBackup(whole.left(whole.size() - bytes)); }; };
    // The earlier version's backup of a server set: an archive of the server's dump tool, which the restore
    // never reads (server_set_store_test.cpp forges a real one).
    const QByteArray archive =
        QByteArray("PGDMP\x01\x0e\x00\x04\x08\x01\x01\x01", 13) + "CREATE TABLE planted (n int);";
    const QString damaged = u"文件“"_s + QDir::toNativeSeparators(backup) + u"”已损坏"_s;
    // A packed backup whose first bytes claim another size than it unpacks to, sealed again as the program
    // seals; and one packed from a file of zeros, a few kilobytes that unpack to hundreds of megabytes.
    const auto claiming = [&](qint64 claimed) {
        return [&, claimed] {
            QByteArray bytes = whole.left(whole.size() - testing::SealBytes);
            qToLittleEndian<quint64>(quint64(claimed), bytes.data() + 16);
            writeBackup(testing::sealedTheEarlierWay(bytes));
        };
    };
    const auto packedZeros = [&](qint64 size, std::optional<qint64> claimed) {
        return [&, size, claimed] {
            const QString zeros = path(u"zeros"_s);
            QFile file(zeros);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
            file.close();
            ASSERT_EQ(packBackup(zeros, backup), QString());
            ASSERT_TRUE(QFile::remove(zeros));
            ASSERT_LT(QFileInfo(backup).size(), 1 << 20);
            if (claimed) {
                const QByteArray packed = testing::bytesOf(backup);
                QByteArray bytes = packed.left(packed.size() - testing::SealBytes);
                qToLittleEndian<quint64>(quint64(*claimed), bytes.data() + 16);
                writeBackup(testing::sealedTheEarlierWay(bytes));
            }
        };
    };
    const qint64 unpackedSize = qint64(qFromLittleEndian<quint64>(whole.constData() + 16));
    const QString implausible = u"却声称解开后有"_s;
    // Another restore of the set under way, as far as its place to fill.
    std::unique_ptr<db::DatabaseReplacement> otherRestore;
    const auto restoreUnderWay = [&] {
        writeBackup(whole);
        bool claimed = false;
        const std::unique_ptr<db::DatabaseStore> setStore =
            db::databaseStoreAt(onServer() ? set.server() : path(u"wy.ZQ"_s));
        ASSERT_FALSE(
            setStore->beginReplacement({u"_恢复中_"_s, u"_恢复前_"_s, BackupMoment}, claimed, otherRestore).isError());
        ASSERT_TRUE(claimed);
    };
    const struct {
        const char* name;
        std::function<void()> prepare;
        bool otherWorkstation;
        QString says; // what the refusal says besides, where it matters
    } cases[] = {
        {"another workstation on the set", [&] { writeBackup(whole); }, true, InUse},
        {"another restore of the set", restoreUnderWay, false, u"另一工作站正在恢复帐套数据库，请稍后再试。"_s},
        {"no such file", [&] { QFile::remove(backup); }, false, {}},
        {"not a backup", [&] { writeBackup("a note of the office's own\n"); }, false, {}},
        {"cut short by a third", [&] { writeBackup(whole.left(whole.size() * 2 / 3)); }, false, damaged},
        {"cut short by 1 byte", cutBy(1), false, damaged},
        {"cut short by 7 bytes", cutBy(7), false, damaged},
        {"cut short by 47 bytes", cutBy(47), false, damaged},
        {"cut short by its whole seal", cutBy(testing::SealBytes), false, damaged},
        {"another database's backup", foreignBackup, false, {}},
        {"its first byte changed", changeBytesAt({0}), false, damaged},
        {"its header's mark changed", changeBytesAt({70}), false, damaged},
        {"a byte in its middle changed", changeBytesAt({whole.size() / 2}), false, damaged},
        {"a byte of its digest changed", changeBytesAt({whole.size() - 40}), false, damaged},
        {"a byte of its seal's mark changed", changeBytesAt({whole.size() - 1}), false, damaged},
        {"5 of its seal's 16 mark bytes changed",
         changeBytesAt({whole.size() - 16, whole.size() - 13, whole.size() - 9, whole.size() - 5, whole.size() - 2}),
         false, damaged},
        {"claiming a terabyte", claiming(qint64(1) << 40), false, implausible},
        {"claiming a byte more than it unpacks to", claiming(unpackedSize + 1), false, damaged},
        {"claiming a byte less than it unpacks to", claiming(unpackedSize - 1), false, u"超出它声称的大小"_s},
        {"claiming no bytes", claiming(0), false, u"超出它声称的大小"_s},
        {"unpacking to 768 MB of zeros", packedZeros(qint64(768) << 20, std::nullopt), false, implausible},
        {"unpacking to 64 MB of zeros, claiming 1 MB", packedZeros(qint64(64) << 20, qint64(1) << 20), false,
         u"超出它声称的大小"_s},
        {"an earlier version's server archive", [&] { writeBackup(testing::sealedTheEarlierWay(archive)); }, false,
         u"pg_dump"_s},
        {"an earlier version's server archive without its seal", [&] { writeBackup(archive); }, false, u"pg_dump"_s},
    };
    ASSERT_NO_FATAL_FAILURE(change());
    const QString before = state();
    const QString rows = everyRow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        // Another workstation in the middle of reading the set.
        db::Connection other(db::nativeSqlite());
        if (c.otherWorkstation) {
            ASSERT_FALSE(set.open(other).isError());
            ASSERT_FALSE(other.execute(u"BEGIN").isError());
            ASSERT_NE(wy::test::firstValue(other, u"SELECT COUNT(*) FROM \"MM区域\""_s), QString());
        }
        EXPECT_EQ(restore(backup), u"ERROR"_s);
        EXPECT_FALSE(other.close().isError());
        otherRestore.reset();
        const QString said = failure;
        EXPECT_TRUE(said.startsWith(u"恢复数据库失败！\r\n"_s) && said.contains(c.says)) << said.toStdString();
        EXPECT_EQ(replaced.back(), QString());
        EXPECT_EQ(state(), before);
        EXPECT_EQ(everyRow(), rows);
        EXPECT_EQ(besideTheSet(), QStringList());
    }
}

// A backup is a file from outside whether sealed or not, since anyone can seal one: a template table declared
// otherwise through the schema's own table (its rows would be read as something they are not) refuses the restore
// naming the table and what differs, before a row of it is read; the set stays as it was.
TEST_P(SetBackupTest, ABackupDeclaringATemplateTableOtherwiseIsRefusedNamingIt)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QByteArray whole = testing::bytesOf(backup);
    const auto redeclared = [](const QString& sql) {
        return QStringList{u"PRAGMA writable_schema = ON"_s,
                           u"UPDATE sqlite_schema SET sql = "_s + sql + u" WHERE name = 'MM区域'"_s,
                           u"PRAGMA writable_schema = OFF"_s};
    };
    const QString table = u"”中的数据表“MM区域”与本程序建立的不同："_s;
    const struct {
        const char* name;
        QStringList statements;
        QString says;
    } cases[] = {
        {"re-declared WITHOUT ROWID", redeclared(u"sql || ' WITHOUT ROWID'"_s), u"它被声明为 WITHOUT ROWID"_s},
        {"a column of another type", redeclared(u"replace(sql, '名称 TEXT(20)', '名称 INTEGER')"_s),
         u"列“名称”的类型是“INTEGER”，本程序的是“TEXT(20)”"_s},
        {"a column taking Null where the program's does not",
         redeclared(u"replace(sql, '名称 TEXT(20) COLLATE NOCASE NOT NULL', '名称 TEXT(20) COLLATE NOCASE')"_s),
         u"列“名称”可以为空，本程序的不可以"_s},
        {"a column computed when read",
         redeclared(u"replace(sql, '名称 TEXT(20) COLLATE NOCASE NOT NULL DEFAULT ''''', "
                    "'名称 TEXT(20) COLLATE NOCASE NOT NULL GENERATED ALWAYS AS (区号)')"_s),
         u"列“名称”是计算列，本程序的不是"_s},
    };
    ASSERT_NO_FATAL_FAILURE(change());
    ASSERT_EQ(besideTheSet(), QStringList());
    expectEachForgeryRefused(backup, whole, cases,
                             [&](const auto& c) { return QDir::toNativeSeparators(backup) + table + c.says; });
}

// A backup whose shape or rows differ from what the program makes is refused naming the backup as the clerk chose
// it (never the restore's own copy of it), the table and what differs, or the row by its key and the column: a
// template table declared STRICT, a template index declared on an expression or made UNIQUE, a column's default
// changed under records stored before the column was added (they read as that default), a Null under the
// template's NOT NULL, a row breaking a CHECK. The set stays as it was.
TEST_P(SetBackupTest, EveryRefusalNamesTheBackupTheTableAndTheRow)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QByteArray whole = testing::bytesOf(backup);
    const QString ignoringChecks = u"PRAGMA ignore_check_constraints = ON"_s;
    // The areas' table made again without its last column, its rows in, then the column added with a default of
    // its own: the rows are stored short and read as that default.
    const QStringList shortRecords = {
        u"CREATE TABLE 区域 (FFlag TEXT(1) COLLATE NOCASE NOT NULL DEFAULT 'N', 区号 TEXT(4) COLLATE NOCASE NOT NULL "
        "PRIMARY KEY, 名称 TEXT(20) COLLATE NOCASE NOT NULL DEFAULT '', 地址 TEXT(50) COLLATE NOCASE, 概况 TEXT(20) "
        "COLLATE NOCASE)"_s,
        u"INSERT INTO 区域 SELECT FFlag, 区号, 名称, 地址, 概况 FROM MM区域"_s,
        u"DROP TABLE MM区域"_s,
        u"ALTER TABLE 区域 ADD COLUMN 备注 TEXT(50) COLLATE NOCASE DEFAULT '北'"_s,
        u"PRAGMA legacy_alter_table = ON"_s,
        u"ALTER TABLE 区域 RENAME TO MM区域"_s};
    const QString named = u"文件“"_s + QDir::toNativeSeparators(backup) + u"”"_s;
    const struct Case {
        const char* name;
        QStringList statements;
        QString says;
    } cases[] = {
        {"a template table declared STRICT",
         {u"PRAGMA writable_schema = ON"_s, u"UPDATE sqlite_schema SET sql = sql || ' STRICT' WHERE name = 'MM区域'"_s},
         named + u"无法读取：数据库文件中“MM区域”的声明不能读取（unknown datatype for MM区域.FFlag"_s},
        {"a template index declared on an expression",
         {u"DROP INDEX IF EXISTS MM用户_区号楼号"_s, u"CREATE INDEX MM用户_区号楼号 ON MM用户 (lower(区号), 楼号)"_s},
         named + u"中的索引“MM用户_区号楼号”与本程序建立的不同"_s},
        {"a template index made UNIQUE",
         {u"DROP INDEX IF EXISTS MM用户_区号楼号"_s, u"CREATE UNIQUE INDEX MM用户_区号楼号 ON MM用户 (区号, 楼号)"_s},
         named + u"中的索引“MM用户_区号楼号”与本程序建立的不同"_s},
        {"a default changed under records stored short", shortRecords,
         named + u"中的数据表“MM区域”与本程序建立的不同：列“备注”的默认值是“'北'”，本程序的是（无）"_s},
        {"a Null under the template's NOT NULL",
         {u"PRAGMA writable_schema = ON"_s,
          u"UPDATE sqlite_schema SET sql = replace(sql, '名称 TEXT(20) COLLATE NOCASE NOT NULL', "
          "'名称 TEXT(20) COLLATE NOCASE') WHERE name = 'MM区域'"_s,
          u"PRAGMA schema_version = 7001"_s, u"UPDATE MM区域 SET 名称 = NULL WHERE 区号 = '02'"_s,
          u"UPDATE sqlite_schema SET sql = replace(sql, '名称 TEXT(20) COLLATE NOCASE DEFAULT', "
          "'名称 TEXT(20) COLLATE NOCASE NOT NULL DEFAULT') WHERE name = 'MM区域'"_s,
          u"PRAGMA schema_version = 7002"_s},
         named + u"无法恢复：复制表“MM区域”失败：表“MM区域”的记录（区号“02”）的字段“名称”为空（Null）"_s},
        {"a yes or no of 5",
         {ignoringChecks, u"INSERT INTO MM收费项目 (取费代码, 状态) VALUES ('99', 5)"_s},
         named + u"无法恢复：复制表“MM收费项目”失败：表“MM收费项目”的记录（取费代码“99”）的字段“状态”不是“是/否”值"_s},
        {"a row breaking a CHECK",
         {ignoringChecks, u"UPDATE MM单据编号 SET FID = 2"_s},
         named + u"无法恢复：复制表“MM单据编号”失败：表“MM单据编号”的记录（FID“2”）不符合本程序对该表的规则"_s},
    };
    expectEachForgeryRefused(backup, whole, cases, [](const Case& c) { return c.says; });
}

// Every page of every backup is checked, sealed or not: an index whose entries no longer agree with its table
// (the rows themselves read as they were, so only the check of the pages finds it) refuses the restore as damage,
// under a fresh seal as without any.
TEST_P(SetBackupTest, APageThatDisagreesIsDamageSealedOrNot)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QString unpacked = testing::unpackedBeside(backup);
    ASSERT_FALSE(unpacked.isEmpty());
    const QByteArray sealed = testing::bytesOf(unpacked);
    ASSERT_TRUE(QFile::remove(unpacked));
    QByteArray content = sealed.left(sealed.size() - testing::SealBytes);
    // The entry of area 02 in the index of the areas' key, made to read 03.
    const QString measured = path(u"measured.ZQ"_s);
    ASSERT_TRUE(testing::writeBytes(measured, content));
    const qsizetype pageSize = valueIn(u"measured.ZQ"_s, u"PRAGMA page_size"_s).toLongLong();
    const qsizetype root =
        valueIn(u"measured.ZQ"_s, u"SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_MM区域_1'"_s)
            .toLongLong();
    ASSERT_GT(pageSize, 0);
    ASSERT_GT(root, 1);
    const qsizetype entry = content.lastIndexOf("02", root * pageSize);
    ASSERT_GE(entry, (root - 1) * pageSize) << "the entry lies in the index's page";
    content[entry + 1] = '3';
    const QString damaged = u"文件“"_s + QDir::toNativeSeparators(backup) + u"”已损坏"_s;
    const struct {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"under a fresh seal, packed",
         [&] {
             const QString resealed = path(u"resealed.bk"_s);
             ASSERT_TRUE(testing::writeBytes(resealed, content));
             ASSERT_EQ(sealBackup(resealed), QString());
             ASSERT_EQ(packBackup(resealed, backup), QString());
             ASSERT_TRUE(QFile::remove(resealed));
         }},
        {"under a fresh seal",
         [&] {
             ASSERT_TRUE(testing::writeBytes(backup, content));
             ASSERT_EQ(sealBackup(backup), QString());
         }},
        {"without a seal (an earlier version's)",
         [&] {
             ASSERT_TRUE(testing::writeBytes(backup, content));
             ASSERT_FALSE(db::markApplicationId(backup, 0).isError());
         }},
    };
    ASSERT_NO_FATAL_FAILURE(change());
    const QString before = state();
    const QString rows = everyRow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.write());
        EXPECT_EQ(restore(backup), u"ERROR"_s);
        EXPECT_TRUE(failure.contains(damaged)) << failure.toStdString();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(everyRow(), rows);
        EXPECT_EQ(besideTheSet(), QStringList());
    }
}

// A backup killed before its seal leaves the file it was writing; that file carries the backup's mark from its
// first write on, so a restore of it is refused as damage, never taken for an earlier version's backup.
TEST_P(SetBackupTest, AFileABackupKilledWasWritingIsDamage)
{
    const QString backup = path(u"set.bk"_s);
    wy::test::WorkPointStop stop;
    ASSERT_TRUE(stop.made());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        stop.stopAt("backup copied");
        _exit(store->backup(backup, {}).done() ? 0 : 1);
    }
    const bool copied = stop.waitForPoint();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(copied);
    const QString writing = backup + u".writing"_s;
    ASSERT_TRUE(QFileInfo::exists(writing));
    EXPECT_FALSE(QFileInfo::exists(backup));

    ASSERT_NO_FATAL_FAILURE(change());
    const QString before = state();
    const QString rows = everyRow();
    EXPECT_EQ(restore(writing), u"ERROR"_s);
    EXPECT_TRUE(failure.contains(u"文件“"_s + QDir::toNativeSeparators(writing) + u"”已损坏"_s))
        << failure.toStdString();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(everyRow(), rows);
}

// Two restores of one set released together (each held where the backup is read and checked, then let go at
// once, round after round): one runs, and while it holds the set the other is refused naming the restore under
// way, never as if a workstation were on the set.
TEST_P(SetBackupTest, OfTwoRestoresStartedTogetherOneRunsAndTheOtherNamesIt)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const SetPlace place = onServer() ? SetPlace::server(set.server()) : SetPlace::file(path(u"wy.ZQ"_s));
    const QString waiting = u"另一工作站正在恢复帐套数据库，请稍后再试。"_s;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<wy::test::WorkPointStop> stops[2] = {std::make_unique<wy::test::WorkPointStop>(),
                                                             std::make_unique<wy::test::WorkPointStop>()};
        pid_t children[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(stops[k]->made());
            children[k] = fork();
            ASSERT_GE(children[k], 0);
            if (children[k] == 0) {
                stops[1 - k].reset(); // the other's ends are the other's alone
                stops[k]->stopAtEach({"restore checked", "restore copied"});
                const SetRestore restored = restoreSet(place, backup, BackupMoment);
                (void)testing::writeBytes(path(u"said-%1-%2.txt"_s.arg(round).arg(k)), restored.error.toUtf8());
                _exit(restored.error.isEmpty() ? 0 : restored.error == waiting ? 1 : 2);
            }
        }
        // Both checked the backup; then both go on together.
        ASSERT_TRUE(stops[0]->waitForPoint());
        ASSERT_TRUE(stops[1]->waitForPoint());
        ASSERT_TRUE(stops[0]->goOn() && stops[1]->goOn());
        // The one that runs stops once its rows are copied; the other ends meanwhile.
        const bool copied[2] = {stops[0]->waitForPoint(), stops[1]->waitForPoint()};
        int status[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            if (!copied[k])
                waitpid(children[k], &status[k], 0);
        }
        for (int k = 0; k < 2; ++k) {
            if (copied[k]) {
                EXPECT_TRUE(stops[k]->goOn());
                waitpid(children[k], &status[k], 0);
            }
        }
        const auto said = [&](int k) {
            return QString::fromUtf8(testing::bytesOf(path(u"said-%1-%2.txt"_s.arg(round).arg(k))));
        };
        ASSERT_EQ(int(copied[0]) + int(copied[1]), 1) << said(0).toStdString() << " | " << said(1).toStdString();
        const int ran = copied[0] ? 0 : 1;
        EXPECT_TRUE(WIFEXITED(status[ran]) && WEXITSTATUS(status[ran]) == 0) << said(ran).toStdString();
        EXPECT_TRUE(WIFEXITED(status[1 - ran]) && WEXITSTATUS(status[1 - ran]) == 1) << said(1 - ran).toStdString();
    }
    if (onServer())
        replaced << besideTheSet();
}

// A backup's rows go through the set copy (copied_rows_test.cpp has its cases on both engines): a value the
// program would not write refuses the restore naming its table, row and column; the office's own table comes
// back whole.
class SetBackupRowsTest : public SetBackupTest {};

TEST_P(SetBackupRowsTest, ARowTheProgramWouldNotWriteRefusesTheRestoreNamingIt)
{
    const QString row = u"INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 缴纳期间, 实收大写, 单据编号, 实缴金额) "
                        "VALUES (202612, '%1', 'Y', 202612, '柒拾柒元整', %2, %3)"_s;
    const QString named = u"表“IC交费”的记录（FPeriod“202612”、用户编号“0002”）的字段"_s;
    const struct {
        const char* name;
        QStringList plant;
        QString says;
    } cases[] = {
        {"a text for money", {row.arg(u"0002"_s, u"0"_s, u"'abc'"_s)}, named + u"“实缴金额”不是数值"_s},
        {"bytes for money", {row.arg(u"0002"_s, u"0"_s, u"X'00FF'"_s)}, named + u"“实缴金额”是二进制数据"_s},
        {"a backup's form of money a file keeps as a number",
         {row.arg(u"0002"_s, u"0"_s, u"X'00000000000004D2'"_s)},
         named + u"“实缴金额”是二进制数据"_s},
        {"money past the Currency range",
         {row.arg(u"0002"_s, u"0"_s, u"922337203685478"_s)},
         named + u"“实缴金额”超出该字段类型的范围"_s},
        {"a negative bill number", {row.arg(u"0002"_s, u"-5"_s, u"1"_s)}, named + u"“单据编号”单据编号 -5 是负数"_s},
        {"one bill number on three householders",
         {row.arg(u"0001"_s, u"77"_s, u"1"_s), row.arg(u"0002"_s, u"77"_s, u"1"_s),
          row.arg(u"0003"_s, u"77"_s, u"1"_s)},
         u"单据编号 77 在缴纳期间 202612 已给了另一条记录"_s},
        {"a fee expression that does not translate",
         {u"INSERT INTO MM收费项目 (取费代码, 取费名称, 取值) VALUES ('08', '八', '1); DELETE FROM MM用户; --')"_s,
          u"ALTER TABLE IC交费 ADD COLUMN [08] CURRENCY REAL DEFAULT 0"_s},
         u"表“MM收费项目”的记录（取费代码“08”）的字段“取值”表达式不能翻译"_s},
    };
    const QString backup = path(u"set.bk"_s);
    const QString before = state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString planted = path(u"planted.ZQ"_s);
        QFile::remove(planted);
        ASSERT_TRUE(QFile::copy(path(u"wy.ZQ"_s), planted));
        {
            db::Connection native(db::nativeSqlite());
            ASSERT_FALSE(native.openFile(planted).isError());
            for (const QString& sql : c.plant)
                ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                    << sql.toStdString();
        }
        QFile::remove(backup);
        ASSERT_EQ(storeOf(planted)->backup(backup, {}).file, backup);
        EXPECT_EQ(restore(backup), u"ERROR"_s);
        const QString said = failure;
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(besideTheSet(), QStringList());
    }
}

// A table holding a cell the value copy writes otherwise than stored (money past its ten-thousandth) goes value by
// value, whatever the engine: it comes back as the program writes it.
TEST_P(SetBackupRowsTest, ATableWithACellTheProgramWritesOtherwiseComesBackAsItWritesIt)
{
    const QString planted = path(u"planted.ZQ"_s);
    ASSERT_TRUE(QFile::copy(path(u"wy.ZQ"_s), planted));
    {
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(native.openFile(planted).isError());
        ASSERT_FALSE(native
                         .execute(db::Sql::asWritten(
                             u"INSERT INTO IC交费 (FPeriod, 用户编号, 实缴金额) VALUES (202612, '0002', 1.23456)"_s,
                             db::Sql::Written::TestPlant{}))
                         .isError());
    }
    const QString backup = path(u"planted.bk"_s);
    ASSERT_EQ(storeOf(planted)->backup(backup, {}).file, backup);
    ASSERT_EQ(restore(backup), backup) << failure.toStdString();
    db::Connection connection;
    ASSERT_FALSE(set.open(connection).isError());
    EXPECT_EQ(wy::test::firstValue(connection, u"SELECT COUNT(*) FROM IC交费 WHERE 实缴金额 = 1.2346"_s), u"1"_s);
}

// The table comes from a file set's backup, then goes through the set's own backup and restore.
TEST_P(SetBackupRowsTest, TheOfficesOwnTableComesBackWhole)
{
    const QString planted = path(u"planted.ZQ"_s);
    ASSERT_TRUE(QFile::copy(path(u"wy.ZQ"_s), planted));
    {
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(native.openFile(planted).isError());
        for (const QString& sql :
             {u"CREATE TABLE 导入用户 (编号 TEXT(10) NOT NULL PRIMARY KEY, 姓名 TEXT(20))"_s,
              u"CREATE INDEX 导入用户_姓名 ON 导入用户 (姓名)"_s, u"INSERT INTO 导入用户 VALUES ('0001', '甲')"_s,
              u"ALTER TABLE MM区域 ADD COLUMN 旧区号 TEXT(8)"_s, u"UPDATE MM区域 SET 旧区号 = 'old-' || 区号"_s})
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    const QString fromFile = path(u"file.bk"_s);
    ASSERT_EQ(storeOf(planted)->backup(fromFile, {}).file, fromFile);
    const auto expectWhole = [&] {
        db::Connection connection;
        ASSERT_FALSE(set.open(connection).isError());
        EXPECT_EQ(wy::test::firstValue(connection, u"SELECT 编号 & 姓名 FROM 导入用户"_s), u"0001甲"_s);
        EXPECT_EQ(wy::test::firstValue(connection, u"SELECT COUNT(*) FROM MM区域 WHERE 旧区号 = 'old-' & 区号"_s),
                  u"2"_s);
        db::TableShape shape;
        ASSERT_FALSE(db::readTableShape(connection, u"导入用户"_s, shape).isError());
        EXPECT_EQ(shape.primaryKey, QStringList{u"编号"_s});
        ASSERT_EQ(shape.indexes.size(), 1);
        EXPECT_EQ(shape.indexes[0].name, u"导入用户_姓名"_s);
    };
    ASSERT_EQ(restore(fromFile), fromFile);
    ASSERT_NO_FATAL_FAILURE(expectWhole());
    const QString ofTheSet = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(ofTheSet, {}).file, ofTheSet);
    {
        db::Connection connection;
        ASSERT_FALSE(set.open(connection).isError());
        for (const QString& sql : {u"DELETE FROM 导入用户"_s, u"UPDATE MM区域 SET 旧区号 = NULL"_s})
            ASSERT_FALSE(connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    ASSERT_EQ(restore(ofTheSet), ofTheSet);
    expectWhole();
}

// A server set keeps the whole Currency range, and its backup keeps every amount exactly (a set file alone keeps
// them under 1E+11 either way): restored onto a server set, each comes back to the ten-thousandth, in the program's
// tables and the office's own; onto a file set, an amount beyond the file's range refuses the restore naming its
// table, row and column, and the set stays as it was.
TEST_P(SetBackupRowsTest, AServerSetsBackupKeepsEveryAmountExactly)
{
    // The server set backed up: the test's own on the server, else one beside the file set.
    wy::test::EngineAccountSet serverSet(db::test::TestEngine::Postgres);
    if (!onServer()) {
        ASSERT_NO_FATAL_FAILURE(serverSet.place(path(u"wy.ZQ"_s)));
    }
    const wy::test::EngineAccountSet& backedUp = onServer() ? set : serverSet;
    const QStringList amounts = {u"922337203685477.5807"_s, u"-922337203685477.5808"_s, u"100000000000"_s,
                                 u"-100000000000.0001"_s,   u"99999999999.9999"_s,      u"-0.0001"_s,
                                 u"123456789012345.6789"_s};
    ASSERT_FALSE(backedUp
                     .runTemplateForm({u"CREATE TABLE 导入用户 (编号 TEXT(10) NOT NULL PRIMARY KEY, 金额 CURRENCY "
                                       "REAL, 姓名 TEXT(20))"_s})
                     .isError());
    const auto amountsOn = [](db::Connection& connection) {
        QStringList read;
        db::ForwardReader rows;
        EXPECT_FALSE(rows.open(u"SELECT 金额 FROM 导入用户 ORDER BY 编号", connection).isError());
        while (rows.next())
            read << rows.value(0).asCurrency().toString(4);
        return read;
    };
    // Written in the server's own SQL, as a copy writes them (a Jet file's 导入用户 by wuye --copy-set, say).
    QStringList expected;
    {
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(backedUp.open(native).isError());
        for (int i = 0; i < amounts.size(); ++i) {
            const QString sql =
                u"INSERT INTO \"导入用户\" (\"编号\", \"金额\", \"姓名\") VALUES ('%1', %2, '甲')"_s.arg(
                    QString::number(i + 1).rightJustified(4, u'0'), amounts[i]);
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
            expected << text::Currency::parse(amounts[i])->toString(4);
        }
        ASSERT_FALSE(native
                         .execute(u"INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\", \"FFlag\", \"缴纳期间\", "
                                  "\"实收大写\", \"单据编号\", \"实缴金额\") "
                                  "VALUES (202612, '0009', 'Y', 202612, '', 1, -922337203685477.5807)")
                         .isError());
    }
    {
        db::Connection connection;
        ASSERT_FALSE(backedUp.open(connection).isError());
        ASSERT_EQ(amountsOn(connection), expected);
    }
    const QString backup = path(u"big.bk"_s);
    ASSERT_EQ(storeOf(backedUp.server())->backup(backup, {}).file, backup);
    if (!onServer()) {
        const QString rows = everyRow();
        EXPECT_EQ(restore(backup), u"ERROR"_s);
        EXPECT_TRUE(
            failure.contains(u"表“IC交费”的记录（FPeriod“202612”、用户编号“0009”）的字段“实缴金额”超出帐套文件能精确"
                             "保存的金额范围（绝对值小于 1000 亿）"_s))
            << failure.toStdString();
        EXPECT_EQ(everyRow(), rows);
        EXPECT_EQ(besideTheSet(), QStringList());
        return;
    }
    {
        db::Connection connection;
        ASSERT_FALSE(set.open(connection).isError());
        for (const QString& sql : {u"DELETE FROM 导入用户"_s, u"DELETE FROM IC交费"_s})
            ASSERT_FALSE(connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    ASSERT_EQ(restore(backup), backup) << failure.toStdString();
    EXPECT_TRUE(verified);
    db::Connection connection;
    ASSERT_FALSE(set.open(connection).isError());
    EXPECT_EQ(amountsOn(connection), expected);
    EXPECT_EQ(
        wy::test::firstValue(connection, u"SELECT Format(实缴金额, '0.0000') FROM IC交费 WHERE 用户编号 = '0009'"_s),
        u"-922337203685477.5807"_s);
}

class FileRestoreTest : public SetBackupTest {};

// A table copied engine-side into the set's new file is read back and tallied as its source was: a cell changed on
// the program's own connection between the copy and that check refuses the restore naming the table, the new pages
// already in the set's file taken back, the set as it was byte for byte and nothing left beside it; the same restore
// untouched goes through.
TEST_P(FileRestoreTest, ACellChangedBetweenTheCopyAndItsCheckRefusesTheRestore)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    ASSERT_NO_FATAL_FAILURE(change());
    const QString rows = everyRow();
    const QString changed = state();
    bool meddled = false;
    bool pagesIn = false;
    {
        // The new set is built under a name of its own until it is whole (schema/new_file.h).
        const db::test::LastOpenedFile working(u"_恢复中_20261214093005.ZQ.part"_s);
        services::setWorkPointHook([&](const char* point) {
            if (std::string_view(point) == "copy written")
                meddled = working.run(u"UPDATE MM区域 SET 名称 = '北区' WHERE 区号 = '01'"_s);
            else if (std::string_view(point) == "restore taking place")
                pagesIn = everyRow() != rows;
        });
        EXPECT_EQ(restore(backup), u"ERROR"_s);
        services::setWorkPointHook({});
    }
    ASSERT_TRUE(meddled);
    EXPECT_TRUE(pagesIn);
    EXPECT_TRUE(failure.contains(u"核对失败：表“MM区域”源 2 行"_s)) << failure.toStdString();
    EXPECT_EQ(everyRow(), rows);
    EXPECT_EQ(besideTheSet(), QStringList());

    ASSERT_EQ(restore(backup), backup) << failure.toStdString();
    EXPECT_NE(state(), changed);
}

// A file set's restore killed once the new set's pages are in the set's file under its journal, before the commit:
// the next open takes the set back to what it was, byte for byte, and the next restore removes what the one killed
// left and takes the names a first restore takes.
TEST_P(FileRestoreTest, ARestoreKilledWhileThePagesGoInLeavesTheSetAsItWas)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QString backedUp = state();
    ASSERT_NO_FATAL_FAILURE(change());
    const QString changed = state();
    const QString rows = everyRow();

    wy::test::WorkPointStop stop;
    ASSERT_TRUE(stop.made());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        stop.stopAt("restore taking place");
        _exit(restoreSet(SetPlace::file(path(u"wy.ZQ"_s)), backup, BackupMoment).error.isEmpty() ? 0 : 1);
    }
    const bool written = stop.waitForPoint();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(written);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_NE(everyRow(), rows) << "the new pages are in the set's file";
    EXPECT_TRUE(QFileInfo::exists(path(u"wy.ZQ-journal"_s)));
    EXPECT_EQ(besideTheSet().filter(u"_恢复中_20261214093005"_s), besideTheSet()) << "nothing set aside yet";

    EXPECT_EQ(state(), changed);
    EXPECT_EQ(everyRow(), rows);
    EXPECT_FALSE(QFileInfo::exists(path(u"wy.ZQ-journal"_s)));
    const SetRestore restored = restoreSet(SetPlace::file(path(u"wy.ZQ"_s)), backup, BackupMoment);
    ASSERT_EQ(restored.error, QString());
    EXPECT_TRUE(restored.replaced.endsWith(u"_恢复前_20261214093005.bk"_s)) << restored.replaced.toStdString();
    EXPECT_EQ(state(), backedUp);
    EXPECT_EQ(besideTheSet().size(), 1) << besideTheSet().join(u' ').toStdString();
}

// A restore killed while it has the template made aside to compare the backup with leaves that template in a folder
// of the restore's own, which the next restore removes as it removes what a killed restore left.
TEST_P(FileRestoreTest, ARestoreKilledWithItsTemplateMadeAsideLeavesNothingTheNextKeeps)
{
    // A temporary folder of its own: a restore of another test running beside this one removes what a killed
    // restore left in the shared one, this test's template among it.
    const QTemporaryDir ownTemp;
    ASSERT_TRUE(ownTemp.isValid());
    const QByteArray sharedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(ownTemp.path()));
    const auto sharedTempBack = qScopeGuard([&sharedTemp] {
        if (sharedTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", sharedTemp);
    });
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const auto templatesAside = [] {
        QStringList folders;
        for (const QFileInfo& folder : QDir(QDir::tempPath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(folder.filePath() + u"/template.ZQ"_s))
                folders << folder.filePath();
        return folders;
    };
    const QStringList before = templatesAside();
    wy::test::WorkPointStop stop;
    ASSERT_TRUE(stop.made());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        stop.stopAt("template made aside");
        _exit(restoreSet(SetPlace::file(path(u"wy.ZQ"_s)), backup, BackupMoment).error.isEmpty() ? 0 : 1);
    }
    const bool made = stop.waitForPoint();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(made);
    QStringList left;
    for (const QString& folder : templatesAside())
        if (!before.contains(folder))
            left << folder;
    ASSERT_FALSE(left.isEmpty()) << "the killed restore left its template";

    ASSERT_EQ(restore(backup), backup) << failure.toStdString();
    for (const QString& folder : left)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

// The engine moves a backup's table into a file set's as its records stand, judging no CHECK nor NOT NULL of the
// rows it moves: a row breaking any the template declares (planted past the engine's own checks, the backup's
// declarations as the template's) refuses the restore naming its table, the set as it was and nothing beside it.
TEST_P(FileRestoreTest, ARowBreakingACheckOrNotNullOfTheTemplateRefusesTheRestore)
{
    const QString backup = path(u"set.bk"_s);
    const QString ignoringChecks = u"PRAGMA ignore_check_constraints = ON"_s;
    // A column's NOT NULL taken away for a moment, through the schema's own table, then given back.
    const auto nullIn = [](const QString& table, const QString& declared, const QString& column) {
        const QString without = declared;
        QString with = declared;
        with.replace(u" NOT NULL"_s, QString());
        return QStringList{
            u"PRAGMA writable_schema = ON"_s,
            u"UPDATE sqlite_schema SET sql = replace(sql, '%1', '%2') WHERE name = '%3'"_s.arg(without, with, table),
            u"PRAGMA schema_version = 7001"_s,
            u"UPDATE %1 SET %2 = NULL"_s.arg(table, column),
            u"UPDATE sqlite_schema SET sql = replace(sql, '%1', '%2') WHERE name = '%3'"_s.arg(with, without, table),
            u"PRAGMA schema_version = 7002"_s};
    };
    const struct {
        const char* name;
        QStringList statements;
        QString says; // the table named, or the row
    } cases[] = {
        {"a second row where one alone may be (FID = 1)",
         {ignoringChecks, u"UPDATE MM单据编号 SET FID = 2"_s},
         u"MM单据编号"_s},
        {"a clerk named as the administrator in full-width letters (a CHECK over a text's functions)",
         {ignoringChecks, u"INSERT INTO MMEmployee (FFlag, FNo, FName) VALUES ('N', '0001', '\u200bＡＤＭＩＮ ')"_s},
         u"MMEmployee"_s},
        {"a yes or no of 1 (IN)", {ignoringChecks, u"UPDATE MMAisSet SET FClosingFlag = 1"_s}, u"MMAisSet"_s},
        {"a date of another form (GLOB)",
         {ignoringChecks, u"UPDATE MMAisSet SET FCurrBeginDate = '2026/12/01'"_s},
         u"MMAisSet"_s},
        {"NULL where NOT NULL", nullIn(u"MM单据编号"_s, u"FBillLastNo LONG NOT NULL"_s, u"FBillLastNo"_s),
         u"表“MM单据编号”的记录（FID“1”）的字段“FBillLastNo”为空（Null）"_s},
    };
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QByteArray whole = testing::bytesOf(backup);
    // The backup as it stands goes through.
    ASSERT_EQ(restore(backup), backup) << failure.toStdString();
    expectEachForgeryRefused(backup, whole, cases, [](const auto& c) { return c.says; });
}

// The set a file's restore replaces is set aside as it stood while the new file was filled; a commit another
// workstation made to the set meanwhile is in what is set aside, whenever it came.
TEST_P(FileRestoreTest, ASetWrittenWhileTheRestoreFillsItsPlaceIsSetAsideAsItWasLast)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QString backedUp = state();
    bool written = false;
    services::setWorkPointHook([&](const char* point) {
        if (std::string_view(point) != "copy written")
            return;
        db::Connection other;
        written = !set.open(other).isError()
            && !other
                    .execute(
                        db::Sql::asWritten(u"DELETE FROM MM区域 WHERE 区号 = '02'"_s, db::Sql::Written::TestPlant{}))
                    .isError();
    });
    ASSERT_EQ(restore(backup), backup) << failure.toStdString();
    services::setWorkPointHook({});
    ASSERT_TRUE(written);
    EXPECT_EQ(state(), backedUp);
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(stateOf(replaced[0]), u"1 | 202612"_s);
}

class ServerBackupTest : public SetBackupTest {};

// A server set's backup is read back beside its seal and packing: a cell changed in the copy before that leaves
// no backup, names the table, and the backup made earlier under that name stays as it was.
TEST_P(ServerBackupTest, ACellChangedBeforeTheCopyIsReadBackLeavesNoBackup)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup, {}).file, backup);
    const QByteArray earlier = testing::bytesOf(backup);
    bool meddled = false;
    services::setWorkPointHook([&](const char* point) {
        if (std::string_view(point) != "backup copied")
            return;
        db::Connection copy;
        meddled = !copy.openFile(backup + u".writing"_s).isError()
            && !copy.execute(u"UPDATE MM区域 SET 名称 = '北区' WHERE 区号 = '01'").isError();
    });
    const CopyOutcome outcome = store->backup(backup, {.replaceFile = true});
    services::setWorkPointHook({});
    ASSERT_TRUE(meddled);
    EXPECT_FALSE(outcome.done());
    EXPECT_TRUE(outcome.text.contains(u"核对失败：表“MM区域”"_s)) << outcome.text.toStdString();
    EXPECT_EQ(testing::bytesOf(backup), earlier);
    EXPECT_FALSE(QFileInfo::exists(backup + u".writing"_s));
    EXPECT_FALSE(QFileInfo::exists(backup + u".packing"_s));
}

// The read back asks the stop as it reads: asked there alone (the sealing and packing on the caller's thread never
// told), it stops and no backup is made.
TEST_P(ServerBackupTest, TheReadBackStopsWhenAsked)
{
    const QString backup = path(u"set.bk"_s);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> copied = false;
    std::atomic<bool> askedApart = false;
    services::setWorkPointHook([&](const char* point) {
        if (std::string_view(point) == "backup copied")
            copied = true;
    });
    const CopyOutcome outcome = store->backup(backup, {}, [&] {
        const bool apart = copied && std::this_thread::get_id() != caller;
        if (apart)
            askedApart = true;
        return apart;
    });
    services::setWorkPointHook({});
    EXPECT_TRUE(askedApart);
    EXPECT_FALSE(outcome.done());
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_FALSE(QFileInfo::exists(backup + u".writing"_s));
    EXPECT_FALSE(QFileInfo::exists(backup + u".packing"_s));
}

INSTANTIATE_TEST_SUITE_P(File, FileRestoreTest, ::testing::Values(db::test::TestEngine::Sqlite),
                         [](const auto& info) { return db::test::engineName(info.param); });

INSTANTIATE_TEST_SUITE_P(Server, ServerBackupTest, ::testing::Values(db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

INSTANTIATE_TEST_SUITE_P(Engines, SetBackupRowsTest,
                         ::testing::Values(db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

INSTANTIATE_TEST_SUITE_P(Engines, SetBackupTest,
                         ::testing::Values(db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

} // namespace
} // namespace wy::accountsets
