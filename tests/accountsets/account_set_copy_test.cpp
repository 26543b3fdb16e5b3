#include "accountsets/account_set_copy.h"

#include "db_tool_fixture.h"
#include "file_bytes.h"
#include "platform/db/database_store.h"
#include "platform/text/clock.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using testing::bytesOf;

const QString Marker = u"SELECT FAisNo FROM MMAisSet"_s;
const QString LedgerSum = u"SELECT sum(n) FROM ledger"_s;

class AccountSetCopy : public testing::DbToolTest {
protected:
    void SetUp() override
    {
        DbToolTest::SetUp();
        makeAccountSet(u"wy.ZQ"_s, 1);
        text::Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(19, 30, 5)));
    }
    void TearDown() override
    {
        text::Clock::reset();
        DbToolTest::TearDown();
    }
    // The outcome's failure, for a copy that should fail.
    static QString failureOf(const CopyOutcome& outcome)
    {
        EXPECT_TRUE(outcome.failed()) << outcome.text.toStdString();
        return outcome.text;
    }
    QString live() const { return path(u"wy.ZQ"_s); }
};

TEST(BackupFileName, ExtensionBecomesLowerCaseBk)
{
    const std::pair<QString, QString> cases[] = {
        {u"/b/20060101.BK"_s, u"/b/20060101.bk"_s},
        {u"x"_s, u"x.bk"_s},
        {u"/a.b/x"_s, u"/a.b/x.bk"_s},
        {u"/b/x.tar.gz"_s, u"/b/x.tar.bk"_s},
    };
    for (const auto& [box, file] : cases)
        EXPECT_EQ(backupFileName(box), file);
}

