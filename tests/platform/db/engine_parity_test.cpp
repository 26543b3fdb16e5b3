// The layer's behaviour on each engine from one table: the same statements
// give the same rows, values, counts and errors on an SQLite file and on a
// PostgreSQL database. Statements are the engines' common SQL, handed on
// unchanged; where an engine's words differ a case names both.
#include "db_test_support.h"
#include "support/pg_test_database.h"
#include "support/written_test_plant.h"

#include "platform/db/forward_reader.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/db/write_steps.h"
#include "platform/text/clock.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

enum class Engine { Sqlite, Postgres };

std::string engineName(const testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

ConnectionOptions handedOn(int busyTimeoutMs = 10000)
{
    ConnectionOptions options{&makePassThroughDialect};
    options.busyTimeoutMs = busyTimeoutMs;
    return options;
}

// A fresh database of the engine, and connections to it.
class EngineParity : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::Sqlite) {
            path_ = dir_.filePath(u"parity.db"_s);
            ASSERT_OK(Connection::createFile(path_));
        } else {
            server_.emplace();
            ASSERT_FALSE(server_->connectionString().isEmpty());
        }
        ASSERT_OK(open(conn));
    }

    DbError open(Connection& connection) const
    {
        return GetParam() == Engine::Sqlite ? connection.openFile(path_)
                                            : connection.openServer(server_->connectionString());
    }

    const char* pick(const char* sqlite, const char* postgres) const
    {
        return GetParam() == Engine::Sqlite ? sqlite : postgres;
    }

    void run(const char* sql)
    {
        const DbError error = conn.execute(Sql::asWritten(QString::fromUtf8(sql), Sql::Written::TestPlant{}));
        ASSERT_FALSE(error.isError()) << sql << ": " << error.description.toStdString();
    }

    QTemporaryDir dir_;
    QString path_;
    std::optional<test::PgTestDatabase> server_;
    Connection conn{handedOn()};
};

TEST_P(EngineParity, ValuesComeBackInTheirKinds)
{
    run(pick("CREATE TABLE v (id INTEGER PRIMARY KEY, whole INTEGER, real DOUBLE, money CURRENCY, name TEXT(20), "
             "note MEMO)",
             "CREATE TABLE v (id INTEGER PRIMARY KEY, whole BIGINT, real DOUBLE PRECISION, money NUMERIC(19,4), "
             "name VARCHAR(20), note TEXT)"));
    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO v (id, whole, real, money, name, note) VALUES (?, ?, ?, ?, ?, ?)", insert));
    const std::vector<std::vector<text::Value>> rows = {
        {text::Value(1), text::Value(-42), text::Value(0.1), text::Value(text::Currency::fromTicks(12345678)),
         text::Value(u"张三"_s), text::Value(u"it's \"quoted\""_s)},
        {text::Value(2), text::Value::null(), text::Value::null(), text::Value::null(), text::Value::null(),
         text::Value(u""_s)},
        {text::Value(3), text::Value(std::int64_t(9007199254740993)), text::Value(-1e300),
         text::Value(text::Currency::fromTicks(-1)), text::Value(u"Ab"_s), text::Value(u"?1 ? -- not a mark"_s)},
    };
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            ASSERT_OK(insert.bind(static_cast<int>(i), row[i]));
        long long changed = 0;
        ASSERT_OK(insert.execute(&changed));
        EXPECT_EQ(changed, 1);
    }
    EXPECT_EQ(rowsOf(conn, u"SELECT id, whole, real, money, name, note FROM v ORDER BY id"_s),
              "1|-42|0.1|1234.5678|张三|it's \"quoted\";"
              "2|Null|Null|Null|Null|;"
              "3|9007199254740993|-1E+300|-0.0001|Ab|?1 ? -- not a mark");
    ForwardReader reader;
    ASSERT_OK(reader.open(u"SELECT money, whole FROM v WHERE id = ?", conn, {text::Value(1)}));
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.value(0).kind(), text::Value::Kind::Currency) << "money is exact on every engine";
    EXPECT_EQ(reader.value(0).toText(), u"1234.5678"_s);
    EXPECT_EQ(reader.integer(1), -42);
}

