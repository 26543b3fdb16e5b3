#include "accountsets/account_set_copy.h"

#include "db_tool_fixture.h"
#include "platform/db/database_copy.h"
#include "platform/text/clock.h"

namespace wy::accountsets {
namespace {

const QString Marker = QStringLiteral("SELECT n FROM counter");
const QString LedgerSum = QStringLiteral("SELECT sum(n) FROM ledger");

QByteArray bytesOf(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class AccountSetCopy : public testing::DbToolTest {
protected:
    void SetUp() override
    {
        DbToolTest::SetUp();
        makeAccountSet(QStringLiteral("wy.ZQ"), 1);
        text::Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(19, 30, 5)));
    }
    void TearDown() override
    {
        text::Clock::reset();
        DbToolTest::TearDown();
    }
    void expectMessage(std::size_t index, const QString& text, const QString& title)
    {
        const auto shown = dialogs.messages();
        ASSERT_GT(shown.size(), index);
        EXPECT_EQ(shown[index].text, text);
        EXPECT_EQ(shown[index].title, title);
    }
    QString live() const { return path(QStringLiteral("wy.ZQ")); }
};

TEST(BackupFileName, ExtensionBecomesLowerCaseBk)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/b/20060101.BK"), QStringLiteral("/b/20060101.bk")},
        {QStringLiteral("x"), QStringLiteral("x.bk")},
        {QStringLiteral("/a.b/x"), QStringLiteral("/a.b/x.bk")},
        {QStringLiteral("/b/x.tar.gz"), QStringLiteral("/b/x.tar.bk")},
    };
    for (const auto& [box, file] : cases)
        EXPECT_EQ(backupFileName(box), file);
}

TEST_F(AccountSetCopy, BackupRefusalsAndQuestions)
{
    const QString title = QStringLiteral("备份数据库");
    dialogs.answerMessage(ui::vbOK);
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(BackupAccessDb(path(QStringLiteral("none.ZQ")), path(QStringLiteral("a.bk"))), QStringLiteral("ERROR"));
    EXPECT_EQ(BackupAccessDb(live(), programFolder.path()), QStringLiteral("ERROR"));
    expectMessage(0, QStringLiteral("指定备份数据库文件不存在！"), title);
    expectMessage(1, QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"), title);

    const QString existing = path(QStringLiteral("old.bk"));
    QFile(existing).open(QIODevice::WriteOnly);
    dialogs.answerMessage(ui::vbNo);
    EXPECT_EQ(BackupAccessDb(live(), existing), QStringLiteral("CANCEL"));
    expectMessage(2, QStringLiteral("文件“") + existing + QStringLiteral("”已经存在，是否覆盖？"),
                  QStringLiteral("提示"));
    EXPECT_EQ(QFileInfo(existing).size(), 0);

    dialogs.answerMessage(ui::vbYes); // create the folder
    const QString inNewFolder = path(QStringLiteral("new/a.bk"));
    EXPECT_EQ(BackupAccessDb(live(), inNewFolder), inNewFolder);
    expectMessage(3, QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), QStringLiteral("询问"));
    EXPECT_EQ(valueIn(QStringLiteral("new/a.bk"), Marker), QStringLiteral("1"));

    dialogs.answerMessage(ui::vbYes);
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(BackupAccessDb(live(), path(QStringLiteral("x/y/a.bk"))), QStringLiteral("ERROR"));
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(QStringLiteral("建立文件夹失败！\r\n")));
    EXPECT_FALSE(QDir(path(QStringLiteral("x"))).exists());
}

// A backup taken while another workstation writes in a loop is one snapshot:
// the ledger's rows sum to 1000 at every commit, and so they do in the
// backup and in the file restored from it.
TEST_F(AccountSetCopy, BackupWhileAnotherProcessWritesRestoresToAConsistentSnapshot)
{
    const auto writer = startWorker("transfer", QStringLiteral("wy.ZQ"), 120000);
    const QString backup = path(QStringLiteral("snap.bk"));
    ASSERT_EQ(BackupAccessDb(live(), backup), backup);
    EXPECT_TRUE(wy::test::ledgerMovesAwayFrom(live(), backup)) << "the writer made no commit after the backup";
    writer->closeWriteChannel();
    wy::test::expectDbWorkerFinished(*writer);
    EXPECT_TRUE(dialogs.messages().empty());

    const QString restored = path(QStringLiteral("restored.ZQ"));
    ASSERT_EQ(RestoreAccessDb(restored, backup), backup);
    EXPECT_FALSE(db::checkDatabaseIntegrity(restored).isError());
    EXPECT_EQ(valueIn(QStringLiteral("restored.ZQ"), LedgerSum), QStringLiteral("1000"));
}

