// A set's own backups on a file and on a server alike, with the clock and the
// folders given: the day's first login backs up and the next does not, two
// workstations at once make one backup, and a workstation finding another
// writing one waits and finds it done; each generation is checked as a
// restore checks a backup, copied onto the second folder, recorded and only
// then are the older ones pruned (never another's file). A full disk, a
// folder that cannot be written, a check that fails, a pulled stick and a
// program killed midway leave no half generation under a generation's name,
// prune nothing and are told at the next login, and a killed writer leaves no
// claim behind.
#include "accountsets/backup_check.h"
#include "accountsets/backup_generation.h"
#include "accountsets/day_backup.h"
#include "accountsets/set_restore.h"
#include "accountsets/set_store.h"
#include "db_tool_fixture.h"
#include "file_bytes.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_store.h"
#include "platform/text/clock.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "services/work_points.h"
#include "support/engine_account_set.h"
#include "support/first_value.h"
#include "support/qstring_printer.h"
#include "support/wait_until.h"
#include "support/work_point_stop.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QDateTime Morning(QDate(2026, 12, 14), QTime(9, 30, 5));

class SetGenerationsTest : public testing::DbToolTest, public ::testing::WithParamInterface<db::test::TestEngine> {
public: // the faults' table arranges them
    using DbToolTest::path;
    void SetUp() override
    {
        DbToolTest::SetUp();
        text::Clock::setFixed(Morning);
        ASSERT_NO_FATAL_FAILURE(makeSetWithAnArea(u"wy.ZQ"_s));
        ASSERT_NO_FATAL_FAILURE(set.place(path(u"wy.ZQ"_s)));
        connectionString = db::ConnectionString::forDatabase(onServer() ? set.server() : path(u"wy.ZQ"_s)).toString();
        setName = onServer() ? set.databaseName() : u"wy"_s;
        folder = path(u"备份"_s);
    }
    void TearDown() override
    {
        services::setWorkPointHook({});
        text::Clock::reset();
        DbToolTest::TearDown();
    }
    bool onServer() const { return GetParam() == db::test::TestEngine::Postgres; }

    GenerationRequest requestFor(BackupReason reason) const
    {
        GenerationRequest request;
        request.connectionString = connectionString;
        request.reason = reason;
        request.workstation = u"工作站甲"_s;
        request.operatorName = u"王丽"_s;
        request.programFolder = programFolder.path();
        request.stop = [this] { return giveUp.load(); };
        return request;
    }
    DayBackupRequest dayRequestFor(const QString& workstation, bool administrator = false) const
    {
        return {connectionString,     workstation,   u"王丽"_s,
                programFolder.path(), administrator, [this] { return giveUp.load(); }};
    }
    // The day's part of a login on a workstation: what its status line said, in order, and what it told.
    struct Login {
        GenerationOutcome outcome;
        QStringList statuses;
        DayBackupNews news;
    };
    Login logIn(const QString& workstation = u"工作站甲"_s, bool administrator = false) const
    {
        Login login;
        std::mutex said;
        login.outcome = runDayBackup(
            dayRequestFor(workstation, administrator),
            [&](const QString& status) {
                const std::lock_guard lock(said);
                login.statuses << status;
            },
            [&](const DayBackupNews& news) { login.news = news; });
        return login;
    }
    BackupSettings settings() const
    {
        db::Connection connection;
        BackupSettings read;
        EXPECT_FALSE(set.open(connection).isError());
        EXPECT_FALSE(readBackupSettings(connection, read).isError());
        return read;
    }
    void keep(const BackupSettings& changed) const
    {
        db::Connection connection;
        ASSERT_FALSE(set.open(connection).isError());
        ASSERT_EQ(saveBackupSettings(connection, changed), QString());
    }
    QList<BackupRecord> records() const
    {
        db::Connection connection;
        QList<BackupRecord> read;
        EXPECT_FALSE(set.open(connection).isError());
        EXPECT_FALSE(readBackupRecords(connection, read).isError());
        return read;
    }
    // The files of the folder, sorted.
    static QStringList filesIn(const QString& folder)
    {
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.sort();
        return files;
    }
    // The set as it was made: no records, the default settings, no backup anywhere, the morning's clock.
    void startAfresh() const
    {
        text::Clock::setFixed(Morning);
        db::Connection connection;
        ASSERT_FALSE(set.open(connection).isError());
        ASSERT_FALSE(connection.execute(u"DELETE FROM MM备份记录").isError());
        keep(BackupSettings{});
        for (const QString& made : {folder, path(u"stick"_s), path(u"a-file"_s)}) {
            QDir(made).removeRecursively();
            QFile::remove(made);
        }
    }
    void writeInto(const QString& other) const
    {
        BackupSettings changed = settings();
        changed.folder = other;
        keep(changed);
    }
    QString generationAt(const QDateTime& moment) const { return generationFileName(setName, moment, 202612); }
    void placeFile(const QString& file) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("not a backup");
    }
    QString outgrown() const { return QDir(folder).filePath(setName + u"_20250101-090000_202612.bk"_s); }

    wy::test::EngineAccountSet set{GetParam()};
    QString connectionString;
    QString setName;
    QString folder;
    std::atomic<bool> giveUp{false};
};