// A statement prepared once runs again and again with other values, and a
// reader runs its statement again holding nothing between the runs.
TEST_P(EngineParity, StatementsRunAgainWithOtherValues)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY, amount INTEGER)");
    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO t VALUES (?, ?)", insert));
    EXPECT_EQ(insert.parameterCount(), 2);
    EXPECT_FALSE(insert.onlyReads());
    for (int id = 1; id <= 5; ++id) {
        ASSERT_OK(insert.bind(0, text::Value(id)));
        ASSERT_OK(insert.bind(1, text::Value(id * 10)));
        ASSERT_OK(insert.execute());
    }
    insert.clearBindings();
    ASSERT_OK(insert.bind(0, text::Value(6)));
    ASSERT_OK(insert.execute()); // a cleared value is Null
    EXPECT_EQ(rowsOf(conn, u"SELECT count(*), sum(amount), count(amount) FROM t"_s), "6|150|5");

    ForwardReader reader;
    ASSERT_OK(reader.open(u"SELECT amount FROM t WHERE id >= ? ORDER BY id", conn, {text::Value(4)}));
    std::string seen;
    for (const int from : {4, 2, 6}) {
        if (from != 4)
            ASSERT_OK(reader.rerun({text::Value(from)}));
        while (reader.next())
            seen += reader.isNull(0) ? "N " : std::to_string(reader.integer(0)) + " ";
        seen += "| ";
        // Nothing is held between the runs: a write goes through at once.
        ASSERT_OK(conn.execute(u"UPDATE t SET amount = amount + 1 WHERE id = 5"));
    }
    EXPECT_EQ(seen, "40 50 N | 20 30 40 51 N | N | ");
}

TEST_P(EngineParity, CountsAndExpectedStateWhereClauses)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY, amount INTEGER)");
    run("INSERT INTO t VALUES (1, 10), (2, 20), (3, 30)");
    struct Case {
        const char* sql;
        std::vector<text::Value> values;
        long long expectedRows; // AnyRows: not checked
        bool succeeds;
    };
    const Case cases[] = {
        {"UPDATE t SET amount = amount + 1 WHERE amount >= ?", {text::Value(20)}, WriteSteps::AnyRows, true},
        // The row as the operator saw it is no longer there: nothing is written.
        {"UPDATE t SET amount = ? WHERE id = ? AND amount = ?",
         {text::Value(99), text::Value(2), text::Value(20)},
         1,
         false},
        {"UPDATE t SET amount = ? WHERE id = ? AND amount = ?",
         {text::Value(99), text::Value(2), text::Value(21)},
         1,
         true},
        {"DELETE FROM t WHERE id = ?", {text::Value(7)}, 0, true},
    };
    for (const Case& c : cases) {
        WriteSteps steps(conn, u"写入"_s);
        steps.run(u"写入"_s, wy::db::Sql::asWritten(QString::fromUtf8(c.sql), wy::db::Sql::Written::TestPlant{}),
                  c.values, c.expectedRows);
        EXPECT_EQ(steps.finish(u"写入"_s).isEmpty(), c.succeeds) << c.sql;
    }
    EXPECT_EQ(rowsOf(conn, u"SELECT id, amount FROM t ORDER BY id"_s), "1|10;2|99;3|31");
}

TEST_P(EngineParity, AFailedStatementLeavesTheTransactionAndItsWrites)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY, amount INTEGER)");
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (1, 10)"));
    EXPECT_EQ(conn.execute(u"INSERT INTO t VALUES (1, 11)").category, ErrorCategory::KeyViolation);
    EXPECT_TRUE(conn.inTransaction());
    // A statement the engine cannot even prepare fails alone too.
    EXPECT_TRUE(conn.execute(u"INSERT INTO missing VALUES (1)").isError());
    EXPECT_TRUE(conn.inTransaction());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (2, 20)"));
    ASSERT_OK(conn.commitTrans());
    EXPECT_EQ(rowsOf(conn, u"SELECT id, amount FROM t ORDER BY id"_s), "1|10;2|20");

    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"DELETE FROM t"));
    ASSERT_OK(conn.rollbackTrans());
    EXPECT_EQ(rowsOf(conn, u"SELECT count(*) FROM t"_s), "2");
}

