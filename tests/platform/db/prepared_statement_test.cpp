/*
 * Checks prepared statements from binding through execution to the rows a later query reads back.
 * One fixture works on an in-memory SQLite database and covers single runs, bindings that persist
 * and error categories; the other repeats its tests on SQLite and Postgres and covers batches,
 * rollback and money comparison. Both create the same table name afresh in SetUp, so the tests
 * rely on the rows planted there or by themselves. A statement is prepared on an open connection,
 * bound by zero-based position, then executed.
 */
#include "platform/db/prepared_statement.h"

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/written_test_plant.h"
#include "test_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

class PreparedOnMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_OK(conn.openInMemory());
        ASSERT_OK(conn.execute(u"CREATE TABLE 费 (n LONG NOT NULL PRIMARY KEY, 金额 CURRENCY REAL, 日期 DATETIME, "
                               "状态 YESNO NOT NULL DEFAULT 0, 名称 TEXT(10))"));
    }

    Connection conn{nativeSqlite()};
};

TEST_F(PreparedOnMemory, InsertsManyRowsWithBoundValues)
{
    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO 费 (n, 金额, 日期, 状态, 名称) VALUES (?, ?, ?, ?, ?)", insert));
    EXPECT_EQ(insert.parameterCount(), 5);
    ASSERT_OK(conn.beginTrans());
    for (int n = 1; n <= 1000; ++n) {
        ASSERT_OK(insert.bind(0, Value(n)));
        ASSERT_OK(insert.bind(1, Value(text::Currency::fromTicks(n * 1234))));
        ASSERT_OK(insert.bind(2, Value(QDateTime(QDate(2024, 1, 1).addDays(n), QTime(0, 0)))));
        ASSERT_OK(insert.bind(3, Value(n % 2 == 0)));
        // Bindings outlive a run, so the null has to be bound explicitly; skipping the call for n
        // = 3 would insert the text left from n = 2.
        ASSERT_OK(insert.bind(4, n % 3 == 0 ? Value::null() : Value(u"第%1"_s.arg(n))));
        long long changed = 0;
        ASSERT_OK(insert.execute(&changed));
        ASSERT_EQ(changed, 1);
    }
    ASSERT_OK(conn.commitTrans());

    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT count(*), sum(金额), max(日期), sum(状态), count(名称), "
                      "typeof(min(日期)) FROM 费",
                      conn));
    EXPECT_EQ(rs.value(0), Value(1000));
    // Ticks are ten-thousandths, so n = 1 stores 0.1234. The numbers 1 to 1000 add up to 500.5 *
    // 1000, which makes the total 61761.7.
    EXPECT_DOUBLE_EQ(rs.value(1).asDouble(), 1234.0 * 500.5 * 1000 / 10000);
    // 1000 days after 2024-01-01, with 2024 a leap year. A midnight time leaves just the date in
    // the stored text, which is also why max() orders it correctly.
    EXPECT_EQ(rs.value(2), Value("2026-09-27"));
    // True is stored as -1, and 500 of the numbers are even.
    EXPECT_EQ(rs.value(3), Value(-500));
    // count(名称) skips nulls: 333 multiples of 3 leave 667 names.
    EXPECT_EQ(rs.value(4), Value(667));
    EXPECT_EQ(rs.value(5), Value("text"));
}

TEST_F(PreparedOnMemory, KeepsBindingsAndReportsErrors)
{
    PreparedStatement update;
    ASSERT_OK(conn.execute(u"INSERT INTO 费 (n) VALUES (1)"));
    ASSERT_OK(conn.execute(u"INSERT INTO 费 (n) VALUES (2)"));
    ASSERT_OK(conn.prepare(u"UPDATE 费 SET 名称 = ? WHERE n >= ?", update));
    ASSERT_OK(update.bind(0, Value("x")));
    ASSERT_OK(update.bind(1, Value(2)));
    long long changed = 0;
    ASSERT_OK(update.execute(&changed));
    EXPECT_EQ(changed, 1);
    // Just the second value is rebound; the name "x" stays from the first run, and the wider
    // condition now matches both rows.
    ASSERT_OK(update.bind(1, Value(1)));
    ASSERT_OK(update.execute(&changed));
    EXPECT_EQ(changed, 2);
    // The statement has two parameters, so 1 is the last valid index.
    EXPECT_EQ(update.bind(2, Value(1)).category, ErrorCategory::Parameter);

    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO 费 (n) VALUES (?)", insert));
    ASSERT_OK(insert.bind(0, Value(1)));
    EXPECT_EQ(insert.execute().category, ErrorCategory::KeyViolation);
    // A cleared parameter runs as Null, not as the 1 bound before, so the NOT NULL rule refuses
    // the row.
    insert.clearBindings();
    EXPECT_TRUE(insert.execute().isError()) << "n may not be Null";

    PreparedStatement bad;
    EXPECT_EQ(conn.prepare(u"INSERT INTO 无此表 VALUES (?)", bad).category, ErrorCategory::ObjectMissing);
    EXPECT_TRUE(bad.execute().isError());
    EXPECT_TRUE(conn.prepare(u"CREATE TABLE x (n LONG)", bad).isError());

    // Closing succeeds although update and insert are still alive; afterwards they report an error
    // when run.
    EXPECT_FALSE(conn.close().isError());
    EXPECT_TRUE(update.execute().isError());
}

