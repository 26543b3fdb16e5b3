// Money written into a money column through the program's one door for writes
// (db::WriteSteps): a set in a file keeps it as a Double, exact to the
// ten-thousandth only under 100 billion either way, so a write beyond is
// refused naming the column as an overflow; a server keeps the whole Currency
// range exactly. A check before a write has the same limit and refusal.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/db/money_kept.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/set_transfer.h"
#include "platform/db/write_steps.h"
#include "platform/text/currency.h"
#include "support/written_test_plant.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;
using text::Currency;

// Checks how money gets into a CURRENCY column and back out, once on a SQLite file and once on a
// Postgres server. A fixture makes the tables 费 (written to) and 源 (read from), and both tests
// write row 9 of 费 and read it back as ten-thousandths, called ticks. The first test sends bound
// values and amounts computed in SQL through WriteSteps around the file's limit, then compares the
// refusal with the check made before a write. The second sends a list of amounts through several
// ways of writing, filling 源 only with what the engine can hold. An amount within range must come
// back tick for tick, and a refused one must leave no row 9.
constexpr std::int64_t LastKept = Currency::DoubleExactTicks; // 99,999,999,999.9999

// The parameter is the engine, so a test body runs against either one and asks GetParam() where
// the expected results differ.
class MoneyRange : public ::testing::TestWithParam<TestEngine> {
protected:
    // A fatal failure here keeps the test body from running, so a test may rely on both tables
    // existing and conn being open. 号 is a primary key in 费 but not in 源, which lets 源 hold two
    // rows numbered 2.
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables({u"CREATE TABLE 费 (号 LONG NOT NULL PRIMARY KEY, 金额 CURRENCY REAL)"_s,
                                         u"CREATE TABLE 源 (号 LONG NOT NULL, 金额 CURRENCY REAL)"_s}));
        ASSERT_OK(database.open(conn));
    }

    // The amount of row 号 as read back, in ten-thousandths; -1 when there is none.
    std::int64_t storedTicks(int row)
    {
        // Reads through the same connection that wrote. The -1 for a missing row would look the
        // same as a stored amount of -0.0001, so don't add that amount to the tests' tables.
        ForwardReader rows;
        EXPECT_OK(rows.open(
            wy::db::Sql::asWritten(u"SELECT 金额 FROM 费 WHERE 号 = %1"_s.arg(row), wy::db::Sql::Written::TestPlant{}),
            conn));
        return rows.next() ? rows.value(0).asCurrency().ticks() : -1;
    }

    // Declared before conn, so it is built first and destroyed last: the connection is gone before
    // the database it points to.
    test::TestDatabase database{GetParam()};
    Connection conn;
};