// A write that ends at its first failure lets a server run its statements
// without a savepoint each: it writes all or nothing, its errors keep their
// categories, and the next transaction's statements fail alone again.
TEST_P(EngineParity, ATransactionLetEndAtAFailureWritesAllOrNothing)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY, amount INTEGER)");
    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO t VALUES (?, ?)", insert));
    std::vector<long long> changes;
    for (const int last : {2, 4}) {
        ASSERT_OK(conn.beginTrans());
        conn.letFailureEndTransaction();
        ASSERT_OK(insert.executeEach({{text::Value(last - 1), text::Value(10)}, {text::Value(last), text::Value(20)}},
                                     changes));
        EXPECT_EQ(changes, (std::vector<long long>{1, 1}));
        ASSERT_OK(conn.execute(u"UPDATE t SET amount = amount + 1"));
        if (last == 4) {
            const DbError failed =
                insert.executeEach({{text::Value(5), text::Value(50)}, {text::Value(1), text::Value(60)}}, changes);
            EXPECT_EQ(failed.category, ErrorCategory::KeyViolation);
            EXPECT_TRUE(conn.inTransaction());
            ASSERT_OK(conn.rollbackTrans());
        } else {
            ASSERT_OK(conn.commitTrans());
        }
    }
    EXPECT_EQ(rowsOf(conn, u"SELECT id, amount FROM t ORDER BY id"_s), "1|11;2|21");

    ASSERT_OK(conn.beginTrans());
    EXPECT_EQ(conn.execute(u"INSERT INTO t VALUES (1, 11)").category, ErrorCategory::KeyViolation);
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (3, 30)"));
    ASSERT_OK(conn.commitTrans());
    EXPECT_EQ(rowsOf(conn, u"SELECT count(*) FROM t"_s), "3");
}

// Writes tried inside a write are undone, a failing one among them too,
// and the write goes on with what it wrote before and after them.
TEST_P(EngineParity, WritesRunUndoneLeaveTheTransactionAsItWas)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY, amount INTEGER)");
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (1, 10)"));
    ASSERT_OK(conn.runUndone([&] {
        EXPECT_OK(conn.execute(u"UPDATE t SET amount = 99"));
        EXPECT_OK(conn.execute(u"INSERT INTO t VALUES (2, 20)"));
        EXPECT_EQ(conn.execute(u"INSERT INTO t VALUES (2, 21)").category, ErrorCategory::KeyViolation);
        EXPECT_EQ(rowsOf(conn, u"SELECT id, amount FROM t ORDER BY id"_s), "1|99;2|20");
    }));
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(rowsOf(conn, u"SELECT id, amount FROM t ORDER BY id"_s), "1|10");
    ASSERT_OK(conn.execute(u"INSERT INTO t VALUES (3, 30)"));
    ASSERT_OK(conn.commitTrans());
    EXPECT_EQ(rowsOf(conn, u"SELECT id, amount FROM t ORDER BY id"_s), "1|10;3|30");
    EXPECT_TRUE(conn.runUndone([] {}).isError()) << "only inside a transaction";
}

TEST_P(EngineParity, ErrorsHaveTheLayersCategories)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    const std::pair<const char*, ErrorCategory> cases[] = {
        {"SELECT * FROM missing", ErrorCategory::ObjectMissing},
        {"SELEC 1", ErrorCategory::Syntax},
        {"SELECT 1; SELECT 2", ErrorCategory::Syntax},
    };
    for (const auto& [sql, category] : cases) {
        ForwardReader reader;
        DbError error =
            reader.open(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}), conn);
        if (!error.isError()) {
            reader.next();
            error = reader.error();
        }
        EXPECT_EQ(error.category, category) << sql << ": " << error.description.toStdString();
    }
    ForwardReader missing;
    EXPECT_EQ(missing.open(u"SELECT * FROM missing", conn).description, u"找不到输入表或查询“missing”。"_s)
        << "the operator reads the same words on both engines";
    run("CREATE TABLE r (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
    EXPECT_EQ(conn.execute(u"INSERT INTO r (id) VALUES (1)").description,
              u"字段“r.name”是必填字段，不能为空，请输入一个值。"_s);
}