// The first login of the day writes the day's generation into the default
// folder beside the set (a server set's in the program folder's), checked as a
// restore checks it and recorded; the second login that day only reads it, and
// the next day's first login writes the next.
TEST_P(SetGenerationsTest, TheDaysFirstLoginBacksUpAndItsSecondDoesNot)
{
    const Login first = logIn();
    ASSERT_EQ(first.outcome.end, GenerationOutcome::End::Written) << first.outcome.text.toStdString();
    EXPECT_EQ(first.statuses, QStringList({u"正在自动备份…"_s, u"上次备份：2026-12-14 09:30"_s}));
    EXPECT_TRUE(first.news.isEmpty());
    EXPECT_EQ(filesIn(folder), QStringList{generationAt(Morning)});
    EXPECT_EQ(first.outcome.file, QDir(folder).filePath(generationAt(Morning)));
    QList<BackupRecord> recorded = records();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].state, BackupState::Checked);
    EXPECT_EQ(recorded[0].reason, u"每日"_s);
    EXPECT_EQ(recorded[0].workstation, u"工作站甲"_s);
    EXPECT_EQ(recorded[0].operatorName, u"王丽"_s);
    EXPECT_EQ(recorded[0].period, 202612);
    EXPECT_EQ(recorded[0].bytes, double(QFileInfo(first.outcome.file).size()));
    EXPECT_GT(recorded[0].rows, 0);
    // What was written restores: the restore's own checks passed it already.
    EXPECT_EQ(checkBackup(first.outcome.file).failure, QString());

    text::Clock::setFixed(Morning.addSecs(3 * 3600));
    const Login second = logIn(u"工作站乙"_s);
    EXPECT_EQ(second.outcome.end, GenerationOutcome::End::NotDue);
    EXPECT_EQ(second.statuses, QStringList{u"上次备份：2026-12-14 09:30"_s});
    EXPECT_EQ(filesIn(folder).size(), 1);

    text::Clock::setFixed(Morning.addDays(1));
    ASSERT_EQ(logIn().outcome.end, GenerationOutcome::End::Written);
    EXPECT_EQ(filesIn(folder), QStringList({generationAt(Morning), generationAt(Morning.addDays(1))}));
}

// Two workstations logging in at once: one writes the day's generation, the
// other finds it done.
TEST_P(SetGenerationsTest, TwoWorkstationsAtOnceMakeOneBackup)
{
    Login logins[2];
    std::thread second([&] { logins[1] = logIn(u"工作站乙"_s); });
    logins[0] = logIn(u"工作站甲"_s);
    second.join();
    const int written = int(logins[0].outcome.end == GenerationOutcome::End::Written)
        + int(logins[1].outcome.end == GenerationOutcome::End::Written);
    EXPECT_EQ(written, 1) << logins[0].outcome.text.toStdString() << logins[1].outcome.text.toStdString();
    EXPECT_EQ(filesIn(folder).size(), 1);
    EXPECT_EQ(records().size(), 1);
    for (const Login& login : logins) {
        EXPECT_EQ(login.statuses.last(), u"上次备份：2026-12-14 09:30"_s);
    }
}

