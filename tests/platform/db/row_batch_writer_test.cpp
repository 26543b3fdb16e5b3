// Many rows a statement into a table, or on a server many rows a COPY:
// every value read back as written, on both engines (texts with the
// characters COPY escapes, money to the ends a set of the engine keeps,
// bytes, dates, reals to their last bit), for a table so wide that a batch
// meets the engine's limit of parameters (on a server, the size of a
// statement's description libpq takes), and a refused batch, the one written
// beside the next's gathering too, leaves the rows before it and the
// transaction open for the caller.
#include "platform/db/set_transfer.h"

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;
using text::Value;

constexpr int ExtraColumns = 295; // past 7,000 parameters at 24 rows
constexpr int Rows = 700;         // past two of the server's batches, not a whole number of them

// Texts with what COPY's text form escapes or reads as its own (\\N, \\.), all within 20 characters.
const QString Texts[] = {u"户'1\"号"_s,          u"tab\there\t"_s, u"line\nnext\r\nend\r"_s,
                         u"back\\slash\\N"_s,    u"\\."_s,         u""_s,
                         u"全角　空格 \u4e2d"_s, u"\\\\x41\\"_s};
const double Reals[] = {0.1 + 0.2, -1e-300, 1.7976931348623157e308, 4.9406564584124654e-324, -123456.78901234567};

class RowBatchWriterTest : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        // Wider than the Access dialect makes a table: as the engine makes it.
        QString create = u"CREATE TABLE 宽 (n LONG NOT NULL PRIMARY KEY, 金额 CURRENCY REAL, 日期 DATETIME, "
                         "名 TEXT(20), 图 LONGBINARY, 实数 DOUBLE, 是否 YESNO, 备注 MEMO TEXT"_s;
        columns = QStringList{u"n"_s, u"金额"_s, u"日期"_s, u"名"_s, u"图"_s, u"实数"_s, u"是否"_s, u"备注"_s};
        for (int i = 1; i <= ExtraColumns; ++i) {
            create += u", c%1 LONG"_s.arg(i);
            columns << u"c%1"_s.arg(i);
        }
        ASSERT_OK(database.createTables({create + u')'}));
        ASSERT_OK(database.open(conn));
    }

    // Money to the ends of the Currency range on a server; a file keeps it as a Double, exact short of them.
    text::Currency money(int n) const
    {
        const std::int64_t end = GetParam() == TestEngine::Postgres ? std::numeric_limits<std::int64_t>::max()
                                                                    : text::Currency::fromInteger(99999999999).ticks();
        if (n % 13 == 1)
            return text::Currency::fromTicks(n % 2 ? end : -end - (GetParam() == TestEngine::Postgres ? 1 : 0));
        return text::Currency::fromTicks(n * 123457LL - 5000000);
    }

    std::vector<Value> row(int n) const
    {
        const QDateTime dates[] = {QDateTime(QDate(2024, 2, 29).addDays(n), QTime(n % 24, 0, 0)),
                                   QDateTime(QDate(100, 1, 1), QTime(0, 0)),
                                   QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))};
        std::vector<Value> values{Value(n),
                                  n % 7 == 0 ? Value::null() : Value(money(n)),
                                  Value(dates[n % 3]),
                                  n % 5 == 0 ? Value::null() : Value(Texts[n % std::size(Texts)]),
                                  n % 3 == 0 ? Value::null()
                                             : Value(QByteArray("\0\xff\x01'\\\t\n\r", 8) + QByteArray::number(n)),
                                  Value(Reals[n % std::size(Reals)] * (n % 2 ? 1 : -1)),
                                  Value(n % 2 == 0),
                                  n % 4 == 0 ? Value::null() : Value(u"第%1行\t备注\\\n"_s.arg(n).repeated(n % 9))};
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
    ASSERT_OK(read.open(u"SELECT * FROM 宽 ORDER BY n", conn));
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
    ASSERT_OK(conn.execute(u"INSERT INTO 宽 (n) VALUES (2)"));
    ASSERT_OK(conn.commitTrans());
    ForwardReader read;
    ASSERT_OK(read.open(u"SELECT n FROM 宽", conn));
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0), Value(2));
    EXPECT_FALSE(read.next());
}

// A row without its key, or a key twice, in a batch after others were written: the batches before
// stay, told by written(), which names where the refused rows begin; the refused batch leaves nothing.
TEST_P(RowBatchWriterTest, BatchRefusedAfterOthersKeepsThemAndTellsWhere)
{
    const std::pair<const char*, Value> faults[] = {{"no key", Value::null()}, {"a key twice", Value(1)}};
    constexpr int Written = 1500; // past a file's longest batch, 1,000 rows
    for (const auto& [what, fault] : faults) {
        SCOPED_TRACE(what);
        ASSERT_OK(conn.beginTrans());
        RowBatchWriter writer(conn, u"宽"_s, columns);
        DbError error;
        for (int n = 1; n <= Written && !error.isError(); ++n) {
            std::vector<Value> values = row(n);
            if (n == Written - 1)
                values.front() = fault;
            error = writer.add(values);
        }
        if (!error.isError())
            error = writer.flush();
        ASSERT_TRUE(error.isError());
        const long long before = writer.written();
        EXPECT_GT(before, 0);
        EXPECT_LT(before, Written - 1);
        ForwardReader read;
        ASSERT_OK(read.open(u"SELECT COUNT(*), MAX(n) FROM 宽", conn));
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.value(0).asInteger(), before);
        EXPECT_EQ(read.value(1).asInteger(), before);
        read.close();
        ASSERT_OK(conn.rollbackTrans());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RowBatchWriterTest, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
