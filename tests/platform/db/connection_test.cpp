/*
 * Drives Connection against SQLite files in temporary directories: which files it opens, creates
 * and refuses, how connection strings are read and written, and how statements, transactions,
 * locks and interrupts end. The tests of opening build their own files, while those on
 * ConnectionOnFile start from an open connection and a table t. The lock tests put further
 * connections on the same file, where one must hold its lock before another runs the statement
 * under test. Outcomes come back as a DbError, judged by its category, number or text, and are
 * often confirmed by counting the rows that one of the connections sees.
 */
#include "platform/db/connection.h"

#include "db_test_support.h"
#include "platform/db/connection_string.h"
#include "platform/db/forward_reader.h"
#include "platform/db/recordset.h"
#include "support/first_value.h"
#include "support/wait_until.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

// Gives each test its own file with an empty table t and conn open on it. Further connections
// reach the same file through path.
class ConnectionOnFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(u"set.ZQ"_s);
        // The file has to be created first, as openFile refuses a missing one.
        ASSERT_OK(Connection::createFile(path));
        ASSERT_OK(conn.openFile(path));
        // The primary key on k is what lets a test cause a key violation by inserting 'a' twice.
        ASSERT_OK(conn.execute(u"CREATE TABLE t (k TEXT(4) PRIMARY KEY, n LONG)"));
    }

    // Reads through the connection it is given, so the result is what that connection sees. Within
    // a transaction started by a plain BEGIN it also takes the read lock.
    static QString count(Connection& on) { return wy::test::firstValue(on, u"SELECT count(*) FROM t"_s); }

    // Declared before conn and so destroyed after it: the file is closed before its directory is
    // removed.
    QTemporaryDir dir;
    QString path;
    Connection conn{nativeSqlite()};
};

TEST(ConnectionOpen, RefusesFilesThatAreNoWritableDatabase)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"missing.ZQ"_s);
    const QString notADatabase = dir.filePath(u"notes.ZQ"_s);
    const QString empty = dir.filePath(u"empty.ZQ"_s);
    const QString readOnly = dir.filePath(u"readonly.ZQ"_s);
    QFile notes(notADatabase);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // 200 lines of 44 bytes make 8800, well over the 100 bytes of an SQLite header, so the file is
    // refused for its content and not for being short.
    notes.write(QByteArray("These are not the rows you are looking for.\n").repeated(200));
    notes.close();
    // The temporary QFile leaves a file of no bytes. SQLite by itself would take that for a new
    // database, so the refusal has to come from Connection.
    QFile(empty).open(QIODevice::WriteOnly);
    ASSERT_OK(Connection::createFile(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    const struct {
        QString path;
        const char* says;
    } cases[] = {{missing, "Could not find file"},
                 {notADatabase, "Unrecognized database format"},
                 {empty, "Unrecognized database format"},
                 {readOnly, "read-only"},
                 {dir.path(), "Unrecognized database format"}};
    // The Jet text must hold the phrase of the case and the description the path, so the user
    // learns which file was meant. A failed open leaves the connection closed.
    for (const auto& c : cases) {
        Connection conn;
        const DbError error = conn.openFile(c.path);
        EXPECT_TRUE(error.isError()) << c.path.toStdString();
        EXPECT_TRUE(error.jetText.contains(QLatin1String(c.says))) << error.jetText.toStdString();
        EXPECT_TRUE(error.description.contains(c.path)) << error.description.toStdString();
        EXPECT_EQ(conn.state(), ObjectState::Closed);
    }
    EXPECT_FALSE(QFileInfo::exists(missing)) << "opening must not create the file";
}

TEST(ConnectionOpen, CreatesOnlyNewFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"new.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    // A file without content would be refused by openFile, so createFile has to write a database
    // into it.
    EXPECT_GT(QFileInfo(path).size(), 0);
    // Creating over an existing file must fail, or the data in it would be lost.
    EXPECT_TRUE(Connection::createFile(path).isError());
    Connection conn;
    EXPECT_OK(conn.openFile(path));
    EXPECT_TRUE(conn.isOpen());
}

TEST(ConnectionOpen, TakesTheDataSourceOfTheConnectionStringAndKeepsNoPassword)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"帐套.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    ConnectionString text;
    text.dataSource = path;
    text.systemDatabase = u"/opt/wy/system.mdw"_s;
    text.password = u"secret-from-settings"_s;
    Connection conn;
    ASSERT_OK(conn.open(text.toString()));
    EXPECT_EQ(conn.dataSource(), path);
    EXPECT_FALSE(conn.connectionString().contains(QLatin1String("secret")));

    // The string the first connection gives back, with the password gone, must still be enough to
    // open the same file.
    Connection second;
    EXPECT_OK(second.open(conn.connectionString()));
    // This string names no data source. The refused open also leaves second closed, although it
    // was open until then.
    EXPECT_TRUE(second.open(u"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False"_s).isError());
    EXPECT_EQ(second.state(), ObjectState::Closed);
}