TEST_P(EngineParity, AWriterWaitsForTheOtherUpToTheBusyTimeoutThenFailsLocked)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY, amount INTEGER)");
    run("INSERT INTO t VALUES (1, 10)");
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(conn.execute(u"UPDATE t SET amount = 11"));
    Connection other(handedOn(300));
    ASSERT_OK(open(other));
    EXPECT_EQ(other.beginTrans().category, ErrorCategory::Locked);
    EXPECT_FALSE(other.inTransaction());
    EXPECT_EQ(other.execute(u"UPDATE t SET amount = 12").category, ErrorCategory::Locked)
        << "a write outside a transaction waits for the lock too";
    EXPECT_EQ(rowsOf(other, u"SELECT amount FROM t"_s), "10") << "a reader sees the last commit";
    ASSERT_OK(conn.commitTrans());
    ASSERT_OK(other.execute(u"UPDATE t SET amount = amount + 1"));
    EXPECT_EQ(rowsOf(conn, u"SELECT amount FROM t"_s), "12");
}

// A WITH that only reads reads at once while another workstation writes; one
// that changes rows waits for the writer like any write.
TEST_P(EngineParity, AWithStatementReadsOrWritesAsItsPartsDo)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY, amount INTEGER)");
    run("INSERT INTO t VALUES (1, 10), (2, 20)");
    Connection writer(handedOn());
    ASSERT_OK(open(writer));
    ASSERT_OK(writer.beginTrans());
    ASSERT_OK(writer.execute(u"UPDATE t SET amount = 11 WHERE id = 1"));
    Connection other(handedOn(200));
    ASSERT_OK(open(other));
    struct Case {
        const char* sql;
        bool onlyReads;
    };
    const Case cases[] = {
        {"WITH c AS (SELECT amount FROM t) SELECT sum(amount) FROM c", true},
        {"WITH c AS (SELECT 'DELETE' AS w) SELECT w FROM c", true},
        {"WITH c AS (SELECT 2 AS id) DELETE FROM t WHERE id IN (SELECT id FROM c)", false},
    };
    for (const Case& c : cases) {
        PreparedStatement statement;
        ASSERT_OK(other.prepare(Sql::asWritten(QString::fromUtf8(c.sql), Sql::Written::TestPlant{}), statement));
        EXPECT_EQ(statement.onlyReads(), c.onlyReads) << c.sql;
        const DbError error = other.execute(Sql::asWritten(QString::fromUtf8(c.sql), Sql::Written::TestPlant{}));
        EXPECT_EQ(error.category, c.onlyReads ? ErrorCategory::None : ErrorCategory::Locked) << c.sql;
    }
    EXPECT_EQ(rowsOf(other, u"WITH c AS (SELECT amount FROM t) SELECT sum(amount) FROM c"_s), "30");
    ASSERT_OK(writer.commitTrans());
    long long changed = 0;
    ASSERT_OK(other.execute(Sql::asWritten(QString::fromUtf8(cases[2].sql), Sql::Written::TestPlant{}), &changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rowsOf(other, u"SELECT id, amount FROM t"_s), "1|11");
}

// "?" marks inside texts, quoted names and comments are no marks, and a name
// in brackets is a name wherever it stands; where the engines' own words
// differ (escapes, dollar quotes, nested comments, arrays) a case names both.
TEST_P(EngineParity, MarksAndBracketedNamesAreReadByTheEnginesOwnRules)
{
    run("CREATE TABLE t (\"a b\" INTEGER)");
    run("INSERT INTO t VALUES (5)");
    struct Case {
        const char* sqlite;
        const char* postgres;
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT 'x''?' || ?", "SELECT 'x''?' || ?", "x'?v"},
        {"SELECT '''?' || ?", "SELECT E'\\'?' || ?", "'?v"},
        {"SELECT '?' || ?", "SELECT $$?$$ || ?", "?v"},
        {"SELECT /* a */ ? /* b */", "SELECT /* a /* b */ ? */ ?", "v"},
        {"SELECT 'w' -- ?\n|| ?", "SELECT 'w' -- ?\r|| ?", "wv"},
        {"SELECT \"?\" || ? FROM (SELECT 'q' AS \"?\")", "SELECT \"?\" || ? FROM (SELECT 'q' AS \"?\") s", "qv"},
        {"SELECT CAST(1+[a b] AS TEXT) || ? FROM t", "SELECT CAST(1+[a b] AS TEXT) || ? FROM t", "6v"},
        {"SELECT '8' || ?", "SELECT (ARRAY ['7','8'])[2] || ?", "8v"},
    };
    for (const Case& c : cases) {
        const char* sql = pick(c.sqlite, c.postgres);
        EXPECT_EQ(rowsOf(conn, QString::fromUtf8(sql), {text::Value(u"v"_s)}), c.rows) << sql;
    }
}

