// The database tool's backup and restore of an account set, on a file and on
// a server alike (the set's store): a backup restores to the set as it was,
// keeping the set it replaces each time; a restore refused (another
// workstation on the set, a file missing, no backup, cut short, another
// database's, a byte changed anywhere, objects the program does not make)
// changes nothing and keeps nothing. The file's questions
// are in account_set_copy_test.cpp, the server's archive and its restore
// killed midway in server_set_store_test.cpp.
#include "accountsets/set_store.h"
#include "db_tool_fixture.h"
#include "file_bytes.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/server_databases.h"
#include "platform/text/clock.h"
#include "support/engine_account_set.h"
#include "support/first_value.h"
#include "support/qstring_printer.h"

#include <QFile>

#include <functional>
#include <optional>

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
        for (const QString& copy : kept) {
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
    // Of a set a restore kept: a file, or a database of the server.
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
            ASSERT_FALSE(connection.execute(sql).isError()) << sql.toStdString();
    }
    // A file is replaced only once the operator says so; a server's set goes aside unasked. A refusal
    // is a message box.
    QString restore(const QString& backup, bool refused = false)
    {
        if (!onServer())
            dialogs.answerMessage(ui::vbYes);
        if (refused)
            dialogs.answerMessage(ui::vbOK);
        RestoreNotes notes;
        const QString result = store->restore(backup, notes);
        kept << notes.kept;
        verified = notes.verified;
        return result;
    }
    // Statements in the set's engine's own SQL.
    void runNative(const QStringList& statements) const
    {
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(set.open(native).isError());
        for (const QString& sql : statements)
            ASSERT_FALSE(native.execute(sql).isError()) << sql.toStdString();
    }

    wy::test::EngineAccountSet set{GetParam()};
    std::unique_ptr<SetStore> store;
    QStringList kept;      // sets the restores put aside
    bool verified = false; // the last restore's backup by its seal
};

// Two restores within one second keep each set they replace, under names of
// their own. An object of the program's own name in the backup, with a body
// of the backup's own, is made again as the program makes it, never taken. A
// backup without its seal (an earlier version's) is restored, unverified.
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
    ASSERT_EQ(store->backup(backup), backup);
    const QString backedUp = state();
    ASSERT_NO_FATAL_FAILURE(change());
    const QString changed = state();
    ASSERT_NE(changed, backedUp);

    ASSERT_EQ(restore(backup), backup);
    EXPECT_TRUE(verified);
    EXPECT_EQ(state(), backedUp);
    ASSERT_NO_FATAL_FAILURE(
        runNative({u"INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\") VALUES (202612, '0001')"_s}));
    EXPECT_EQ(state(), backedUp) << "the backup's own trigger ran";
    const QByteArray sealed = testing::bytesOf(backup);
    ASSERT_TRUE(testing::writeBytes(backup, sealed.left(sealed.size() - 48)));
    ASSERT_EQ(restore(backup), backup);
    EXPECT_FALSE(verified);
    EXPECT_EQ(state(), backedUp);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept[0].contains(u"_恢复前_20261214093005"_s)) << kept[0].toStdString();
    EXPECT_TRUE(kept[1].contains(u"_恢复前_20261214093005_2"_s)) << kept[1].toStdString();
    EXPECT_EQ(stateOf(kept[0]), changed);
    EXPECT_EQ(stateOf(kept[1]), backedUp);
    EXPECT_EQ(besideTheSet().size(), 2) << besideTheSet().join(u' ').toStdString();
    EXPECT_TRUE(dialogs.messages().size() == (onServer() ? 0u : 2u)) << "only a file asks before it is replaced";
}