TEST(ConnectionOpen, UsesTheRollbackJournal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wal.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    {
        Connection conn(nativeSqlite());
        ASSERT_OK(conn.openFile(path));
        ASSERT_OK(conn.execute(u"PRAGMA journal_mode=WAL"));
    }
    Connection conn(nativeSqlite());
    ASSERT_OK(conn.openFile(path));
    Recordset mode;
    ASSERT_OK(mode.open(u"PRAGMA journal_mode", conn));
    // "delete" is SQLite's name for its default rollback journal.
    EXPECT_EQ(mode.value(0), Value("delete"));
}

// WAL mode belongs to the file: a file another program holds in WAL mode
// cannot be switched, and opening it for writing says so instead of running
// on a journal that several workstations cannot share. Opened only to read,
// the file is left in its mode.
TEST(ConnectionOpen, AWalFileThatCannotBeSwitchedIsReportedAndAReaderLeavesItAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wal.ZQ"_s);
    ASSERT_OK(Connection::createFile(path));
    // Stays open during the first half, which is what keeps the writer below from switching the
    // mode.
    Connection holder(nativeSqlite());
    ASSERT_OK(holder.openFile(path));
    ASSERT_OK(holder.execute(u"PRAGMA journal_mode=WAL"));
    ASSERT_OK(holder.execute(u"CREATE TABLE t (n LONG)"));

    Connection writer(nativeSqlite());
    const DbError refused = writer.openFile(path);
    EXPECT_TRUE(refused.isError());
    EXPECT_TRUE(refused.description.contains(path)) << refused.description.toStdString();
    EXPECT_EQ(writer.state(), ObjectState::Closed);

    ConnectionOptions readOnly = nativeSqlite();
    readOnly.readOnly = true;
    Connection reader(readOnly);
    ASSERT_OK(reader.openFile(path));
    // The reader gets in beside the holder and finds the mode as it was, where the writer was
    // refused.
    EXPECT_EQ(wy::test::firstValue(reader, u"PRAGMA journal_mode"_s), "wal");
    EXPECT_EQ(wy::test::firstValue(reader, u"SELECT count(*) FROM t"_s), "0");
    EXPECT_TRUE(reader.execute(u"INSERT INTO t VALUES (1)").isError());
    EXPECT_FALSE(reader.close().isError());
    // The holder closes last. In SQLite the last connection to leave a WAL database writes the log
    // back into the file.
    EXPECT_FALSE(holder.close().isError());

    // Nobody else has it open: the reader still changes nothing, a writer switches it.
    ASSERT_OK(reader.openFile(path));
    EXPECT_FALSE(reader.close().isError());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read from the bytes of the file, since opening it for writing to ask for the mode would
    // itself switch it.
    EXPECT_EQ(file.read(20).at(18), 2) << "the header's write version says WAL";
    file.close();
    // With everyone else gone, the same writer that was refused above gets in and switches the
    // file.
    ASSERT_OK(writer.openFile(path));
    EXPECT_EQ(wy::test::firstValue(writer, u"PRAGMA journal_mode"_s), "delete");
}