TEST_F(AccountSetCopy, RestoreKeepsTheReplacedFileBesideIt)
{
    makeAccountSet(QStringLiteral("other.ZQ"), 2);
    const QString backup = path(QStringLiteral("two.bk"));
    ASSERT_EQ(BackupAccessDb(path(QStringLiteral("other.ZQ")), backup), backup);

    dialogs.answerMessage(ui::vbYes); // replace wy.ZQ
    QString kept;
    ASSERT_EQ(RestoreAccessDb(live(), backup, &kept), backup);
    expectMessage(0, QStringLiteral("文件“") + live() + QStringLiteral("”已经存在，是否覆盖？"),
                  QStringLiteral("提示"));
    EXPECT_EQ(kept, path(QStringLiteral("wy_恢复前_20261212193005.bk")));
    EXPECT_EQ(valueIn(QStringLiteral("wy.ZQ"), Marker), QStringLiteral("2"));
    EXPECT_EQ(valueIn(QStringLiteral("wy_恢复前_20261212193005.bk"), Marker), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(live() + QStringLiteral("-journal")));

    dialogs.answerMessage(ui::vbNo);
    EXPECT_EQ(RestoreAccessDb(live(), kept), QStringLiteral("CANCEL"));
    EXPECT_EQ(valueIn(QStringLiteral("wy.ZQ"), Marker), QStringLiteral("2"));
}

// Two restores within one second keep both replaced files; a write-protected
// backup restores as well.
TEST_F(AccountSetCopy, RestoresInOneSecondKeepEveryReplacedFile)
{
    for (int marker : {2, 3})
        makeAccountSet(QStringLiteral("set%1.ZQ").arg(marker), marker);
    QStringList kept;
    for (int marker : {2, 3}) {
        const QString backup = path(QStringLiteral("b%1.bk").arg(marker));
        ASSERT_EQ(BackupAccessDb(path(QStringLiteral("set%1.ZQ").arg(marker)), backup), backup);
        ASSERT_TRUE(QFile::setPermissions(backup, QFileDevice::ReadOwner));
        dialogs.answerMessage(ui::vbYes);
        QString copy;
        ASSERT_EQ(RestoreAccessDb(live(), backup, &copy), backup);
        kept << QFileInfo(copy).fileName();
        EXPECT_EQ(valueIn(QStringLiteral("wy.ZQ"), Marker), QString::number(marker));
    }
    EXPECT_EQ(
        kept,
        (QStringList{QStringLiteral("wy_恢复前_20261212193005.bk"), QStringLiteral("wy_恢复前_20261212193005_2.bk")}));
    EXPECT_EQ(valueIn(kept[0], Marker), QStringLiteral("1"));
    EXPECT_EQ(valueIn(kept[1], Marker), QStringLiteral("2"));
}

TEST_F(AccountSetCopy, RestoreFromAFileThatIsNoSoundAccountSetChangesNothing)
{
    ASSERT_FALSE(db::Connection::createFile(path(QStringLiteral("empty.bk"))).isError());
    const QByteArray before = bytesOf(live());
    for (const QString& name : {QStringLiteral("missing.bk"), QStringLiteral("empty.bk")}) {
        SCOPED_TRACE(name.toStdString());
        dialogs.answerMessage(ui::vbYes);
        dialogs.answerMessage(ui::vbOK);
        EXPECT_EQ(RestoreAccessDb(live(), path(name)), QStringLiteral("ERROR"));
        EXPECT_TRUE(dialogs.messages().back().text.startsWith(QStringLiteral("恢复数据库失败！\r\n")));
        EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("恢复数据库"));
        EXPECT_EQ(bytesOf(live()), before);
    }
    EXPECT_EQ(QDir(programFolder.path()).entryList({QStringLiteral("*恢复前*")}), QStringList());
}