// While another workstation holds the claim its backup is shown as running
// there; this one starts none of its own and, once the other is done, shows it.
TEST_P(SetGenerationsTest, AWorkstationFindingAnotherBackingUpShowsItAndStartsNone)
{
    auto store = db::databaseStoreOf(connectionString);
    bool claimed = false;
    std::unique_ptr<db::WorkClaim> other;
    ASSERT_FALSE(store->claimWork(generationsClaim(), claimed, other).isError());
    ASSERT_TRUE(claimed);
    BackupRecord writing;
    writing.file = generationAt(Morning);
    writing.moment = Morning;
    writing.period = 202612;
    writing.reason = reasonText(BackupReason::Day);
    writing.workstation = u"工作站乙"_s;
    db::Connection connection;
    ASSERT_FALSE(set.open(connection).isError());
    ASSERT_EQ(addBackupRecord(connection, writing), QString());

    std::mutex said;
    QStringList statuses;
    GenerationOutcome outcome;
    std::thread login([&] {
        outcome = runDayBackup(
            dayRequestFor(u"工作站甲"_s),
            [&](const QString& status) {
                const std::lock_guard lock(said);
                statuses << status;
            },
            [](const DayBackupNews&) {});
    });
    const bool shown = wy::test::waitUntil([&] {
        const std::lock_guard lock(said);
        return statuses.contains(u"正在自动备份…（工作站乙）"_s);
    });
    writing.state = BackupState::Checked;
    ASSERT_EQ(updateBackupRecord(connection, writing), QString());
    other.reset();
    login.join();
    ASSERT_TRUE(shown) << statuses.join(u" | "_s).toStdString();
    EXPECT_EQ(outcome.end, GenerationOutcome::End::NotDue);
    EXPECT_EQ(statuses.last(), u"上次备份：2026-12-14 09:30"_s);
    EXPECT_FALSE(QDir(folder).exists() && !filesIn(folder).isEmpty());
}

// A writer killed after the backup is written, before it is checked and
// named, leaves no file under a generation's name and no claim: the next
// login takes the claim at once, settles what it left (its record broken off,
// its file removed), tells it, and writes the day's generation.
TEST_P(SetGenerationsTest, AKilledBackupLeavesNoGenerationNoClaimAndIsToldAtTheNextLogin)
{
    wy::test::WorkPointStop stop;
    ASSERT_TRUE(stop.made());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        stop.stopAt("generation written");
        _exit(writeGeneration(requestFor(BackupReason::Day)).end == GenerationOutcome::End::Written ? 0 : 1);
    }
    const bool stopped = stop.waitForPoint();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(stopped) << "the backup never came to its point";
    EXPECT_EQ(filesIn(folder), QStringList{generationAt(Morning) + u".checking"_s});
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records()[0].state, BackupState::Writing);

    text::Clock::setFixed(Morning.addSecs(60));
    std::thread deadline([this] { giveUp = !wy::test::waitUntil([this] { return giveUp.load(); }); });
    const Login next = logIn();
    giveUp = true;
    deadline.join();
    ASSERT_EQ(next.outcome.end, GenerationOutcome::End::Written) << next.outcome.text.toStdString();
    ASSERT_EQ(next.news.wentWrong.size(), 1);
    EXPECT_TRUE(next.news.wentWrong[0].contains(u"中断"_s)) << next.news.wentWrong[0].toStdString();
    EXPECT_EQ(filesIn(folder), QStringList{generationAt(Morning.addSecs(60))});
    EXPECT_TRUE(logIn().news.isEmpty()) << "told once";
}