// A backup carrying objects the program does not make (planted in the set
// before the backup, as anyone handing the office a file could) refuses the
// restore naming each: nothing of them runs, the set stays as it was.
TEST_P(SetBackupTest, ABackupCarryingObjectsOfItsOwnIsRefusedNamingThem)
{
    const QString wipe = u"DELETE FROM \"MM区域\""_s;
    const QStringList file = {u"CREATE TRIGGER 清空 AFTER UPDATE ON IC交费 BEGIN "_s + wipe + u"; END"_s,
                              u"CREATE VIEW 看 AS SELECT * FROM MM区域"_s, u"CREATE INDEX 区名 ON MM区域 (名称)"_s};
    const QStringList server = {
        u"CREATE TRIGGER 清空 AFTER UPDATE ON \"IC交费\" EXECUTE FUNCTION \"IC交费_盖戳\"()"_s,
        u"CREATE VIEW 看 AS SELECT * FROM \"MM区域\""_s,
        u"CREATE INDEX 区名 ON \"MM区域\" (名称)"_s,
        u"CREATE FUNCTION 事件() RETURNS event_trigger LANGUAGE plpgsql AS $$BEGIN "_s + wipe + u"; END$$"_s,
        u"CREATE EVENT TRIGGER 每次 ON ddl_command_end EXECUTE FUNCTION 事件()"_s,
        u"CREATE EXTENSION citext"_s,
    };
    ASSERT_NO_FATAL_FAILURE(runNative(onServer() ? server : file));
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup), backup);
    if (onServer()) // the event trigger would run at the next statement of any kind
        ASSERT_NO_FATAL_FAILURE(runNative({u"DROP EVENT TRIGGER 每次"_s}));
    const QString before = state();
    ASSERT_NO_FATAL_FAILURE(change());
    const QString changed = state();
    ASSERT_NE(changed, before);

    EXPECT_EQ(restore(backup, true), u"ERROR"_s);
    const QString said = dialogs.messages().back().text;
    EXPECT_TRUE(said.contains(u"本程序不会建立"_s)) << said.toStdString();
    const QStringList named = onServer() ? QStringList{u"触发器“清空”"_s, u"视图“看”"_s,         u"索引“区名”"_s,
                                                       u"函数“事件()”"_s, u"事件触发器“每次”"_s, u"扩展“citext”"_s}
                                         : QStringList{u"触发器“清空”"_s, u"视图“看”"_s, u"索引“区名”"_s};
    for (const QString& object : named)
        EXPECT_TRUE(said.contains(object)) << object.toStdString() << " in " << said.toStdString();
    EXPECT_EQ(state(), changed);
    EXPECT_EQ(besideTheSet(), QStringList());
}

