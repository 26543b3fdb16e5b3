// The database tool's backup and restore of an account set, on a file and on
// a server alike (the set's store): a backup restores to the set as it was,
// keeping the set it replaces each time; a restore refused (another
// workstation on the set, a file missing, no backup, cut short, or another
// database's) changes nothing and keeps nothing. The file's questions
// are in account_set_copy_test.cpp, the server's archive and its restore
// killed midway in server_set_store_test.cpp.
#include "accountsets/set_store.h"
#include "db_tool_fixture.h"
#include "file_bytes.h"
#include "platform/db/connection_string.h"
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
        QString copy;
        const QString result = store->restore(backup, copy);
        kept << copy;
        return result;
    }

    wy::test::EngineAccountSet set{GetParam()};
    std::unique_ptr<SetStore> store;
    QStringList kept; // sets the restores put aside
};

// Two restores within one second keep each set they replace, under names of their own.
TEST_P(SetBackupTest, BackupRestoresTheSetAsItWasKeepingEachSetItReplaces)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_EQ(store->backup(backup), backup);
    const QString backedUp = state();
    ASSERT_NO_FATAL_FAILURE(change());
    const QString changed = state();
    ASSERT_NE(changed, backedUp);

    ASSERT_EQ(restore(backup), backup);
    EXPECT_EQ(state(), backedUp);
    ASSERT_EQ(restore(backup), backup);
    EXPECT_EQ(state(), backedUp);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept[0].contains(u"_恢复前_20261214093005"_s)) << kept[0].toStdString();
    EXPECT_TRUE(kept[1].contains(u"_恢复前_20261214093005_2"_s)) << kept[1].toStdString();
    EXPECT_EQ(stateOf(kept[0]), changed);
    EXPECT_EQ(stateOf(kept[1]), backedUp);
    EXPECT_EQ(besideTheSet().size(), 2) << besideTheSet().join(u' ').toStdString();
    EXPECT_TRUE(dialogs.messages().size() == (onServer() ? 0u : 2u)) << "only a file asks before it is replaced";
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
    const struct {
        const char* name;
        std::function<void()> prepare;
        bool otherWorkstation;
    } cases[] = {
        {"another workstation on the set", [&] { writeBackup(whole); }, true},
        {"no such file", [&] { QFile::remove(backup); }, false},
        {"not a backup", [&] { writeBackup("a note of the office's own\n"); }, false},
        {"cut short", [&] { writeBackup(whole.left(whole.size() * 2 / 3)); }, false},
        {"another database's backup", foreignBackup, false},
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
        other.close();
        const QString said = dialogs.messages().back().text;
        EXPECT_TRUE(said.startsWith(u"恢复数据库失败！\r\n"_s)) << said.toStdString();
        if (c.otherWorkstation) {
            EXPECT_EQ(said, InUse);
        }
        EXPECT_EQ(kept.back(), QString());
        EXPECT_EQ(state(), before);
        EXPECT_EQ(besideTheSet(), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SetBackupTest,
                         ::testing::Values(db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

} // namespace
} // namespace wy::accountsets
