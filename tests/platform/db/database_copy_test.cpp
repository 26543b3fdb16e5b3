// Whole-file copies of a database while another process works on it.
#include "db_test_support.h"
#include "platform/db/database_copy.h"
#include "support/db_worker.h"
#include "support/first_value.h"
#include "support/written_test_plant.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

constexpr int LedgerTotal = 1000;

class DatabaseCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = file(u"live.ZQ"_s);
        ASSERT_OK(Connection::createFile(path));
        Connection conn(nativeSqlite());
        ASSERT_OK(conn.openFile(path));
        ASSERT_OK(conn.execute(u"CREATE TABLE ledger (id INTEGER PRIMARY KEY, n LONG NOT NULL)"));
        for (int id = 0; id < 10; ++id)
            ASSERT_OK(conn.execute(Sql::asWritten(u"INSERT INTO ledger VALUES (%1, %2)"_s.arg(id).arg(LedgerTotal / 10),
                                                  Sql::Written::TestPlant{})));
        // The table the worker's "hold" writes.
        ASSERT_OK(conn.execute(u"CREATE TABLE counter (n LONG NOT NULL)"));
        ASSERT_OK(conn.execute(u"INSERT INTO counter VALUES (0)"));
        // Bulk, so that a copy spans many pages and takes a while.
        ASSERT_OK(conn.execute(u"CREATE TABLE filler (b BLOB)"));
        ASSERT_OK(conn.execute(u"WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
                               "INSERT INTO filler SELECT randomblob(1000) FROM k"));
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    std::unique_ptr<QProcess> startWorker(const char* mode, int number) const
    {
        return wy::test::startDbWorker(mode, path, number);
    }

    static QString ledgerSum(const QString& database)
    {
        return wy::test::valueInFile(database, u"SELECT sum(n) FROM ledger"_s);
    }

    static QByteArray bytesOf(const QString& name)
    {
        QFile read(name);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(DatabaseCopy, BackupsAndSetAsideCopiesTakenWhileAnotherProcessWritesAreConsistentSnapshots)
{
    // Each copy starts as one of the writer's turns does, and the writer
    // commits again after it, however slow the machine.
    const auto writer = startWorker("transfer", wy::test::MovesATurn);
    for (int i = 0; i < 5; ++i) {
        const QString backup = file(u"b%1.bk"_s.arg(i));
        wy::test::giveTurn(*writer);
        ASSERT_OK(backupDatabaseFile(path, backup));
        EXPECT_OK(checkDatabaseIntegrity(backup));
        EXPECT_EQ(ledgerSum(backup), QString::number(LedgerTotal)) << "backup " << i;
        EXPECT_FALSE(QFile::exists(backup + u"-copying"_s));
        wy::test::giveTurn(*writer);
        ASSERT_TRUE(wy::test::ledgerMovesAwayFrom(path, backup)) << "the writer made no commit after backup " << i;
        const QString copy = file(u"k%1.bk"_s.arg(i));
        wy::test::giveTurn(*writer);
        ASSERT_OK(keepDatabaseFile(path, copy));
        EXPECT_OK(checkDatabaseIntegrity(copy));
        EXPECT_EQ(ledgerSum(copy), QString::number(LedgerTotal)) << "copy " << i;
        EXPECT_FALSE(QFile::exists(copy + u"-journal"_s));
        wy::test::giveTurn(*writer);
        ASSERT_TRUE(wy::test::ledgerMovesAwayFrom(path, copy)) << "the writer made no commit after keeping " << i;
    }
    // Restored as the writer moves: the live file becomes the snapshot, and
    // the writer commits on it after.
    wy::test::giveTurn(*writer);
    ASSERT_OK(restoreDatabaseFile(file(u"b2.bk"_s), path, int(wy::test::GenerousDeadline.count())));
    wy::test::giveTurn(*writer);
    EXPECT_TRUE(wy::test::ledgerMovesAwayFrom(path, file(u"b2.bk"_s))) << "the writer made no commit after the restore";
    wy::test::expectDbWorkerFinished(*writer);
    EXPECT_OK(checkDatabaseIntegrity(path));
    EXPECT_EQ(ledgerSum(path), QString::number(LedgerTotal));
    EXPECT_FALSE(QFile::exists(path + u"-journal"_s));

    const QString fresh = file(u"fresh.ZQ"_s);
    ASSERT_OK(restoreDatabaseFile(file(u"b4.bk"_s), fresh));
    EXPECT_EQ(ledgerSum(fresh), QString::number(LedgerTotal));
}

TEST_F(DatabaseCopy, RestoreIsRefusedWhileAnotherProcessHoldsTheFile)
{
    const QString backup = file(u"before.bk"_s);
    ASSERT_OK(backupDatabaseFile(path, backup));
    {
        Connection conn(nativeSqlite());
        ASSERT_OK(conn.openFile(backup));
        ASSERT_OK(conn.execute(u"UPDATE ledger SET n = 0"));
    }
    for (const char* mode : {"read", "hold"}) {
        SCOPED_TRACE(mode);
        QFile live(path);
        ASSERT_TRUE(live.open(QIODevice::ReadOnly));
        const QByteArray before = live.readAll();
        live.close();

        const auto holder = startWorker(mode, 0);
        const DbError refused = restoreDatabaseFile(backup, path, 500);
        EXPECT_EQ(refused.category, ErrorCategory::Locked) << refused.description.toStdString();
        ASSERT_TRUE(live.open(QIODevice::ReadOnly));
        EXPECT_EQ(live.readAll(), before);
        live.close();
        wy::test::expectDbWorkerFinished(*holder);
    }
    EXPECT_EQ(ledgerSum(path), QString::number(LedgerTotal));
    EXPECT_FALSE(QFile::exists(path + u"-journal"_s));
}

TEST_F(DatabaseCopy, FailuresLeaveNoPartialCopyAndCreateNothing)
{
    const QString target = file(u"t.bk"_s);
    const QString missing = file(u"missing.ZQ"_s);
    EXPECT_TRUE(backupDatabaseFile(missing, target).isError());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(checkDatabaseIntegrity(missing).isError());
    EXPECT_FALSE(QFile::exists(missing));

    // A backup into a folder that does not exist fails without leftovers.
    EXPECT_TRUE(backupDatabaseFile(path, file(u"no/such/t.bk"_s)).isError());
    EXPECT_FALSE(QDir(file(u"no"_s)).exists());

    // A damaged copy fails the check.
    const QString damaged = file(u"damaged.ZQ"_s);
    ASSERT_OK(backupDatabaseFile(path, damaged));
    QFile bytes(damaged);
    ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
    bytes.seek(4096 * 3);
    bytes.write(QByteArray(4096 * 4, '\x5a'));
    bytes.close();
    EXPECT_TRUE(checkDatabaseIntegrity(damaged).isError());
}

// A file made or copied with a mark carries it in its header from its first write, its source none; the
// declarations of a file's tables are read as it declares them.
// Asked to stop, a copy leaves nothing, a restore the target as it was, and
// the check ends at once (not read again by a writer).
TEST_F(DatabaseCopy, AnInterruptedCopyRestoreOrCheckStopsLeavingEverythingAsItWas)
{
    const QString backup = file(u"before.bk"_s);
    ASSERT_OK(backupDatabaseFile(path, backup));
    ASSERT_OK(Connection::createFile(file(u"other.ZQ"_s)));
    const QByteArray target = bytesOf(file(u"other.ZQ"_s));
    const struct {
        const char* name;
        std::function<DbError(const std::function<bool()>& interrupted)> run;
        std::function<void()> expectLeft;
    } cases[] = {
        {"backup",
         [&](const auto& interrupted) {
             return backupDatabaseFile(path, file(u"b.bk"_s), 10000, 0, true, interrupted);
         },
         [&] { EXPECT_EQ(QDir(dir.path()).entryList({u"b.bk*"_s}), QStringList()); }},
        {"restore",
         [&](const auto& interrupted) {
             return restoreDatabaseFile(
                 backup, file(u"other.ZQ"_s), ReplacedFileWaitMs, [] { return DbError{}; }, interrupted);
         },
         [&] {
             EXPECT_EQ(bytesOf(file(u"other.ZQ"_s)), target);
             EXPECT_FALSE(QFile::exists(file(u"other.ZQ-journal"_s)));
         }},
        {"check", [&](const auto& interrupted) { return checkDatabaseIntegrity(path, {}, interrupted); }, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int askings = 0;
        const DbError stopped = c.run([&] {
            ++askings;
            return true;
        });
        EXPECT_EQ(stopped.category, ErrorCategory::Interrupted) << stopped.description.toStdString();
        EXPECT_GE(askings, 1);
        c.expectLeft();
        EXPECT_OK(c.run([] { return false; }));
    }
    EXPECT_EQ(ledgerSum(file(u"other.ZQ"_s)), QString::number(LedgerTotal));
}

TEST_F(DatabaseCopy, AFileMadeOrCopiedWithAMarkCarriesIt)
{
    constexpr std::uint32_t Mark = 0x8badf00d; // beyond the pragma's signed range
    const QString made = file(u"made.ZQ"_s);
    ASSERT_OK(Connection::createFile(made, Mark));
    EXPECT_EQ(applicationIdOf(made), Mark);
    const QString copy = file(u"copy.ZQ"_s);
    ASSERT_OK(backupDatabaseFile(path, copy, 10000, Mark));
    EXPECT_EQ(applicationIdOf(copy), Mark);
    EXPECT_EQ(applicationIdOf(path), 0u);
    EXPECT_EQ(ledgerSum(copy), QString::number(LedgerTotal));

    QList<DeclaredTable> declared;
    ASSERT_OK(readDeclaredTables(copy, {u"LEDGER"_s, u"missing"_s}, declared));
    ASSERT_EQ(declared.size(), 2);
    EXPECT_TRUE(declared[0].found);
    EXPECT_FALSE(declared[0].withoutRowid || declared[0].strict);
    EXPECT_EQ(
        declared[0].columns,
        (QList<DeclaredColumn>{{u"id"_s, u"INTEGER"_s, false, 1, false, {}}, {u"n"_s, u"LONG"_s, true, 0, false, {}}}));
    EXPECT_FALSE(declared[1].found);
}

// A file from outside is opened with the engine's defences: its schema cannot be written around the engine's
// checks, as it can on a connection that trusts the file.
TEST_F(DatabaseCopy, AFileFromOutsideIsOpenedWithTheEnginesDefences)
{
    const QString rewrite = u"UPDATE sqlite_schema SET sql = sql WHERE name = 'ledger'"_s;
    ConnectionOptions outside = nativeSqlite();
    outside.fromOutside = true;
    for (const bool fromOutside : {false, true}) {
        SCOPED_TRACE(fromOutside);
        Connection connection(fromOutside ? outside : nativeSqlite());
        ASSERT_OK(connection.openFile(path));
        ASSERT_OK(connection.execute(u"PRAGMA writable_schema = ON"));
        EXPECT_EQ(connection.execute(Sql::asWritten(rewrite, Sql::Written::TestPlant{})).isError(), fromOutside);
    }
}

TEST_F(DatabaseCopy, RestoreOverAFileThatIsNoDatabaseIgnoresItsStaleJournal)
{
    const QString backup = file(u"good.bk"_s);
    ASSERT_OK(backupDatabaseFile(path, backup));
    const QString target = file(u"broken.ZQ"_s);
    for (const QString& junk : {target, target + u"-journal"_s}) {
        QFile out(junk);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not a database");
    }
    ASSERT_OK(restoreDatabaseFile(backup, target));
    EXPECT_FALSE(QFile::exists(target + u"-journal"_s));
    EXPECT_OK(checkDatabaseIntegrity(target));
    EXPECT_EQ(ledgerSum(target), QString::number(LedgerTotal));
}

// The file copied from is only read: a write-protected backup restores, and
// a backup in WAL mode keeps its bytes and its journal mode.
TEST_F(DatabaseCopy, TheSourceOfACopyIsOnlyRead)
{
    const QString walBackup = file(u"wal.bk"_s);
    const QString lockedBackup = file(u"locked.bk"_s);
    ASSERT_OK(backupDatabaseFile(path, walBackup));
    ASSERT_OK(backupDatabaseFile(path, lockedBackup));
    {
        Connection wal(nativeSqlite());
        ASSERT_OK(wal.openFile(walBackup));
        ASSERT_OK(wal.execute(u"PRAGMA journal_mode=WAL"));
    }
    ASSERT_TRUE(QFile::setPermissions(lockedBackup, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const auto md5 = [](const QString& name) {
        QFile bytes(name);
        return bytes.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Md5)
                                               : QByteArray();
    };
    for (const QString& backup : {walBackup, lockedBackup}) {
        SCOPED_TRACE(backup.toStdString());
        const QByteArray before = md5(backup);
        EXPECT_OK(checkDatabaseIntegrity(backup));
        const QString target = file(u"restored.ZQ"_s);
        EXPECT_OK(restoreDatabaseFile(backup, target));
        EXPECT_OK(restoreDatabaseFile(backup, path));
        EXPECT_OK(backupDatabaseFile(backup, file(u"again.bk"_s)));
        EXPECT_EQ(ledgerSum(target), QString::number(LedgerTotal));
        EXPECT_EQ(md5(backup), before);
        QFile::remove(target);
    }
    Connection reader({&makePassThroughDialect, 10000, true});
    ASSERT_OK(reader.openFile(walBackup));
    EXPECT_EQ(wy::test::firstValue(reader, u"PRAGMA journal_mode"_s), "wal");
}

// Nothing the layer reads of a file a connection of this process holds lets
// go of its lock: the system drops every lock a process has on a file as soon
// as any descriptor of that file in the process closes, and another
// workstation could then write under a read this process believes it holds.
TEST_F(DatabaseCopy, ReadingAFileThisProcessHoldsLeavesItsLockHeld)
{
    const struct {
        const char* name;
        std::function<void()> read;
    } cases[] = {
        {"set aside", [&] { EXPECT_OK(keepDatabaseFile(path, file(u"copy.bk"_s))); }},
        {"copied", [&] { EXPECT_OK(backupDatabaseFile(path, file(u"copy.bk"_s))); }},
        {"its header",
         [&] {
             EXPECT_TRUE(isDatabaseFile(path));
             EXPECT_NE(changeCountOf(path), 0u);
             EXPECT_EQ(applicationIdOf(path), 0u);
         }},
        {"opened again",
         [&] {
             Connection again(nativeSqlite());
             EXPECT_OK(again.openFile(path));
         }},
    };
    const QString write = u"UPDATE counter SET n = n + 1"_s;
    const auto other = wy::test::startDbWorker("try", path, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file(u"copy.bk"_s));
        Connection reader(nativeSqlite());
        ASSERT_OK(reader.openFile(path));
        ASSERT_OK(reader.execute(u"BEGIN"));
        EXPECT_EQ(wy::test::firstValue(reader, u"SELECT n FROM counter"_s), u"0"_s);
        c.read();
        EXPECT_EQ(wy::test::answerOf(*other, write), "locked");
        ASSERT_OK(reader.execute(u"ROLLBACK"));
        EXPECT_EQ(wy::test::answerOf(*other, u"UPDATE counter SET n = 0"_s), "ran");
    }
    wy::test::expectDbWorkerFinished(*other);
}

// A copy holds its source while it reads its bytes, so that no other
// workstation writes it meanwhile, and lets its writers in before the copy
// goes to the disk. It holds its own file throughout, which no cleaning then
// takes for one a killed program left (removeAbandonedCopies).
TEST_F(DatabaseCopy, ACopyHoldsItsSourceOnlyWhileItReadsItsBytes)
{
    const QString copy = file(u"copy.bk"_s);
    const QString write = u"UPDATE counter SET n = n + 1"_s;
    const QString writeCopy = u"PRAGMA user_version = 7"_s;
    const auto source = wy::test::startDbWorker("try", path, 1);
    std::unique_ptr<QProcess> itself;
    std::vector<QByteArray> sourceAnswers;
    std::vector<QByteArray> copyAnswers;
    // Unchecked: the check, which reads the copy alone, asks too.
    ASSERT_OK(backupDatabaseFile(path, copy, 10000, 0, false, [&] {
        sourceAnswers.push_back(wy::test::answerOf(*source, write));
        // The copy is a database as it begins and once its bytes are all in.
        if (!itself)
            itself = wy::test::startDbWorker("try", copy + u"-copying"_s, 1);
        if (copyAnswers.empty() || sourceAnswers.back() != "locked")
            copyAnswers.push_back(wy::test::answerOf(*itself, writeCopy));
        return false;
    }));
    ASSERT_GE(sourceAnswers.size(), 2u);
    EXPECT_EQ(sourceAnswers.back(), "ran");
    sourceAnswers.pop_back();
    EXPECT_EQ(sourceAnswers, std::vector<QByteArray>(sourceAnswers.size(), "locked"));
    EXPECT_EQ(copyAnswers, (std::vector<QByteArray>{"locked", "locked"}));
    wy::test::expectDbWorkerFinished(*itself);
    wy::test::expectDbWorkerFinished(*source);
    EXPECT_EQ(wy::test::valueInFile(copy, u"SELECT n FROM counter"_s), u"0"_s);
    EXPECT_EQ(wy::test::valueInFile(path, u"SELECT n FROM counter"_s), u"1"_s);
    EXPECT_EQ(wy::test::valueInFile(copy, u"PRAGMA user_version"_s), u"0"_s);
}

// A copy broken off leaves its partial file; the next cleaning removes it,
// but never the partial file of a copy still being written, nor a file of
// someone else's that only ends like a partial copy.
TEST_F(DatabaseCopy, AbandonedPartialCopiesAreRemovedAndRunningOnesStay)
{
    const QString abandoned = file(u"live_2026.ZQ-copying"_s);
    const QString running = file(u"other.bk-copying"_s);
    const QString notes = file(u"notes.txt-copying"_s);
    const QString empty = file(u"empty.ZQ-copying"_s);
    for (const QString& partial : {abandoned, running})
        ASSERT_OK(backupDatabaseFile(path, partial));
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("会议记录");
    text.close();
    QFile(empty).open(QIODevice::WriteOnly);
    QFile(abandoned + u"-journal"_s).open(QIODevice::WriteOnly);
    Connection writer(nativeSqlite());
    ASSERT_OK(writer.openFile(running));
    ASSERT_OK(writer.beginTrans());
    ASSERT_OK(writer.execute(u"DELETE FROM ledger"));

    removeAbandonedCopies(dir.path());
    EXPECT_FALSE(QFile::exists(abandoned));
    EXPECT_FALSE(QFile::exists(abandoned + u"-journal"_s));
    EXPECT_TRUE(QFile::exists(notes));
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_OK(writer.rollbackTrans());
}

} // namespace
} // namespace wy::db