// Each case writes the backup file and may hold a connection of its own on the set.
TEST_P(SetBackupTest, RefusedRestoresChangeNothing)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup), backup);
    const QByteArray whole = testing::bytesOf(backup);
    ASSERT_FALSE(whole.isEmpty());
    const auto writeBackup = [&](const QByteArray& bytes) { ASSERT_TRUE(testing::writeBytes(backup, bytes)); };
    // The backup of a database that is no account set, made by its own store.
    std::optional<wy::test::PgTestDatabase> foreignDatabase;
    const auto foreignBackup = [&] {
        QString foreign = path(u"other.ZQ"_s);
        if (onServer()) {
            foreign = foreignDatabase.emplace().connectionString();
        } else {
            ASSERT_FALSE(db::Connection::createFile(foreign).isError());
            db::Connection native(db::nativeSqlite());
            ASSERT_FALSE(native.openFile(foreign).isError());
            ASSERT_FALSE(native.execute(u"CREATE TABLE note (n TEXT)"_s).isError());
        }
        QFile::remove(backup);
        ASSERT_EQ(storeOf(foreign)->backup(backup), backup);
    };
    // Every backup is sealed with the digest of its bytes: one byte changed anywhere is named as damage.
    const auto changeByteAt = [&](qsizetype at) {
        return [&, at] {
            QByteArray bytes = whole;
            bytes[at] = char(bytes[at] ^ 0x01);
            writeBackup(bytes);
        };
    };
    const QString damaged = u"文件“"_s + QDir::toNativeSeparators(backup) + u"”已损坏"_s;
    const struct {
        const char* name;
        std::function<void()> prepare;
        bool otherWorkstation;
        QString says; // what the refusal says besides, where it matters
    } cases[] = {
        {"another workstation on the set", [&] { writeBackup(whole); }, true, InUse},
        {"no such file", [&] { QFile::remove(backup); }, false, {}},
        {"not a backup", [&] { writeBackup("a note of the office's own\n"); }, false, {}},
        {"cut short", [&] { writeBackup(whole.left(whole.size() * 2 / 3)); }, false, {}},
        {"another database's backup", foreignBackup, false, {}},
        {"its first byte changed", changeByteAt(0), false, damaged},
        {"a byte in its middle changed", changeByteAt(whole.size() / 2), false, damaged},
        {"a byte of its digest changed", changeByteAt(whole.size() - 40), false, damaged},
        {"a byte of its seal's mark changed", changeByteAt(whole.size() - 1), false, damaged},
    };
    ASSERT_NO_FATAL_FAILURE(change());
    const QString before = state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        // Another workstation in the middle of reading the set.
        db::Connection other(db::nativeSqlite());
        if (c.otherWorkstation) {
            ASSERT_FALSE(set.open(other).isError());
            ASSERT_FALSE(other.execute(u"BEGIN"_s).isError());
            ASSERT_NE(wy::test::firstValue(other, u"SELECT COUNT(*) FROM \"MM区域\""_s), QString());
        }
        EXPECT_EQ(restore(backup, true), u"ERROR"_s);
        EXPECT_FALSE(other.close().isError());
        const QString said = dialogs.messages().back().text;
        EXPECT_TRUE(said.startsWith(u"恢复数据库失败！\r\n"_s) && said.contains(c.says)) << said.toStdString();
        EXPECT_EQ(kept.back(), QString());
        EXPECT_EQ(state(), before);
        EXPECT_EQ(besideTheSet(), QStringList());
    }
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
                ASSERT_FALSE(native.execute(sql).isError()) << sql.toStdString();
        }
        QFile::remove(backup);
        ASSERT_EQ(storeOf(planted)->backup(backup), backup);
        EXPECT_EQ(restore(backup, true), u"ERROR"_s);
        const QString said = dialogs.messages().back().text;
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(besideTheSet(), QStringList());
    }
}

TEST_P(SetBackupRowsTest, TheOfficesOwnTableComesBackWhole)
{
    ASSERT_NO_FATAL_FAILURE(
        runNative({u"CREATE TABLE 导入用户 (编号 TEXT(10) NOT NULL PRIMARY KEY, 姓名 TEXT(20))"_s,
                   u"CREATE INDEX 导入用户_姓名 ON 导入用户 (姓名)"_s, u"INSERT INTO 导入用户 VALUES ('0001', '甲')"_s,
                   u"ALTER TABLE MM区域 ADD COLUMN 旧区号 TEXT(8)"_s, u"UPDATE MM区域 SET 旧区号 = 'old-' || 区号"_s}));
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup), backup);
    ASSERT_NO_FATAL_FAILURE(runNative({u"DELETE FROM 导入用户"_s, u"UPDATE MM区域 SET 旧区号 = NULL"_s}));
    ASSERT_EQ(restore(backup), backup);
    db::Connection connection;
    ASSERT_FALSE(set.open(connection).isError());
    EXPECT_EQ(wy::test::firstValue(connection, u"SELECT 编号 & 姓名 FROM 导入用户"_s), u"0001甲"_s);
    EXPECT_EQ(wy::test::firstValue(connection, u"SELECT COUNT(*) FROM MM区域 WHERE 旧区号 = 'old-' & 区号"_s), u"2"_s);
    db::TableShape shape;
    ASSERT_FALSE(db::readTableShape(connection, u"导入用户"_s, shape).isError());
    EXPECT_EQ(shape.primaryKey, QStringList{u"编号"_s});
    ASSERT_EQ(shape.indexes.size(), 1);
    EXPECT_EQ(shape.indexes[0].name, u"导入用户_姓名"_s);
}

// A server's restore reads its archive's rows until its backups are account-set files.
INSTANTIATE_TEST_SUITE_P(File, SetBackupRowsTest, ::testing::Values(db::test::TestEngine::Sqlite),
                         [](const auto& info) { return db::test::engineName(info.param); });

INSTANTIATE_TEST_SUITE_P(Engines, SetBackupTest,
                         ::testing::Values(db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

} // namespace
} // namespace wy::accountsets