// Goes through the cases on one connection, each starting from a fresh row 1 and trying to produce
// row 9. It ends by asking largestMoneyKept and moneyBeyondKept for the limit and refusal that the
// writes have just shown.
TEST_P(MoneyRange, AFileKeepsMoneyUnderAHundredBillionAServerTheCurrencyRange)
{
    const bool onServer = GetParam() == TestEngine::Postgres;
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // Row 1 holds 60,000,000,000 for the statements that work on it.
    const struct Case {
        const char* name;
        QString sql;
        // Bound to the ? marks in order, and empty where the statement works from row 1 alone. A
        // hundred billion appears as Currency, Double and whole number, because the limit has to
        // hold whichever type brings the amount.
        std::vector<text::Value> values;
        // In ticks, 10,000 to the unit: doubling row 1's 60,000,000,000 gives 120,000,000,000,
        // written 1'200'000'000'000'000. The sum within adds 39,999,999,999.9999 to row 1 and
        // lands exactly on LastKept.
        std::int64_t expectedTicks; // of row 9 on the server, and on the file where it keeps it
        // False makes the file run expect a refusal; the server run ignores it and expects the
        // amount stored.
        bool fileKeeps;
    } cases[] = {
        {"the last amount kept",
         u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s,
         {Currency::fromTicks(LastKept)},
         LastKept,
         true},
        {"its negative",
         u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s,
         {Currency::fromTicks(-LastKept)},
         -LastKept,
         true},
        {"a hundred billion",
         u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s,
         {Currency::fromTicks(LastKept + 1)},
         LastKept + 1,
         false},
        {"below minus a hundred billion",
         u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s,
         {Currency::fromTicks(-LastKept - 1)},
         -LastKept - 1,
         false},
        {"the Currency maximum", u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s, {Currency::fromTicks(Max)}, Max, false},
        {"a Double bound", u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s, {1e11}, LastKept + 1, false},
        {"a whole number bound",
         u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s,
         {100'000'000'000LL},
         LastKept + 1,
         false},
        {"an amount worked out",
         u"UPDATE 费 SET 号 = 9, 金额 = 金额 * 2 WHERE 号 = 1"_s,
         {},
         1'200'000'000'000'000,
         false},
        {"a sum inserted from rows",
         u"INSERT INTO 费 (号, 金额) SELECT 9, 金额 + 金额 FROM 费 WHERE 号 = 1"_s,
         {},
         1'200'000'000'000'000,
         false},
        {"a sum within",
         u"INSERT INTO 费 (号, 金额) SELECT 9, 金额 + ? FROM 费 WHERE 号 = 1"_s,
         {Currency::fromTicks(LastKept - 600'000'000'000'000)},
         LastKept,
         true},
    };
    // Overwritten by each refused case on the file, so it ends with the last one's text, which the
    // check after the loop must repeat word for word. It stays empty on a server.
    QString fileRefusal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 号 is the primary key, so a row 9 left by the case before would make the next insert fail
        // for the wrong reason.
        ASSERT_OK(conn.execute(u"DELETE FROM 费"));
        ASSERT_OK(conn.execute(u"INSERT INTO 费 (号, 金额) VALUES (1, 60000000000)"));
        bool written = false;
        {
            // The inner block ends the steps before any row is read back, and the error is
            // examined inside it because it is read from steps.
            WriteSteps steps(conn, u"写入"_s);
            steps.run(u"写入金额"_s, wy::db::Sql::asWritten(c.sql, wy::db::Sql::Written::TestPlant{}), c.values);
            // An empty text from finish means that the steps were run and committed; a refused run
            // has to show up here as a text.
            written = steps.finish(u"提交"_s).isEmpty();
            if (!onServer && !c.fileKeeps) {
                EXPECT_EQ(steps.error().category, ErrorCategory::Function);
                EXPECT_TRUE(steps.error().description.startsWith(u"数值溢出"_s)) << steps.error().jetText.toStdString();
                EXPECT_TRUE(steps.error().description.contains(u"字段“金额”"_s)) << steps.error().jetText.toStdString();
                fileRefusal = steps.error().description;
            }
        }
        const bool kept = onServer || c.fileKeeps;
        EXPECT_EQ(written, kept);
        // Checks the table as well as the returned result: a refused write must not leave a row 9
        // with a rounded or partial amount.
        EXPECT_EQ(storedTicks(9), kept ? c.expectedTicks : -1);
        // The UPDATE case renumbers row 1 to 9, so row 1 is gone when it succeeds. After a refused
        // UPDATE, and after an INSERT either way, row 1 must still hold its 60,000,000,000.
        EXPECT_EQ(storedTicks(1), kept && QString(c.sql).startsWith(u"UPDATE"_s) ? -1 : 600'000'000'000'000);
    }
    // The limit reported before a write must be the one the cases above ran into, otherwise a
    // caller that checks first would allow or refuse different amounts than the write does.
    EXPECT_EQ(largestMoneyKept(conn).ticks(), onServer ? Max : LastKept);
    const DbError refused = moneyBeyondKept(conn, u"金额"_s);
    EXPECT_EQ(refused.category, ErrorCategory::Function);
    if (onServer)
        EXPECT_EQ(refused.jetText, u"Overflow"_s);
    else
        EXPECT_EQ(refused.description, fileRefusal); // naming the column and the limit
}