TEST_F(AccountSetCopy, BackupRefusals)
{
    const struct {
        const char* name;
        QString dbFile;
        QString backupFile;
        QString says;
    } cases[] = {
        {"no set", path(u"none.ZQ"_s), path(u"a.bk"_s), u"指定备份数据库文件不存在！"_s},
        {"a folder", live(), programFolder.path(), u"未指定目标备份数据库文件名，请指定一文件名。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(BackupAccessDb(c.dbFile, c.backupFile, {.replaceFile = true, .makeFolder = true})), c.says);
    }
}

// Each question comes back before anything is written; the answer lets the
// backup go on.
TEST_F(AccountSetCopy, BackupEndsWithEachQuestionUntilItIsAnswered)
{
    const QString existing = path(u"old.bk"_s);
    QFile(existing).open(QIODevice::WriteOnly);
    const CopyOutcome replace = BackupAccessDb(live(), existing, {});
    EXPECT_EQ(replace.question, CopyQuestion::ReplaceFile);
    EXPECT_EQ(replace.text, u"文件“"_s + existing + u"”已经存在，是否覆盖？"_s);
    EXPECT_EQ(replace.questionTitle, u"提示"_s);
    EXPECT_EQ(QFileInfo(existing).size(), 0);
    EXPECT_EQ(BackupAccessDb(live(), existing, {.replaceFile = true}).file, existing);
    EXPECT_EQ(valueInBackup(u"old.bk"_s, Marker), u"1"_s);

    const QString inNewFolder = path(u"new/a.bk"_s);
    const CopyOutcome folder = BackupAccessDb(live(), inNewFolder, {.replaceFile = true});
    EXPECT_EQ(folder.question, CopyQuestion::MakeFolder);
    EXPECT_EQ(folder.text, u"备份数据库文件存放路径不存在，是否建立？"_s);
    EXPECT_EQ(folder.questionTitle, u"询问"_s);
    EXPECT_FALSE(QDir(path(u"new"_s)).exists());
    CopyAnswers answers;
    answers.agree(folder.question);
    EXPECT_EQ(BackupAccessDb(live(), inNewFolder, answers).file, inNewFolder);
    EXPECT_EQ(valueInBackup(u"new/a.bk"_s, Marker), u"1"_s);

    // One level of folder is made, never more.
    EXPECT_TRUE(failureOf(BackupAccessDb(live(), path(u"x/y/a.bk"_s), answers)).startsWith(u"建立文件夹失败！\r\n"_s));
    EXPECT_FALSE(QDir(path(u"x"_s)).exists());
}

// A backup taken as another workstation's turn of writes begins is one
// snapshot: the ledger's rows sum to 1000 at every commit, and so they do in
// the backup and in the file restored from it.
TEST_F(AccountSetCopy, BackupWhileAnotherProcessWritesRestoresToAConsistentSnapshot)
{
    const auto writer = startWorker("transfer", u"wy.ZQ"_s, wy::test::MovesATurn);
    const QString backup = path(u"snap.bk"_s);
    wy::test::giveTurn(*writer);
    ASSERT_EQ(BackupAccessDb(live(), backup, {}).file, backup);
    wy::test::giveTurn(*writer);
    const QString unpacked = testing::unpackedBeside(backup);
    EXPECT_TRUE(wy::test::ledgerMovesAwayFrom(live(), unpacked)) << "the writer made no commit after the backup";
    wy::test::expectDbWorkerFinished(*writer);

    // The backup unpacks to the database it is, its seal after it.
    EXPECT_FALSE(db::databaseStoreAt(unpacked)->checkIntegrity().isError());
    EXPECT_EQ(valueIn(u"snap.bk.unpacked"_s, LedgerSum), u"1000"_s);
}

// A file is replaced only once the operator says so; a write-protected
// backup restores as well. (What a restore keeps and refuses, on a file as on
// a server: set_backup_test.cpp.)
TEST_F(AccountSetCopy, RestoreAsksBeforeReplacingTheFileAndReadsAWriteProtectedBackup)
{
    makeAccountSet(u"other.ZQ"_s, 2, false);
    const QString backup = path(u"two.bk"_s);
    ASSERT_EQ(BackupAccessDb(path(u"other.ZQ"_s), backup, {}).file, backup);
    ASSERT_TRUE(QFile::setPermissions(backup, QFileDevice::ReadOwner));

    const CopyOutcome asked = RestoreAccessDb(live(), backup, {});
    EXPECT_EQ(asked.question, CopyQuestion::ReplaceFile);
    EXPECT_EQ(asked.text, u"文件“"_s + live() + u"”已经存在，是否覆盖？"_s);
    EXPECT_EQ(valueIn(u"wy.ZQ"_s, Marker), u"1"_s);

    const CopyOutcome restored = RestoreAccessDb(live(), backup, {.replaceFile = true});
    ASSERT_EQ(restored.file, backup);
    EXPECT_EQ(restored.notes.replaced, path(u"wy_恢复前_20261212193005.bk"_s));
    EXPECT_TRUE(restored.notes.verified);
    EXPECT_EQ(valueIn(u"wy.ZQ"_s, Marker), u"2"_s);
    EXPECT_EQ(valueIn(u"wy_恢复前_20261212193005.bk"_s, Marker), u"1"_s);
    EXPECT_FALSE(QFile::exists(live() + u"-journal"_s));
}

// A backup whose current period no write of the set could match (every
// write expects the period it shows) is no account set to restore.
TEST_F(AccountSetCopy, RestoreOfABackupWithABrokenCurrentPeriodChangesNothing)
{
    const QString started = u"UPDATE MMAisSet SET FInitFlag=-1, FCurrYear=2026, FPeriodsPerYear=12, "_s;
    const struct {
        const char* name;
        QString damage;
    } cases[] = {
        {"real.ZQ", started + u"FCurrPeriod=202612.5"_s},
        {"beyondyear.ZQ", started + u"FCurrPeriod=202613"_s},
        {"noperiods.ZQ", started + u"FCurrPeriod=202613, FPeriodsPerYear=NULL"_s},
        {"realperiods.ZQ", started + u"FCurrPeriod=202612, FPeriodsPerYear=12.5"_s},
        {"otheryear.ZQ", started + u"FCurrPeriod=202612, FCurrYear=1999"_s},
        {"textyear.ZQ", started + u"FCurrPeriod=202612, FCurrYear='2026年'"_s},
    };
    const QByteArray before = bytesOf(live());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        makeAccountSet(name, 7, false);
        {
            db::Connection connection(db::nativeSqlite());
            ASSERT_FALSE(connection.openFile(path(name)).isError());
            ASSERT_FALSE(connection.execute(db::Sql::asWritten(c.damage, db::Sql::Written::TestPlant{})).isError())
                << c.damage.toStdString();
        }
        const QString said = failureOf(RestoreAccessDb(live(), path(name), {.replaceFile = true}));
        EXPECT_TRUE(said.contains(u"当前会计期间"_s)) << said.toStdString();
        EXPECT_EQ(bytesOf(live()), before);
    }
    EXPECT_EQ(QDir(programFolder.path()).entryList({u"*恢复前*"_s}), QStringList());

    // The same backup with a sound period is restored.
    makeAccountSet(u"sound.ZQ"_s, 8, false);
    {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openFile(path(u"sound.ZQ"_s)).isError());
        ASSERT_FALSE(
            connection.execute(db::Sql::asWritten(started + u"FCurrPeriod=202612"_s, db::Sql::Written::TestPlant{}))
                .isError());
    }
    EXPECT_EQ(RestoreAccessDb(live(), path(u"sound.ZQ"_s), {.replaceFile = true}).file, path(u"sound.ZQ"_s));
    EXPECT_EQ(valueIn(u"wy.ZQ"_s, Marker), u"8"_s);
}