// Each fault leaves no file under a generation's name and no file of a
// generation's form half made, prunes nothing, is recorded, and the next
// login tells it once. A backup that fails its check is held apart, named in
// its record; a pulled stick leaves the generation in the first folder, not
// copied, and prunes only there.
TEST_P(SetGenerationsTest, FaultsLeaveNoHalfGenerationPruneNothingAndAreToldAtTheNextLogin)
{
    const struct Fault {
        const char* name;
        std::function<void(SetGenerationsTest&)> arrange;
        bool fullDisk; // run in a child whose files cannot grow past the set's own size
        GenerationOutcome::End end;
        const char* told;
    } faults[] = {
        {"a folder that cannot be written", [](SetGenerationsTest& t) { t.writeInto(u"/proc/self"_s); }, false,
         GenerationOutcome::End::Failed, "失败"},
        {"a folder that cannot be made",
         [](SetGenerationsTest& t) {
             ASSERT_NO_FATAL_FAILURE(t.placeFile(t.path(u"a-file"_s)));
             t.writeInto(t.path(u"a-file/备份"_s));
         },
         false, GenerationOutcome::End::Failed, "失败"},
        {"a full disk", {}, true, GenerationOutcome::End::Failed, "失败"},
        {"a check that fails",
         [](SetGenerationsTest& t) {
             services::setWorkPointHook([&t](const char* point) {
                 if (std::string_view(point) != "generation written")
                     return;
                 const QString written = QDir(t.folder).filePath(t.generationAt(Morning) + u".checking"_s);
                 QByteArray bytes = testing::bytesOf(written);
                 bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
                 (void)testing::writeBytes(written, bytes);
             });
         },
         false, GenerationOutcome::End::CheckFailed, "未通过"},
        {"a pulled stick",
         [](SetGenerationsTest& t) {
             BackupSettings changed = t.settings();
             changed.secondFolder = t.path(u"stick"_s);
             t.keep(changed);
         },
         false, GenerationOutcome::End::Written, "第二备份文件夹"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        ASSERT_NO_FATAL_FAILURE(startAfresh());
        const QString outgrown = setName + u"_20250101-090000_202612.bk"_s;
        ASSERT_NO_FATAL_FAILURE(placeFile(QDir(folder).filePath(outgrown)));
        if (fault.arrange) {
            ASSERT_NO_FATAL_FAILURE(fault.arrange(*this));
        }
        GenerationOutcome::End end = GenerationOutcome::End::Written;
        if (fault.fullDisk) {
            // A file set's own pages are written in place; a server set's backup is the child's only file.
            const qint64 room = onServer() ? 16 * 1024 : QFileInfo(path(u"wy.ZQ"_s)).size();
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                signal(SIGXFSZ, SIG_IGN);
                services::setWorkPointHook([&](const char* point) {
                    if (std::string_view(point) != "generation recorded")
                        return;
                    const rlimit limit{rlim_t(room), RLIM_INFINITY};
                    setrlimit(RLIMIT_FSIZE, &limit);
                });
                _exit(int(writeGeneration(requestFor(BackupReason::Day)).end));
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            end = GenerationOutcome::End(WEXITSTATUS(status));
        } else {
            end = writeGeneration(requestFor(BackupReason::Day)).end;
        }
        services::setWorkPointHook({});
        EXPECT_EQ(end, fault.end);
        EXPECT_EQ(filesIn(folder),
                  end == GenerationOutcome::End::Written ? QStringList{generationAt(Morning)} : QStringList{outgrown});
        const QList<BackupRecord> recorded = records();
        ASSERT_EQ(recorded.size(), 1);
        EXPECT_FALSE(recorded[0].told);
        if (end == GenerationOutcome::End::CheckFailed) {
            EXPECT_TRUE(QFile::exists(QDir(folder).filePath(failedChecksFolder() + u'/' + generationAt(Morning))));
            EXPECT_TRUE(recorded[0].note.startsWith(u"备份没有通过检查："_s)) << recorded[0].note.toStdString();
        }
        if (std::string_view(fault.name) == "a pulled stick") {
            EXPECT_FALSE(QFileInfo::exists(path(u"stick"_s))) << "a missing stick's folder is never made";
        }

        keep(BackupSettings{});
        text::Clock::setFixed(Morning.addDays(1));
        const Login next = logIn();
        ASSERT_EQ(next.news.wentWrong.size(), 1);
        EXPECT_TRUE(next.news.wentWrong[0].contains(QString::fromUtf8(fault.told)))
            << next.news.wentWrong[0].toStdString();
        EXPECT_TRUE(next.news.text().startsWith(u"帐套的自动备份出了问题："_s));
        EXPECT_EQ(next.outcome.end, GenerationOutcome::End::Written) << next.outcome.text.toStdString();
        text::Clock::setFixed(Morning.addDays(1).addSecs(60));
        EXPECT_TRUE(logIn().news.isEmpty()) << "told once";
    }
}

// A generation goes onto the second folder byte for byte; each folder is
// pruned of the set's own generations only (another set's, the database
// tool's own names, anything else stays), keeping what the counts keep and
// the last before a closing.
TEST_P(SetGenerationsTest, AGenerationIsCopiedToTheSecondFolderAndOnlyTheSetsOwnArePruned)
{
    const QString stick = path(u"stick"_s);
    ASSERT_TRUE(QDir().mkpath(stick));
    BackupSettings changed = settings();
    changed.secondFolder = stick;
    keep(changed);
    const QString closing = generationFileName(setName, QDateTime(QDate(2024, 6, 30), QTime(18, 0)), 202406);
    const QStringList foreign = {u"other_20250101-090000_202612.bk"_s, u"20250101.bk"_s, u"notes.txt"_s,
                                 setName + u"_20250101-090000_202612.BK"_s};
    for (const QString& where : {folder, stick}) {
        for (const QString& name : foreign + QStringList{closing})
            ASSERT_NO_FATAL_FAILURE(placeFile(QDir(where).filePath(name)));
        ASSERT_NO_FATAL_FAILURE(placeFile(QDir(where).filePath(QFileInfo(outgrown()).fileName())));
    }

    const GenerationOutcome written = writeGeneration(requestFor(BackupReason::BeforeClosing));
    ASSERT_EQ(written.end, GenerationOutcome::End::Written) << written.text.toStdString();
    const QString name = generationAt(Morning);
    EXPECT_EQ(testing::bytesOf(QDir(stick).filePath(name)), testing::bytesOf(QDir(folder).filePath(name)));
    QStringList left = foreign + QStringList{closing, name};
    left.sort();
    EXPECT_EQ(filesIn(folder), left);
    EXPECT_EQ(filesIn(stick), left);
    EXPECT_EQ(written.pruned.size(), 2);
    EXPECT_EQ(records().value(0).secondFolder, QDir::toNativeSeparators(stick));
    EXPECT_EQ(records().value(0).reason, u"结帐前"_s);
}

// The check refuses what the restore refuses, in its words, and a backup the
// restore takes passes it.
TEST_P(SetGenerationsTest, TheCheckRefusesWhatTheRestoreRefusesInItsWords)
{
    const QString backup = path(u"set.bk"_s);
    ASSERT_TRUE(setStoreOf(connectionString)->backup(backup, {}).done());
    const BackupCheck passed = checkBackup(backup);
    EXPECT_EQ(passed.failure, QString());
    EXPECT_GT(passed.rows, 0);
    QByteArray bytes = testing::bytesOf(backup);
    bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 1);
    ASSERT_TRUE(testing::writeBytes(backup, bytes));
    const BackupCheck refused = checkBackup(backup);
    EXPECT_FALSE(refused.failure.isEmpty());
    EXPECT_EQ(refused.failure, restoreSet(SetPlace::of(connectionString), backup, Morning).error);
}