// Any file name comes back from the connection string unchanged: quotes of
// both kinds, semicolons, equals signs and blanks included.
TEST(ConnectionOpen, AnyFileNameRoundTripsThroughTheConnectionString)
{
    QTemporaryDir dir;
    // The third name below contains a whole "Data Source=a.ZQ". This file exists so that a string
    // cut at the wrong quote would open it without an error, and the checks have to notice.
    ASSERT_OK(Connection::createFile(dir.filePath(u"a.ZQ"_s)));
    for (const char* name : {"a'b.ZQ", "a\"b;c.ZQ", "a'b\";Data Source=a.ZQ", "x=y;'z'.ZQ", " blank .ZQ", "\"\"q.ZQ"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        SCOPED_TRACE(name);
        ASSERT_OK(Connection::createFile(path));
        ConnectionString text;
        text.dataSource = path;
        // The password holds both kinds of quotes and a semicolon, so it tests the quoting of a
        // second value in the same string.
        text.password = u"p'w\";"_s;
        const auto parsed = ConnectionString::parse(text.toString());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->dataSource, path);
        EXPECT_EQ(parsed->password, text.password);
        Connection conn(nativeSqlite());
        ASSERT_OK(conn.open(text.toString()));
        EXPECT_EQ(conn.dataSource(), path);
        // The table is made through the first connection and looked for through the second, which
        // shows that both strings lead to the same file and not just to one that opens.
        ASSERT_OK(conn.execute(u"CREATE TABLE mine (n LONG)"));
        Connection again(nativeSqlite());
        ASSERT_OK(again.open(conn.connectionString()));
        EXPECT_EQ(wy::test::firstValue(again, u"SELECT count(*) FROM mine"_s), "0");
    }
}

// A name that begins with "file:" is a file like any other, never a URI
// whose parameters (nolock, mode, vfs) would change how the file is opened.
TEST(ConnectionOpen, ANameBeginningWithFileIsAFileNotAUri)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The name has to begin with "file:", which it would not with a directory before it. So it is
    // given relative to the working directory.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // uriTarget is the file that SQLite would open if it read the name as a URI.
    const struct {
        const char* name;
        const char* uriTarget;
    } cases[] = {{"file:x.ZQ?nolock=1", "x.ZQ"}, {"file:y.ZQ", "y.ZQ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // Both files exist, so a name read as a URI would open the wrong one without an error.
        ASSERT_OK(Connection::createFile(QString::fromUtf8(c.uriTarget)));
        ASSERT_OK(Connection::createFile(name));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << "the file is created under its own name";
        Connection conn(nativeSqlite());
        ASSERT_OK(conn.openFile(name));
        ASSERT_OK(conn.execute(u"CREATE TABLE mine (n LONG)"));
        Connection other(nativeSqlite());
        ASSERT_OK(other.openFile(dir.filePath(QString::fromUtf8(c.uriTarget))));
        // The table must not have landed in the URI's target, whose schema therefore stays empty.
        EXPECT_EQ(wy::test::firstValue(other, u"SELECT count(*) FROM sqlite_schema"_s), "0");
    }
    // The working directory belongs to the whole process, and this one is deleted together with
    // dir.
    QDir::setCurrent(previous);
}

TEST(ConnectionStringText, IsParsedByKeyWithoutRegardToCase)
{
    // The keys come in mixed case with blanks around them, the quoted path keeps its semicolon,
    // and the last part, an x without an equals sign, is passed over.
    const auto parsed = ConnectionString::parse(
        u"provider=Microsoft.Jet.OLEDB.4.0; DATA SOURCE = \"/data/a;b.ZQ\" ;Jet OLEDB:System "
        "Database=/opt/system.mdw;Persist Security Info=False;Jet OLEDB:Database Password=pw;x"_s);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->provider, "Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(parsed->dataSource, "/data/a;b.ZQ");
    EXPECT_EQ(parsed->systemDatabase, "/opt/system.mdw");
    EXPECT_EQ(parsed->password, "pw");
    EXPECT_EQ(ConnectionString::parse(parsed->toString())->dataSource, parsed->dataSource);
    // toString writes the keys in a fixed order and spelling, and quotes the path for its
    // semicolon while the system database stays bare.
    EXPECT_EQ(parsed->toString(),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/a;b.ZQ\";Jet OLEDB:System Database=/opt/system.mdw;"
              "Persist Security Info=False;Jet OLEDB:Database Password=pw");
}