TEST_P(EngineParity, AColumnAnotherConnectionAddsIsSeen)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    run("INSERT INTO t VALUES (1)");
    EXPECT_EQ(rowsOf(conn, u"SELECT * FROM t"_s), "1");
    Connection other(handedOn());
    ASSERT_OK(open(other));
    ASSERT_OK(other.execute(u"ALTER TABLE t ADD COLUMN name VARCHAR(10)"));
    ASSERT_OK(other.execute(u"UPDATE t SET name = 'x'"));
    EXPECT_EQ(rowsOf(conn, u"SELECT * FROM t"_s), "1|x");
    Recordset rows;
    ASSERT_OK(rows.open(u"SELECT * FROM t", conn));
    EXPECT_EQ(rows.fieldCount(), 2);
}

TEST_P(EngineParity, AnInterruptCheckStopsARunningStatement)
{
    int asked = 0;
    conn.setInterruptCheck([&asked] { return ++asked > 1; });
    ForwardReader reader;
    DbError error =
        reader.open(wy::db::Sql::asWritten(
                        QString::fromUtf8(pick(
                            "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT count(*) FROM c",
                            "SELECT pg_sleep(30)")),
                        wy::db::Sql::Written::TestPlant{}),
                    conn);
    if (!error.isError()) {
        reader.next();
        error = reader.error();
    }
    EXPECT_EQ(error.category, ErrorCategory::Interrupted) << error.description.toStdString();
    conn.setInterruptCheck({});
    EXPECT_EQ(rowsOf(conn, u"SELECT 1"_s), "1") << "the connection goes on";
}

// A check belongs to a wait that ends with it (its owner then gone): once
// replaced it is never asked again, neither by the connection nor by a
// reading connection that ran a pass under it.
TEST_P(EngineParity, AnInterruptCheckReplacedIsNeverAskedAgain)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    run("INSERT INTO t VALUES (1), (2), (3)");
    const auto readAll = [this] {
        Recordset listed;
        ASSERT_OK(listed.open(u"SELECT * FROM t ORDER BY id", conn));
        ForwardReader reader;
        ASSERT_OK(reader.open(u"SELECT * FROM t ORDER BY id", conn));
        while (reader.next()) {
        }
        ASSERT_OK(reader.error());
    };
    int replacedAsked = 0;
    conn.setInterruptCheck([&replacedAsked] { return ++replacedAsked < 0; });
    readAll();
    for (const bool withAnother : {true, false}) {
        conn.setInterruptCheck(withAnother ? std::function<bool()>([] { return false; }) : std::function<bool()>());
        const int asked = replacedAsked;
        readAll();
        readAll();
        EXPECT_EQ(replacedAsked, asked) << (withAnother ? "another check" : "no check");
    }
}

TEST_P(EngineParity, ARecordsetReadsTheRowsAndFieldsTheReaderDoes)
{
    run(pick("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT(10), amount CURRENCY)",
             "CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(10), amount NUMERIC(19,4))"));
    run("INSERT INTO t VALUES (1, 'a', 1.5), (2, NULL, 2.25), (3, 'c', NULL)");
    Recordset rows;
    ASSERT_OK(rows.open(u"SELECT id, name, amount FROM t ORDER BY id", conn));
    std::string seen;
    for (; !rows.eof(); wy::db::nextRow(rows))
        seen += (seen.empty() ? "" : ";") + rows.value(u"id"_s).toText().toStdString() + "|"
            + rows.value(u"name"_s).toText().toStdString() + "|" + rows.value(u"amount"_s).toText().toStdString();
    EXPECT_EQ(seen, "1|a|1.5;2||2.25;3|c|");
    EXPECT_EQ(rows.recordCount(), 3);
}