// A write run once for each of many rows' values: on a server in one round
// trip, each run's changed rows told apart, a failure undoing the command.
class PreparedEach : public ::testing::TestWithParam<test::TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables(
            {u"CREATE TABLE 费 (n LONG NOT NULL PRIMARY KEY, 名称 TEXT(10), 金额 CURRENCY REAL)"_s}));
        ASSERT_OK(database.open(conn));
        for (int n = 1; n <= 3; ++n)
            ASSERT_OK(conn.execute(
                Sql::asWritten(u"INSERT INTO 费 (n, 名称) VALUES (%1, '原')"_s.arg(n), Sql::Written::TestPlant{})));
    }

    QStringList names()
    {
        QStringList read;
        Recordset rs;
        EXPECT_OK(rs.open(u"SELECT 名称 FROM 费 ORDER BY n", conn));
        for (; !rs.eof(); wy::db::nextRow(rs))
            read << rs.value(0).toText();
        return read;
    }

    // Declared before conn, so the connection is destroyed first and the database it uses outlives
    // it.
    test::TestDatabase database{GetParam()};
    Connection conn;
};

TEST_P(PreparedEach, TellsTheRowsEachRunChanged)
{
    PreparedStatement update;
    ASSERT_OK(conn.prepare(u"UPDATE 费 SET 名称 = ? WHERE n = ? AND 名称 = '原'", update));
    std::vector<long long> changes;
    ASSERT_OK(conn.beginTrans());
    // No row has n = 9, so the middle run reports 0 without failing the batch.
    ASSERT_OK(update.executeEach({{Value("甲"), Value(1)}, {Value("乙"), Value(9)}, {Value("丙"), Value(3)}}, changes));
    EXPECT_EQ(changes, (std::vector<long long>{1, 0, 1}));
    // Row 1 already holds 甲 and fails the 名称 = '原' condition, while row 2 is untouched and
    // changes. The counts replace those of the previous call.
    ASSERT_OK(update.executeEach({{Value("丁"), Value(1)}, {Value("戊"), Value(2)}}, changes));
    EXPECT_EQ(changes, (std::vector<long long>{0, 1})) << "a row written by an earlier run no longer matches";
    ASSERT_OK(conn.commitTrans());
    EXPECT_EQ(names(), (QStringList{u"甲"_s, u"戊"_s, u"丙"_s}));
}

TEST_P(PreparedEach, AFailedRunFailsTheCommand)
{
    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO 费 (n, 名称) VALUES (?, ?)", insert));
    std::vector<long long> changes;
    ASSERT_OK(conn.beginTrans());
    EXPECT_EQ(insert.executeEach({{Value(4), Value("新")}, {Value(5)}}, changes).category, ErrorCategory::Parameter)
        << "values short are refused before anything runs";
    // The run for 6 is valid, but 1 is already planted, so the duplicate key fails the whole call.
    EXPECT_EQ(insert.executeEach({{Value(6), Value("新")}, {Value(1), Value("重")}}, changes).category,
              ErrorCategory::KeyViolation);
    // The transaction stands, for the command to undo.
    ASSERT_OK(conn.execute(u"UPDATE 费 SET 名称 = '改' WHERE n = 2"));
    ASSERT_OK(conn.rollbackTrans());
    EXPECT_EQ(names(), (QStringList{u"原"_s, u"原"_s, u"原"_s}));
    Recordset count;
    ASSERT_OK(count.open(u"SELECT count(*) FROM 费", conn));
    // Neither 4 nor 6 remains, just the three planted rows.
    EXPECT_EQ(count.value(0), Value(3));
}

// A Double bound as an amount is the amount it shows: written into money, and
// compared with what a money column holds.
TEST_P(PreparedEach, ADoubleBoundIsTheAmountItShows)
{
    PreparedStatement update;
    ASSERT_OK(conn.prepare(u"UPDATE 费 SET 金额 = ? WHERE n = ?", update));
    // 0.1 + 0.2 is slightly more than 0.3 as a Double, yet the search below with plain 0.3 must
    // find row 1. 12.34 has no exact binary form either.
    for (const auto& [amount, row] : {std::pair{0.1 + 0.2, 1}, std::pair{12.34, 2}}) {
        ASSERT_OK(update.bindAll({Value(amount), Value(row)}));
        ASSERT_OK(update.execute());
    }
    for (const auto& [amount, row] : {std::pair{0.3, 1}, std::pair{12.34, 2}}) {
        Recordset found;
        ASSERT_OK(openQuery(found, u"SELECT n FROM 费 WHERE 金额 = ?", {Value(amount)}, conn));
        ASSERT_FALSE(found.eof()) << amount;
        EXPECT_EQ(found.value(0), Value(row));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PreparedEach, ::testing::Values(test::TestEngine::Sqlite, test::TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