TEST_F(ConnectionOnFile, ExecuteGivesTheRowsChanged)
{
    // Starts at -1, a count no statement gives, so a call that left it alone would show.
    long long changed = -1;
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)", &changed));
    EXPECT_EQ(changed, 1);
    // Adds 'ax' with n = 2. The update then makes the two values 10 and 20, so the delete of those
    // above 10 takes one row.
    ASSERT_OK(conn.execute(u"INSERT INTO t SELECT k || 'x', n + 1 FROM t", &changed));
    EXPECT_EQ(changed, 1);
    ASSERT_OK(conn.execute(u"UPDATE t SET n = n * 10", &changed));
    EXPECT_EQ(changed, 2);
    // A SELECT reports 0, not the 2 that SQLite still holds from the update before it.
    ASSERT_OK(conn.execute(u"SELECT * FROM t", &changed));
    EXPECT_EQ(changed, 0);
    ASSERT_OK(conn.execute(u"DELETE FROM t WHERE n > 10", &changed));
    EXPECT_EQ(changed, 1);
}

// SQLite keeps the count of the last statement that changed rows; a schema
// change after it must not report that count as its own.
TEST_F(ConnectionOnFile, SchemaChangesReportNoRowsChanged)
{
    // Opened with the default options, so these statements go through the Access dialect and not
    // the native one of conn.
    Connection access;
    ASSERT_OK(access.openFile(path));
    ASSERT_OK(access.execute(u"INSERT INTO t (k, n) SELECT 'a', 1"));
    ASSERT_OK(access.execute(u"INSERT INTO t (k, n) SELECT 'b', 2"));
    // The order matters: the view and the column m are made before they are dropped.
    const char* const changes[] = {"CREATE VIEW v AS SELECT k FROM t", "ALTER TABLE t ADD COLUMN m LONG",
                                   "ALTER TABLE t DROP COLUMN m", "DROP VIEW v"};
    for (const char* change : changes) {
        long long changed = -1;
        // Changes both rows before each schema change, so a count left over from it would show as
        // 2 and not 0.
        ASSERT_OK(access.execute(u"UPDATE t SET n = n + 1", &changed));
        ASSERT_EQ(changed, 2);
        ASSERT_OK(access.execute(Sql::asWritten(QString::fromUtf8(change), Sql::Written::TestPlant{}), &changed));
        EXPECT_EQ(changed, 0) << change;
    }
}

TEST_F(ConnectionOnFile, ErrorsCarryTheirCategoryAndNumber)
{
    // The row that the last case collides with.
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    // Two statements in one text count as a syntax error. An unknown column is told as a parameter
    // without a value, as Jet does, while a missing table or view is named in the message, Chinese
    // names included.
    const struct {
        const char* sql;
        ErrorCategory category;
        int number;
        const char* says;
    } cases[] = {
        {"SELEC * FROM t", ErrorCategory::Syntax, -2147217900, "Syntax error"},
        {"SELECT 1; SELECT 2", ErrorCategory::Syntax, -2147217900, "Characters found after end of SQL statement."},
        {"SELECT nosuch(1)", ErrorCategory::Syntax, -2147217900, "Undefined function 'nosuch' in expression."},
        {"SELECT * FROM 用户表", ErrorCategory::ObjectMissing, -2147217865,
         "Cannot find the input table or query '用户表'."},
        {"DROP VIEW 视图", ErrorCategory::ObjectMissing, -2147217865, "Cannot find the input table or query '视图'."},
        {"SELECT FSerialNum FROM t", ErrorCategory::Parameter, -2147217904, "No value given"},
        {"INSERT INTO t VALUES ('a', 2)", ErrorCategory::KeyViolation, -2147217873, "duplicate values"},
    };
    for (const auto& c : cases) {
        const DbError error = conn.execute(Sql::asWritten(QString::fromUtf8(c.sql), Sql::Written::TestPlant{}));
        EXPECT_EQ(error.category, c.category) << c.sql << ": " << error.description.toStdString();
        EXPECT_EQ(error.number, c.number) << c.sql;
        EXPECT_TRUE(error.jetText.contains(QString::fromUtf8(c.says))) << error.jetText.toStdString();
    }
}

TEST_F(ConnectionOnFile, TransactionsCommitAndRollBack)
{
    ASSERT_OK(conn.beginTrans());
    EXPECT_TRUE(conn.inTransaction());
    // A second begin is an error and leaves the first transaction open, so the insert after it can
    // still be rolled back.
    EXPECT_TRUE(conn.beginTrans().isError());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    ASSERT_OK(conn.rollbackTrans());
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(conn), "0");

    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    ASSERT_OK(conn.commitTrans());
    EXPECT_EQ(count(conn), "1");

    // Outside a transaction a commit is an error but a rollback is not, so cleanup code can roll
    // back without asking first.
    EXPECT_TRUE(conn.commitTrans().isError());
    EXPECT_OK(conn.rollbackTrans());
}