// A backup whose current period no write of the set could match (every
// write expects the period it shows) is no account set to restore.
TEST_F(AccountSetCopy, RestoreOfABackupWithABrokenCurrentPeriodChangesNothing)
{
    const QString started = QStringLiteral("UPDATE MMAisSet SET FInitFlag=-1, FCurrYear=2026, FPeriodsPerYear=12, ");
    const struct {
        const char* name;
        QString damage;
    } cases[] = {
        {"real.ZQ", started + QStringLiteral("FCurrPeriod=202612.5")},
        {"beyondyear.ZQ", started + QStringLiteral("FCurrPeriod=202613")},
        {"noperiods.ZQ", started + QStringLiteral("FCurrPeriod=202613, FPeriodsPerYear=NULL")},
        {"realperiods.ZQ", started + QStringLiteral("FCurrPeriod=202612, FPeriodsPerYear=12.5")},
        {"otheryear.ZQ", started + QStringLiteral("FCurrPeriod=202612, FCurrYear=1999")},
        {"textyear.ZQ", started + QStringLiteral("FCurrPeriod=202612, FCurrYear='2026年'")},
    };
    const QByteArray before = bytesOf(live());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        makeAccountSet(name, 7);
        {
            db::Connection connection(db::nativeSqlite());
            ASSERT_FALSE(connection.openFile(path(name)).isError());
            ASSERT_FALSE(connection.execute(c.damage).isError()) << c.damage.toStdString();
        }
        dialogs.answerMessage(ui::vbYes);
        dialogs.answerMessage(ui::vbOK);
        EXPECT_EQ(RestoreAccessDb(live(), path(name)), QStringLiteral("ERROR"));
        EXPECT_TRUE(dialogs.messages().back().text.contains(QStringLiteral("当前会计期间")))
            << dialogs.messages().back().text.toStdString();
        EXPECT_EQ(bytesOf(live()), before);
    }
    EXPECT_EQ(QDir(programFolder.path()).entryList({QStringLiteral("*恢复前*")}), QStringList());

    // The same backup with a sound period is restored.
    makeAccountSet(QStringLiteral("sound.ZQ"), 8);
    {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openFile(path(QStringLiteral("sound.ZQ"))).isError());
        ASSERT_FALSE(connection.execute(started + QStringLiteral("FCurrPeriod=202612")).isError());
    }
    dialogs.answerMessage(ui::vbYes);
    EXPECT_EQ(RestoreAccessDb(live(), path(QStringLiteral("sound.ZQ"))), path(QStringLiteral("sound.ZQ")));
    EXPECT_EQ(valueIn(QStringLiteral("wy.ZQ"), Marker), QStringLiteral("8"));
}

TEST_F(AccountSetCopy, RestoreWhileAnotherWorkstationHoldsTheFileIsRefused)
{
    makeAccountSet(QStringLiteral("other.ZQ"), 2);
    const QString backup = path(QStringLiteral("two.bk"));
    ASSERT_EQ(BackupAccessDb(path(QStringLiteral("other.ZQ")), backup), backup);
    for (const char* mode : {"read", "hold"}) {
        SCOPED_TRACE(mode);
        const QByteArray before = bytesOf(live());
        const auto holder = startWorker(mode, QStringLiteral("wy.ZQ"), 4000);
        dialogs.answerMessage(ui::vbYes);
        dialogs.answerMessage(ui::vbOK);
        EXPECT_EQ(RestoreAccessDb(live(), backup), QStringLiteral("ERROR"));
        EXPECT_EQ(dialogs.messages().back().text,
                  QStringLiteral("恢复数据库失败！\r\n帐套数据库正被其他工作站使用，请其他工作站退出系统后再恢复。"));
        EXPECT_EQ(bytesOf(live()), before);
        EXPECT_EQ(holder->state(), QProcess::Running) << "the holder let go before the restore gave up";
        wy::test::expectDbWorkerFinished(*holder);
        EXPECT_EQ(QDir(programFolder.path()).entryList({QStringLiteral("*恢复前*")}), QStringList());
    }
    EXPECT_EQ(valueIn(QStringLiteral("wy.ZQ"), Marker), QStringLiteral("101")); // the holder's own write
}

TEST_F(AccountSetCopy, RestoringTheAccountSetOntoItselfIsRefusedAsSuch)
{
    const QByteArray before = bytesOf(live());
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(RestoreAccessDb(live(), path(QStringLiteral("./wy.ZQ"))), QStringLiteral("ERROR"));
    expectMessage(0, QStringLiteral("恢复数据库失败！\r\n所选的备份文件就是帐套数据库文件本身，请选择一个备份文件。"),
                  QStringLiteral("恢复数据库"));
    EXPECT_EQ(bytesOf(live()), before);
    EXPECT_EQ(QDir(programFolder.path()).entryList({QStringLiteral("*恢复前*")}), QStringList());
}

// A damaged page is copied as it is; the check of the copy names the account
// set as damaged, and no backup file is left.
TEST_F(AccountSetCopy, BackupOfADamagedAccountSetSaysItIsDamaged)
{
    const QString rootPage = valueIn(QStringLiteral("wy.ZQ"),
                                     QStringLiteral("SELECT rootpage FROM sqlite_master "
                                                    "WHERE name='ledger'"));
    ASSERT_FALSE(rootPage.isEmpty());
    {
        QFile file(live());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((rootPage.toLongLong() - 1) * 4096 + 8));
        file.write(QByteArray(64, '\xff'));
    }
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(BackupAccessDb(live(), path(QStringLiteral("a.bk"))), QStringLiteral("ERROR"));
    expectMessage(0, QStringLiteral("备份数据库失败！\r\n数据库文件已损坏（部分数据页无法读取）：\n") + live(),
                  QStringLiteral("备份数据库"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.bk"))));
}

} // namespace
} // namespace wy::accountsets