// A table read by page, by its key: the list is the keys of one read; a row
// another connection changes shows as it is when fetched, a row it deletes as
// Null, a row it adds only after a requery; writes state the row as read.
TEST_P(EngineParity, APagedListKeepsItsRowsWhileAnotherConnectionWrites)
{
    run("CREATE TABLE h (code VARCHAR(10) PRIMARY KEY, name VARCHAR(20))");
    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO h (code, name) VALUES (?, ?)", insert));
    ASSERT_OK(conn.beginTrans());
    constexpr int Rows = 1000;
    for (int i = 1; i <= Rows; ++i) {
        ASSERT_OK(insert.bind(0, text::Value(u"H%1"_s.arg(i, 4, 10, QLatin1Char('0')))));
        ASSERT_OK(insert.bind(1, text::Value(u"住户%1"_s.arg(i))));
        ASSERT_OK(insert.execute());
    }
    ASSERT_OK(conn.commitTrans());
    Connection other(handedOn());
    ASSERT_OK(open(other));

    Recordset list;
    ASSERT_OK(list.open(u"h", conn, CursorType::Keyset, LockType::Optimistic));
    ASSERT_EQ(list.recordCount(), Rows);
    EXPECT_EQ(list.value(u"name"_s).toText(), u"住户1"_s);
    ASSERT_OK(other.execute(u"UPDATE h SET name = '新' WHERE code IN ('H0001', 'H0800')"));
    ASSERT_OK(other.execute(u"DELETE FROM h WHERE code = 'H0801'"));
    ASSERT_OK(other.execute(u"INSERT INTO h (code) VALUES ('H0000')"));
    const int name = list.fieldIndex(u"name"_s);
    EXPECT_EQ(list.valueAt(0, name).toText(), u"住户1"_s) << "a fetched row shows what it showed";
    EXPECT_EQ(list.valueAt(799, name).toText(), u"新"_s) << "a row fetched later shows it as it is";
    EXPECT_TRUE(list.valueAt(800, name).isNull()) << "a deleted row reads as Null";
    EXPECT_EQ(list.recordCount(), Rows) << "the keys stay as read";

    ASSERT_OK(list.requery());
    EXPECT_EQ(list.recordCount(), Rows) << "one row gone, one added";
    ASSERT_OK(list.find(u"code = 'H0000'"_s));
    EXPECT_FALSE(list.eof());
}

// Four workstations take numbers from one counter row, each number in a write
// that states the counter as read: every number is taken once, none is lost.
TEST_P(EngineParity, FourWorkstationsTakingNumbersGetEachOnceAndNoneLost)
{
    const int workers = 4;
    const int times = GetParam() == Engine::Postgres ? 2500 : 500;
    run("CREATE TABLE counter (n INTEGER NOT NULL)");
    run("INSERT INTO counter VALUES (0)");
    run("CREATE TABLE taken (n INTEGER PRIMARY KEY, taker INTEGER NOT NULL)");
    const QString database = GetParam() == Engine::Sqlite ? path_ : server_->connectionString();
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < workers; ++i) {
        auto& process = processes.emplace_back(std::make_unique<QProcess>());
        process->start(QString::fromUtf8(DB_TEST_WORKER), {u"number"_s, database, QString::number(times)});
        ASSERT_TRUE(process->waitForStarted());
    }
    // However long a loaded machine makes them take: each worker's end, as it comes.
    for (const auto& process : processes) {
        ASSERT_TRUE(process->waitForFinished(-1)) << process->errorString().toStdString();
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    const int all = workers * times;
    EXPECT_EQ(rowsOf(conn, u"SELECT n FROM counter"_s), std::to_string(all));
    EXPECT_EQ(rowsOf(conn, u"SELECT count(*), count(DISTINCT n), min(n), max(n), count(DISTINCT taker) FROM taken"_s),
              std::to_string(all) + "|" + std::to_string(all) + "|1|" + std::to_string(all) + "|4");
}