TEST_F(ConnectionOnFile, AFailedStatementLeavesTheTransactionOpen)
{
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('b', 2)"));
    // The failed insert undoes just itself. Row 'b' is still pending, and the rollback takes it
    // away, which leaves the one 'a' from before the transaction.
    EXPECT_EQ(conn.execute(u"INSERT INTO t VALUES ('a', 3)").category, ErrorCategory::KeyViolation);
    EXPECT_TRUE(conn.inTransaction());
    ASSERT_OK(conn.rollbackTrans());
    EXPECT_EQ(count(conn), "1");
}

TEST_F(ConnectionOnFile, RollbackIsQuietAfterSqliteEndedTheTransaction)
{
    ASSERT_OK(conn.execute(u"CREATE TABLE big (b LONGBINARY)"));
    Recordset pages;
    ASSERT_OK(pages.open(u"PRAGMA page_count", conn));
    const long long used = pages.value(0).asInteger();
    // Leaves room for two more pages. SQLite's largest page is 65536 bytes, so two hold 131072 at
    // most and the blob of 1000000 bytes cannot fit.
    ASSERT_OK(conn.execute(Sql::asWritten(u"PRAGMA max_page_count = %1"_s.arg(used + 2), Sql::Written::TestPlant{})));
    ASSERT_OK(conn.beginTrans());
    const DbError full = conn.execute(u"INSERT INTO big VALUES (zeroblob(1000000))");
    EXPECT_TRUE(full.isError());
    // When the database is full SQLite may roll back by itself. The caller's own rollback must
    // then succeed all the same, and the connection must not think it is still in a transaction.
    EXPECT_OK(conn.rollbackTrans());
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(ConnectionOnFile, AWriterWaitsForAnotherConnectionsLockUpToTheBusyTimeout)
{
    Connection other(nativeSqlite());
    // In milliseconds: long enough to wait for the lock, short enough to give up soon, as conn
    // keeps it until its commit.
    other.setBusyTimeout(150);
    ASSERT_OK(other.openFile(path));
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    const DbError locked = other.execute(u"INSERT INTO t VALUES ('b', 2)");
    EXPECT_EQ(locked.category, ErrorCategory::Locked);
    EXPECT_EQ(locked.jetText, "Could not update; currently locked.");
    EXPECT_EQ(locked.description, u"不能更新，数据正被其他用户锁定。请稍后再试。"_s);
    // beginTrans is refused too, so it takes the write lock at once and does not leave it to the
    // first write.
    EXPECT_EQ(other.beginTrans().category, ErrorCategory::Locked);
    ASSERT_OK(conn.commitTrans());
    // The very statement that was refused goes through once the lock is gone.
    EXPECT_OK(other.execute(u"INSERT INTO t VALUES ('b', 2)"));
    EXPECT_EQ(count(other), "2");
}

// A lock met while only reading is told as a read's; only a write says it
// cannot update.
TEST_F(ConnectionOnFile, ALockMetWhileReadingSaysItCouldNotRead)
{
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    Connection reader; // the program's dialect, as the windows read
    reader.setBusyTimeout(50);
    // Opened before the lock is taken, since opening has to read the file as well.
    ASSERT_OK(reader.openFile(path));
    const QString cannotRead = u"不能读取，数据正被其他用户写入。请稍后再试。"_s;
    const QString cannotUpdate = u"不能更新，数据正被其他用户锁定。请稍后再试。"_s;
    // Three ways of reading, each opened anew. Each must give the reading message, whatever object
    // meets the lock.
    const std::pair<const char*, std::function<DbError()>> attempts[] = {
        {"forward-only recordset",
         [&] {
             Recordset rows;
             return rows.open(u"SELECT * FROM t", reader, CursorType::ForwardOnly, LockType::ReadOnly);
         }},
        {"keyset recordset",
         [&] {
             Recordset rows;
             return rows.open(u"SELECT * FROM t", reader, CursorType::Keyset, LockType::Optimistic);
         }},
        {"forward reader",
         [&] {
             ForwardReader rows;
             if (DbError error = rows.open(u"SELECT * FROM t", reader); error.isError())
                 return error;
             // A lock may show up at the first row and not at open, so the rows are read to the
             // end before the error is asked for.
             while (rows.next()) {
             }
             return rows.error();
         }},
    };
    // The insert through a recordset shows that the message follows the statement and not the
    // object that runs it. Beginning a transaction counts as a write.
    const std::pair<const char*, std::function<DbError()>> writes[] = {
        {"insert", [&] { return reader.execute(u"INSERT INTO t VALUES ('b', 2)"); }},
        {"insert through a recordset",
         [&] {
             Recordset none;
             return none.open(u"INSERT INTO t VALUES ('c', 3)", reader);
         }},
        {"begin", [&] { return reader.beginTrans(); }},
    };
    Connection writer(nativeSqlite());
    ASSERT_OK(writer.openFile(path));
    // An exclusive lock shuts out readers too. With the rollback journal a plain write lock would
    // still let them read until the commit, and the reading attempts would succeed.
    ASSERT_OK(writer.execute(u"BEGIN EXCLUSIVE"));
    for (const auto& [name, attempt] : attempts) {
        SCOPED_TRACE(name);
        const DbError error = attempt();
        EXPECT_EQ(error.category, ErrorCategory::Locked);
        EXPECT_EQ(error.description, cannotRead);
    }
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        const DbError error = write();
        EXPECT_EQ(error.category, ErrorCategory::Locked);
        EXPECT_EQ(error.description, cannotUpdate);
    }
    ASSERT_OK(writer.execute(u"COMMIT"));
    // One row: none of the refused inserts got in.
    EXPECT_EQ(count(reader), "1");
}

