// Many rows a statement into a table: every value read back as written, on
// both engines, for a table so wide that a batch meets the engine's limit
// of parameters (on a server, the size of a statement's description libpq
// takes), and a refused batch, the one written beside the next's gathering
// too, leaves the transaction open for the caller.
#include "platform/db/set_transfer.h"

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "test_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;
using text::Value;

constexpr int ExtraColumns = 295; // past 7,000 parameters at 24 rows
constexpr int Rows = 250;         // not a whole number of batches

class RowBatchWriterTest : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        // Wider than the Access dialect makes a table: as the engine makes it.
        QString create = u"CREATE TABLE 宽 (n LONG NOT NULL PRIMARY KEY, 金额 CURRENCY REAL, 日期 DATETIME, "
                         "名 TEXT(20), 图 LONGBINARY"_s;
        columns = QStringList{u"n"_s, u"金额"_s, u"日期"_s, u"名"_s, u"图"_s};
        for (int i = 1; i <= ExtraColumns; ++i) {
            create += u", c%1 LONG"_s.arg(i);
            columns << u"c%1"_s.arg(i);
        }
        ASSERT_OK(database.createTables({create + u')'}));
        ASSERT_OK(database.open(conn));
    }

    static std::vector<Value> row(int n)
    {
        std::vector<Value> values{
            Value(n), n % 7 == 0 ? Value::null() : Value(text::Currency::fromTicks(n * 123457LL - 5000000)),
            Value(QDateTime(QDate(2024, 2, 29).addDays(n), QTime(n % 24, 0, 0))),
            n % 5 == 0 ? Value::null() : Value(u"户'%1\"号"_s.arg(n)),
            n % 3 == 0 ? Value::null() : Value(QByteArray("\0\xff\x01'", 4) + QByteArray::number(n))};
        for (int i = 1; i <= ExtraColumns; ++i)
            values.emplace_back(i % 11 == 0 ? Value::null() : Value(n * 1000 + i));
        return values;
    }

    test::TestDatabase database{GetParam()};
    Connection conn;
    QStringList columns;
};

TEST_P(RowBatchWriterTest, EveryValueComesBackAsWritten)
{
    ASSERT_OK(conn.beginTrans());
    RowBatchWriter writer(conn, u"宽"_s, columns);
    for (int n = 1; n <= Rows; ++n)
        ASSERT_OK(writer.add(row(n)));
    ASSERT_OK(writer.flush());
    EXPECT_EQ(writer.written(), Rows);
    ASSERT_OK(conn.commitTrans());

    ForwardReader read;
    ASSERT_OK(read.open(u"SELECT * FROM 宽 ORDER BY n"_s, conn));
    int n = 0;
    while (read.next()) {
        const std::vector<Value> expected = row(++n);
        for (int i = 0; i < columns.size(); ++i)
            ASSERT_EQ(read.value(i), expected[std::size_t(i)])
                << "row " << n << ", column " << columns[i].toStdString();
    }
    ASSERT_OK(read.error());
    EXPECT_EQ(n, Rows);
}

TEST_P(RowBatchWriterTest, RefusedBatchLeavesTheTransactionToTheCaller)
{
    ASSERT_OK(conn.beginTrans());
    {
        // The first batch, written while the next is gathered, holds a key twice.
        RowBatchWriter batches(conn, u"宽"_s, columns);
        bool refused = false;
        for (int n = 1; n <= Rows && !refused; ++n)
            refused = batches.add(row(n == 2 ? 1 : n)).isError();
        EXPECT_TRUE(refused || batches.flush().isError());
        EXPECT_EQ(batches.written(), 0);
    }
    RowBatchWriter writer(conn, u"宽"_s, columns);
    std::vector<Value> shortRow = row(1);
    shortRow.pop_back();
    EXPECT_TRUE(writer.add(shortRow).isError());
    ASSERT_OK(writer.add(row(1)));
    ASSERT_OK(writer.add(row(1))); // the same key twice
    EXPECT_TRUE(writer.flush().isError());
    EXPECT_EQ(writer.written(), 0);
    ASSERT_OK(conn.execute(u"INSERT INTO 宽 (n) VALUES (2)"_s));
    ASSERT_OK(conn.commitTrans());
    ForwardReader read;
    ASSERT_OK(read.open(u"SELECT n FROM 宽"_s, conn));
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0), Value(2));
    EXPECT_FALSE(read.next());
}

INSTANTIATE_TEST_SUITE_P(Engines, RowBatchWriterTest, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