TEST_F(AccountSetCopy, RestoreWhileAnotherWorkstationHoldsTheFileIsRefused)
{
    makeAccountSet(u"other.ZQ"_s, 2, false);
    const QString backup = path(u"two.bk"_s);
    ASSERT_EQ(BackupAccessDb(path(u"other.ZQ"_s), backup, {}).file, backup);
    for (const char* mode : {"read", "hold"}) {
        SCOPED_TRACE(mode);
        const QByteArray before = bytesOf(live());
        const auto holder = startWorker(mode, u"wy.ZQ"_s, 0);
        EXPECT_EQ(failureOf(RestoreAccessDb(live(), backup, {.replaceFile = true})),
                  u"恢复数据库失败！\r\n帐套数据库正被其他工作站使用，请其他工作站退出系统后再恢复。"_s);
        EXPECT_EQ(bytesOf(live()), before);
        EXPECT_EQ(holder->state(), QProcess::Running) << "the holder let go before the restore gave up";
        wy::test::expectDbWorkerFinished(*holder);
        EXPECT_EQ(QDir(programFolder.path()).entryList({u"*恢复前*"_s}), QStringList());
    }
    EXPECT_EQ(valueIn(u"wy.ZQ"_s, u"SELECT n FROM counter"_s), u"101"_s); // the holder's own write
}

TEST_F(AccountSetCopy, RestoringTheAccountSetOntoItselfIsRefusedAsSuch)
{
    const QByteArray before = bytesOf(live());
    EXPECT_EQ(failureOf(RestoreAccessDb(live(), path(u"./wy.ZQ"_s), {.replaceFile = true})),
              u"恢复数据库失败！\r\n所选的备份文件就是帐套数据库文件本身，请选择一个备份文件。"_s);
    EXPECT_EQ(bytesOf(live()), before);
    EXPECT_EQ(QDir(programFolder.path()).entryList({u"*恢复前*"_s}), QStringList());
}

// A damaged page is copied as it is; the check of the copy names the account
// set as damaged, and no backup file is left, though it was packed meanwhile.
TEST_F(AccountSetCopy, BackupOfADamagedAccountSetSaysItIsDamaged)
{
    const QString rootPage = valueIn(u"wy.ZQ"_s,
                                     u"SELECT rootpage FROM sqlite_master "
                                     "WHERE name='ledger'"_s);
    ASSERT_FALSE(rootPage.isEmpty());
    {
        QFile file(live());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((rootPage.toLongLong() - 1) * 4096 + 8));
        file.write(QByteArray(64, '\xff'));
    }
    EXPECT_EQ(failureOf(BackupAccessDb(live(), path(u"a.bk"_s), {})),
              u"备份数据库失败！\r\n数据库文件已损坏（部分数据页无法读取）：\n"_s + live());
    // Nor what it was written and packed as while the check read it.
    EXPECT_EQ(QDir(programFolder.path()).entryList({u"a.bk*"_s}), QStringList());
}

} // namespace
} // namespace wy::accountsets