// A commit that cannot get past a reader within the busy timeout rolls back:
// the writer's lock goes, so that the others can go on working.
TEST_F(ConnectionOnFile, ABusyCommitRollsBackAndReleasesTheLock)
{
    Connection reader(nativeSqlite());
    ASSERT_OK(reader.openFile(path));
    // A plain BEGIN takes no lock yet; the count below takes the read lock.
    ASSERT_OK(reader.execute(u"BEGIN"));
    ASSERT_EQ(count(reader), "0"); // holds its read lock until the transaction ends

    conn.setBusyTimeout(200);
    ASSERT_OK(conn.beginTrans());
    // The insert succeeds beside the reader. With the rollback journal it is the commit that needs
    // all readers gone, so it is the commit that fails, after 200 ms.
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    const DbError failed = conn.commitTrans();
    EXPECT_EQ(failed.category, ErrorCategory::Locked);
    EXPECT_FALSE(conn.inTransaction());

    Connection third(nativeSqlite());
    third.setBusyTimeout(100);
    ASSERT_OK(third.openFile(path));
    // beginTrans needs the write lock, so its success shows that conn gave it up, although the
    // reader still holds its own.
    EXPECT_OK(third.beginTrans());
    EXPECT_OK(third.rollbackTrans());
    ASSERT_OK(reader.rollbackTrans());
    EXPECT_EQ(count(reader), "0");
}

// A reader that finishes while the commit waits lets it through.
TEST_F(ConnectionOnFile, ACommitWaitsForAReaderWithinTheBusyTimeout)
{
    Connection reader(nativeSqlite());
    ASSERT_OK(reader.openFile(path));
    ASSERT_OK(reader.execute(u"BEGIN"));
    ASSERT_EQ(count(reader), "0");
    // Ten minutes, far more than the test needs, so a slow machine does not turn the wait into a
    // failure.
    conn.setBusyTimeout(600000);
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    // A commit waiting for readers keeps new ones out: once a fresh reader is
    // refused, the commit waits, and the reader finishes.
    Connection fresh(nativeSqlite());
    // Without a timeout each try comes back at once, and its refusal shows that the commit has
    // begun to wait.
    fresh.setBusyTimeout(0);
    ASSERT_OK(fresh.openFile(path));
    std::atomic<bool> refused = false;
    // While the main thread waits in the commit, this thread alone uses fresh and reader, so no
    // connection is shared between the two.
    std::thread finish([&] {
        refused = wy::test::waitUntil([&] { return fresh.execute(u"SELECT count(*) FROM t").isError(); });
        // The reader ends even if no refusal was seen, or the commit would wait out its ten
        // minutes.
        EXPECT_FALSE(reader.rollbackTrans().isError());
    });
    EXPECT_OK(conn.commitTrans());
    finish.join();
    EXPECT_TRUE(refused) << "the commit never waited";
    EXPECT_EQ(count(conn), "1");
}