// ADMIN is told, once a day, of backups on the set's own disk, a second
// folder not there or without room, and no checked backup within the limit;
// the warnings name what they are about.
TEST_P(SetGenerationsTest, AdminIsToldOnceADayWhatNeedsSeeingTo)
{
    BackupRecord none;
    BackupRecord old;
    old.moment = Morning.addDays(-8);
    old.bytes = 1e18;
    const QString stick = u"/dev/shm"_s;
    const struct {
        const char* name;
        QString second;
        BackupRecord last;
        QStringList saying;
    } cases[] = {
        {"nothing set, nothing made",
         {},
         none,
         QStringList{onServer() ? QString() : u"在同一个磁盘上"_s, u"还没有检查通过的备份"_s}},
        {"a stick not plugged in", path(u"stick"_s), old,
         QStringList{onServer() ? QString() : u"在同一个磁盘上"_s, u"现在不可用"_s, u"已超过 7 天"_s}},
        {"a stick too full for the last backup", stick, old, QStringList{u"剩余空间"_s, u"已超过 7 天"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackupSettings settings;
        settings.secondFolder = c.second;
        const QStringList warnings =
            backupWarnings(connectionString, programFolder.path(), settings, c.last, Morning.date());
        QStringList expected = c.saying;
        expected.removeAll(QString());
        ASSERT_EQ(warnings.size(), expected.size()) << warnings.join(u'\n').toStdString();
        for (int i = 0; i < warnings.size(); ++i)
            EXPECT_TRUE(warnings[i].contains(expected[i])) << warnings[i].toStdString();
    }
    ASSERT_NE(QFileInfo(stick).isDir(), false) << "the tests need /dev/shm, a disk of its own";

    const Login admin = logIn(u"工作站甲"_s, true);
    EXPECT_FALSE(admin.news.warnings.isEmpty());
    EXPECT_EQ(settings().warnedOn, Morning.date());
    text::Clock::setFixed(Morning.addSecs(3600));
    EXPECT_TRUE(logIn(u"工作站甲"_s, true).news.warnings.isEmpty()) << "once a day";
    EXPECT_TRUE(logIn(u"工作站甲"_s, false).news.warnings.isEmpty()) << "ADMIN's alone";
}

// Once the set is copied the backup holds nothing of it, and is told so on
// the thread that goes on with it, not the caller's: a workstation's write
// then goes through at once, and what goes on there may run at the lowest
// priority without a clerk's save waiting behind it.
TEST_P(SetGenerationsTest, OnceTheSetIsCopiedTheBackupHoldsNothingOfIt)
{
    GenerationRequest request = requestFor(BackupReason::Day);
    int told = 0;
    bool apart = false;
    QString written = u"not told"_s;
    const std::thread::id caller = std::this_thread::get_id();
    request.onceCopied = [&] {
        ++told;
        apart = std::this_thread::get_id() != caller;
        db::Connection other;
        other.setBusyTimeout(0);
        const db::DbError opened = set.open(other);
        written = opened.isError() ? opened.description
                                   : other.execute(u"UPDATE MMAisSet SET FCorpName = '东方物业'").description;
    };
    ASSERT_EQ(writeGeneration(request).end, GenerationOutcome::End::Written);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(apart);
    EXPECT_EQ(written, QString());
}

// A set from before the backups had their records holds neither their settings
// nor their records: its backup before the upgrade is written and checked as
// it stands (on a server too, whose copy takes such a set), not recorded, and
// the upgrade then gives it both, empty but for the settings' row.
TEST_P(SetGenerationsTest, ASetOfTheVersionBeforeIsBackedUpAsItStandsAndTheUpgradeGivesItTheBackupsTables)
{
    db::Connection native(db::nativeSqlite());
    ASSERT_FALSE(set.open(native).isError());
    const QString quote = onServer() ? u"\""_s : QString();
    for (const QString& table : {u"MM备份记录"_s, u"MM备份设置"_s})
        ASSERT_FALSE(
            native.execute(db::Sql::asWritten(u"DROP TABLE "_s + quote + table + quote, db::Sql::Written::TestPlant{}))
                .isError());
    ASSERT_FALSE(db::markSetVersion(native, schema::kKeepsItsBackupsVersion - 1).isError());

    const GenerationOutcome written = writeGeneration(requestFor(BackupReason::BeforeUpgrade));
    ASSERT_EQ(written.end, GenerationOutcome::End::Written) << written.text.toStdString();
    EXPECT_FALSE(written.recorded);
    EXPECT_EQ(written.record.reason, u"升级前"_s);
    EXPECT_EQ(filesIn(folder), QStringList{generationAt(Morning)});

    const schema::UpgradeResult upgraded = schema::upgradeAccountSet(onServer() ? set.server() : path(u"wy.ZQ"_s));
    ASSERT_EQ(upgraded.failure, QString());
    EXPECT_EQ(wy::test::firstValue(native, u"SELECT count(*) FROM "_s + quote + u"MM备份设置"_s + quote), u"1"_s);
    EXPECT_EQ(wy::test::firstValue(native, u"SELECT count(*) FROM "_s + quote + u"MM备份记录"_s + quote), u"0"_s);
    int version = 0;
    ASSERT_FALSE(db::readSetVersion(native, version).isError());
    EXPECT_EQ(version, schema::kTemplateSchemaVersion);
    EXPECT_EQ(settings().retained.days, 7);
}

INSTANTIATE_TEST_SUITE_P(Engines, SetGenerationsTest, ::testing::ValuesIn(wy::test::BothEngines),
                         wy::test::engineCaseName);

} // namespace
} // namespace wy::accountsets