// The connection string a connection gives opens another connection on the
// same database, which sees its writes (the program opens its readers and
// imports so).
TEST_P(EngineParity, TheConnectionStringOpensTheSameDatabaseAgain)
{
    run("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    Connection again(handedOn());
    ASSERT_OK(again.open(conn.connectionString()));
    EXPECT_EQ(again.dataSource(), conn.dataSource());
    run("INSERT INTO t VALUES (7)");
    EXPECT_EQ(rowsOf(again, u"SELECT id FROM t"_s), "7");
}

#ifdef WY_SANITIZE
// The sanitizers' allocator has it; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The memory the process holds. Under AddressSanitizer, the blocks in use:
// resident memory there also counts the freed blocks it holds back.
long heldKilobytes()
{
#ifdef WY_SANITIZE
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
#endif
}

// A forward pass holds the row it stands on, not the result: over 200,000
// rows of 100 bytes (20 MB of values) memory grows by little on either
// engine, at the first row and all through the pass, which reads every row.
TEST_P(EngineParity, AForwardPassHoldsItsRowNotTheWholeResult)
{
    run("CREATE TABLE wide (n INTEGER, t VARCHAR(100))");
    run(pick("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 200000) "
             "INSERT INTO wide SELECT n, printf('%0100d', n) FROM g",
             "INSERT INTO wide SELECT n, lpad(n::text, 100, '0') FROM generate_series(1, 200000) n"));
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            ASSERT_OK(conn.beginTrans());
        const long before = heldKilobytes();
        ForwardReader reader;
        ASSERT_OK(reader.open(u"SELECT n, t FROM wide", conn));
        ASSERT_TRUE(reader.next());
        EXPECT_LT(heldKilobytes() - before, 10 * 1024) << (inTransaction ? "in a transaction" : "");
        EXPECT_EQ(rowsOf(conn, u"SELECT count(*) FROM wide"_s), "200000") << "the connection is free meanwhile";
        long long rows = 1;
        long long sum = reader.integer(0);
        long most = 0;
        while (reader.next()) {
            ++rows;
            sum += reader.integer(0);
            if (rows % 10000 == 0)
                most = std::max(most, heldKilobytes() - before);
        }
        ASSERT_OK(reader.error());
        EXPECT_LT(most, 10 * 1024) << (inTransaction ? "in a transaction" : "");
        EXPECT_EQ(rows, 200000);
        EXPECT_EQ(sum, 200000LL * 200001 / 2);
    }
    ASSERT_OK(conn.commitTrans());
    // A pass stopped at its first row lets the others go, and the next pass
    // (on a server, on the same reading connection) reads every row.
    for (const long long expected : {1LL, 200000LL}) {
        ForwardReader reader;
        ASSERT_OK(reader.open(u"SELECT n FROM wide ORDER BY n", conn));
        long long rows = 0;
        while (rows < expected && reader.next())
            ++rows;
        ASSERT_OK(reader.error());
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(reader.integer(0), expected);
    }
    // A pass over what only this connection sees.
    run("CREATE TEMP VIEW mine AS SELECT count(*) AS c FROM wide");
    EXPECT_EQ(rowsOf(conn, u"SELECT c FROM mine"_s), "200000");
}

// Date() is the program's date on either engine, read through a view on a
// connection that has run nothing else (the server's own date differs).
TEST_P(EngineParity, DateInAViewIsTheProgramsDateOnAFreshConnection)
{
    struct FixedClock {
        FixedClock() { text::Clock::setFixed(QDateTime(QDate(2031, 5, 6), QTime(23, 30))); }
        ~FixedClock() { text::Clock::reset(); }
    } clock;
    Connection access;
    ASSERT_OK(open(access));
    ASSERT_OK(access.execute(u"CREATE VIEW 今天 AS SELECT Date() AS d"));
    Connection fresh;
    ASSERT_OK(open(fresh));
    EXPECT_EQ(rowsOf(fresh, u"SELECT Year(d) * 10000 + Month(d) * 100 + Day(d) FROM 今天"_s), "20310506");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, EngineParity, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

} // namespace
} // namespace wy::db