// Each amount written by each way the program writes money, then read back:
// exact to the ten-thousandth over the whole Currency range on a server, never
// rounded through a Double on the way; on a file exact within its range and
// refused beyond it, naming the column.
TEST_P(MoneyRange, EveryWayOfWritingKeepsTheAmountExactly)
{
    const bool onServer = GetParam() == TestEngine::Postgres;
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    // Chosen so that a detour through a Double shows: above 2^53 ticks, about 900 billion, a
    // Double can't hold every tick, so 1'000'000'000'000'000'001 would come back without its last
    // 1. Max and Min are the ends of the 64-bit range.
    const std::int64_t amounts[] = {
        LastKept,                  // the last a file keeps
        LastKept + 1,              // one tick beyond it: 100,000,000,000
        -LastKept - 2,             // -100,000,000,000.0001
        1'000'000'000'000'000'001, // 100,000,000,000,000.0001
        1'234'567'890'123'456'789, // more digits than a Double keeps
        -1'234'567'890'123'456'789,
        Max,
        Min,
        -123'456, // -12.3456
    };
    // Runs one statement as a set of steps of its own and hands the error out by reference, since
    // steps ends with the call. The error is taken after finish, so that a failure at the commit
    // is included.
    const auto write = [&](const QString& sql, const std::vector<text::Value>& values, DbError& error) {
        WriteSteps steps(conn, u"写入"_s);
        steps.run(u"写入金额"_s, wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), values);
        const bool written = steps.finish(u"提交"_s).isEmpty();
        error = steps.error();
        return written;
    };
    using Way = std::function<bool(std::int64_t ticks, DbError & error)>;
    // What a way reads of 源: row 1 holds the amount, rows 2 its halves, each
    // where the engine keeps it.
    enum class Reads { Nothing, Amount, Halves };
    const struct {
        const char* name;
        Way way;
        Reads reads;
        bool refusesBeyond = true; // else its caller refuses first (a copy into a file, naming the row)
    } ways[] = {
        {"an INSERT of CCur of a text",
         [&](std::int64_t ticks, DbError& error) {
             // The amount travels as decimal text inside the statement, so this covers the
             // conversion from text without any bound value.
             return write(
                 u"INSERT INTO 费 (号, 金额) VALUES (9, CCur('%1'))"_s.arg(Currency::fromTicks(ticks).toString()), {},
                 error);
         },
         Reads::Nothing},
        {"an UPDATE of CCur of a bound text",
         [&](std::int64_t ticks, DbError& error) {
             // Works on row 8, which the loop inserts with a zero amount, and renumbers it to 9 so
             // that the result is read back like the others.
             return write(u"UPDATE 费 SET 号 = 9, 金额 = CCur(?) WHERE 号 = 8"_s,
                          {Currency::fromTicks(ticks).toString()}, error);
         },
         Reads::Nothing},
        {"a bound Currency value",
         [&](std::int64_t ticks, DbError& error) {
             return write(u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s, {Currency::fromTicks(ticks)}, error);
         },
         Reads::Nothing},
        {"a Recordset's field written back",
         [&](std::int64_t ticks, DbError& error) {
             Recordset rs;
             // Money the server works out comes without a column's type.
             if (error = rs.open(u"SELECT CCur(金额) AS 金额 FROM 源 WHERE 号 = 1", conn); error.isError() || rs.eof())
                 return false;
             PreparedStatement insert;
             if (error = conn.prepare(u"INSERT INTO 费 (号, 金额) VALUES (9, ?)", insert); error.isError())
                 return false;
             // Checks the value as read before writing it, so that digits lost in reading aren't
             // blamed on the insert.
             EXPECT_EQ(rs.value(u"金额"_s).asCurrency().ticks(), ticks);
             // The second step runs only if the first succeeded, so error holds the one that
             // failed.
             return !(error = insert.bindAll({rs.value(u"金额"_s)})).isError() && !(error = insert.execute()).isError();
         },
         Reads::Amount},
        {"a RowBatchWriter batch",
         [&](std::int64_t ticks, DbError& error) {
             // The batch is flushed inside a transaction opened here, which is then committed or
             // rolled back. The way counts as written only if both the batch and the commit
             // succeeded.
             if (error = conn.beginTrans(); error.isError())
                 return false;
             RowBatchWriter batch(conn, u"费"_s, {u"号"_s, u"金额"_s});
             const bool written =
                 !(error = batch.add({9, Currency::fromTicks(ticks)})).isError() && !(error = batch.flush()).isError();
             return !(error = written ? conn.commitTrans() : conn.rollbackTrans()).isError() && written;
         },
         Reads::Nothing, false},
        {"money rounded by Format",
         [&](std::int64_t, DbError& error) {
             // Format turns the amount into text with four decimals, exactly one tick's precision,
             // so the rounding must change nothing on the way back into the column.
             return write(u"INSERT INTO 费 (号, 金额) SELECT 9, Format(金额, '0.0000') FROM 源 WHERE 号 = 1"_s, {},
                          error);
         },
         Reads::Amount},
        {"money rounded by Format",
         [&](std::int64_t, DbError& error) {
             return write(u"INSERT INTO 费 (号, 金额) SELECT 9, Format(金额, '0.0000') FROM 源 WHERE 号 = 1"_s, {},
                          error);
         },
         Reads::Amount},
        {"a sum inserted from rows",
         [&](std::int64_t, DbError& error) {
             // Sum adds the two halves inside the engine. Each half may be within a file's range
             // while the total is not, so the limit must be applied to the computed result.
             return write(u"INSERT INTO 费 (号, 金额) SELECT 9, Sum(金额) FROM 源 WHERE 号 = 2"_s, {}, error);
         },
         Reads::Halves},
        {"a sum read and written back",
         [&](std::int64_t ticks, DbError& error) {
             ForwardReader sum;
             if (error = sum.open(u"SELECT Sum(金额) AS 合计 FROM 源 WHERE 号 = 2", conn);
                 error.isError() || !sum.next())
                 return false;
             const text::Value total = sum.value(0);
             // Past a file's range the sum may already be inexact when read, so only its refusal
             // is tested then, not its digits.
             if (onServer || Currency::fromTicks(ticks).heldExactlyByDouble()) {
                 EXPECT_EQ(total.asCurrency().ticks(), ticks);
             }
             return write(u"INSERT INTO 费 (号, 金额) VALUES (9, ?)"_s, {total}, error);
         },
         Reads::Halves},
    };
    for (const std::int64_t ticks : amounts) {
        const auto keeps = [&](Currency amount) { return onServer || amount.heldExactlyByDouble(); };
        const bool kept = keeps(Currency::fromTicks(ticks));
        // The second half is the remainder, so the two always add up to ticks, odd amounts
        // included: -1'000'000'000'000'001 splits into -500'000'000'000'000 and
        // -500'000'000'000'001. Halving also keeps Min and Max free of overflow.
        const std::vector<Currency> halves{Currency::fromTicks(ticks / 2), Currency::fromTicks(ticks - ticks / 2)};
        const bool halvesKept = keeps(halves[0]) && keeps(halves[1]);
        ASSERT_OK(database.run({u"DELETE FROM 源"_s}));
        // Planted by the test database as a literal, apart from the ways under test. An amount the
        // file can't keep is left out, and the ways that read it are skipped below.
        if (kept)
            ASSERT_OK(database.run({u"INSERT INTO 源 VALUES (1, %1)"_s.arg(Currency::fromTicks(ticks).toString())}));
        for (const Currency half : halves)
            if (halvesKept)
                ASSERT_OK(database.run({u"INSERT INTO 源 VALUES (2, %1)"_s.arg(half.toString())}));
        for (const auto& [name, way, reads, refusesBeyond] : ways) {
            SCOPED_TRACE(testing::Message() << name << " of " << Currency::fromTicks(ticks).toString().toStdString());
            // On a file, 100,000,000,000 skips the ways that read the amount itself, yet still
            // runs those that read its halves of 50,000,000,000, which must then be refused. On a
            // server nothing is skipped.
            if ((reads == Reads::Amount && !kept) || (reads == Reads::Halves && !halvesKept)
                || (!refusesBeyond && !kept))
                continue;
            ASSERT_OK(conn.execute(u"DELETE FROM 费"));
            // Only the UPDATE way needs this row; the others insert row 9 beside it.
            ASSERT_OK(conn.execute(u"INSERT INTO 费 (号, 金额) VALUES (8, 0)"));
            DbError error;
            const bool written = way(ticks, error);
            EXPECT_EQ(written, kept) << error.description.toStdString() << error.jetText.toStdString();
            EXPECT_EQ(storedTicks(9), written ? ticks : -1);
            if (!kept) {
                EXPECT_TRUE(error.description.startsWith(u"数值溢出"_s)) << error.description.toStdString();
                EXPECT_TRUE(error.description.contains(u"字段“金额”"_s)) << error.description.toStdString();
            }
        }
    }
}

// Runs both tests once for each engine, with the engine's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, MoneyRange, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