// A statement that would run for minutes stops when the interrupt check says
// so, or when another thread interrupts it; the connection stays usable.
TEST_F(ConnectionOnFile, ALongStatementCanBeInterrupted)
{
    // Counts up to a billion, so it ends early just by being interrupted.
    const QString endless =
        u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000000) SELECT count(*) FROM c"_s;
    int checks = 0;
    // The first three calls let the statement go on and the fourth stops it, hence at least 4
    // checks below.
    conn.setInterruptCheck([&] { return ++checks > 3; });
    DbError stopped = conn.execute(Sql::asWritten(endless, Sql::Written::TestPlant{}));
    EXPECT_EQ(stopped.category, ErrorCategory::Interrupted);
    EXPECT_EQ(stopped.number, -2147217842);
    EXPECT_GE(checks, 4);

    Recordset rows;
    // Back to 0, so that opening the recordset also gets past three checks before it is stopped.
    checks = 0;
    EXPECT_EQ(rows.open(wy::db::Sql::asWritten(endless, wy::db::Sql::Written::TestPlant{}), conn).category,
              ErrorCategory::Interrupted);

    // The counter is already past 3, so with the check still set a later statement could be
    // stopped as well.
    conn.setInterruptCheck({});
    EXPECT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    EXPECT_EQ(count(conn), "1");

    // The check says only that the statement runs; the other thread stops it.
    std::atomic<bool> running = false;
    conn.setInterruptCheck([&running] {
        running = true;
        return false;
    });
    std::thread stopper([&] {
        // Waits until the check has been called, because in SQLite an interrupt that comes before
        // the statement runs has no effect on it.
        if (wy::test::waitUntil([&] { return running.load(); }))
            conn.interrupt();
    });
    stopped = conn.execute(Sql::asWritten(endless, Sql::Written::TestPlant{}));
    stopper.join();
    EXPECT_EQ(stopped.category, ErrorCategory::Interrupted);
    // The check refers to the local variable running, so it is taken off before that goes out of
    // scope.
    conn.setInterruptCheck({});
}

TEST_F(ConnectionOnFile, ARecordsetOutlivesItsConnectionButNoLongerReads)
{
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    Recordset rs;
    ASSERT_OK(rs.open(u"t", conn, CursorType::Static, LockType::Optimistic));
    // Closing succeeds with a recordset still open on the connection.
    ASSERT_OK(conn.close());
    EXPECT_EQ(conn.state(), ObjectState::Closed);
    // The current row can still be read, but requery needs the connection and fails.
    EXPECT_EQ(rs.value(u"k"_s), Value("a"));
    EXPECT_TRUE(rs.requery().isError());
    EXPECT_TRUE(conn.execute(u"SELECT 1").isError());
}

TEST_F(ConnectionOnFile, ASchemaChangeOnAnotherConnectionIsSeen)
{
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES ('a', 1)"));
    Recordset rs;
    ASSERT_OK(rs.open(u"t", conn, CursorType::Static, LockType::Optimistic));

    Connection other(nativeSqlite());
    ASSERT_OK(other.openFile(path));
    // The table moves to another name and a view with the same columns takes its place, so the
    // text "t" stays the same while its meaning changes.
    ASSERT_OK(other.execute(u"ALTER TABLE t RENAME TO t2"));
    ASSERT_OK(other.execute(u"CREATE VIEW t AS SELECT * FROM t2"));

    // The name now reads a view: no stale statement.
    ASSERT_OK(rs.open(u"t", conn, CursorType::Static, LockType::Optimistic));
    EXPECT_EQ(rs.value(u"k"_s), Value("a"));
    // Goes into the table behind the view, and the reopened recordset finds the second row through
    // the view.
    ASSERT_OK(conn.execute(u"INSERT INTO t2 VALUES ('b', 2)"));
    ASSERT_OK(rs.requery());
    EXPECT_EQ(rs.recordCount(), 2);
}

} // namespace
} // namespace wy::db
