// Money written into a money column through the program's one door for writes
// (db::WriteSteps): a set in a file keeps it as a Double, exact to the
// ten-thousandth only under 100 billion either way, so a write beyond is
// refused naming the column as an overflow; a server keeps the whole Currency
// range exactly. A check before a write has the same limit and refusal.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/db/money_kept.h"
#include "platform/db/write_steps.h"
#include "platform/text/currency.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;
using text::Currency;

constexpr std::int64_t LastKept = Currency::DoubleExactTicks; // 99,999,999,999.9999

class MoneyRange : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables({u"CREATE TABLE 费 (号 LONG NOT NULL PRIMARY KEY, 金额 CURRENCY REAL)"_s}));
        ASSERT_OK(database.open(conn));
    }

    // The amount of row 号 as read back, in ten-thousandths; -1 when there is none.
    std::int64_t storedTicks(int row)
    {
        ForwardReader rows;
        EXPECT_OK(rows.open(u"SELECT 金额 FROM 费 WHERE 号 = %1"_s.arg(row), conn));
        return rows.next() ? rows.value(0).asCurrency().ticks() : -1;
    }

    test::TestDatabase database{GetParam()};
    Connection conn;
};

TEST_P(MoneyRange, AFileKeepsMoneyUnderAHundredBillionAServerTheCurrencyRange)
{
    const bool onServer = GetParam() == TestEngine::Postgres;
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // Row 1 holds 60,000,000,000 for the statements that work on it.
    const struct Case {
        const char* name;
        QString sql;
        std::vector<text::Value> values;
        std::int64_t expectedTicks; // of row 9 on the server, and on the file where it keeps it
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
    QString fileRefusal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_OK(conn.execute(u"DELETE FROM 费"_s));
        ASSERT_OK(conn.execute(u"INSERT INTO 费 (号, 金额) VALUES (1, 60000000000)"_s));
        bool written = false;
        {
            WriteSteps steps(conn, u"写入"_s);
            steps.run(u"写入金额"_s, c.sql, c.values);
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
        EXPECT_EQ(storedTicks(9), kept ? c.expectedTicks : -1);
        EXPECT_EQ(storedTicks(1), kept && QString(c.sql).startsWith(u"UPDATE"_s) ? -1 : 600'000'000'000'000);
    }
    EXPECT_EQ(largestMoneyKept(conn).ticks(), onServer ? Max : LastKept);
    const DbError refused = moneyBeyondKept(conn, u"金额"_s);
    EXPECT_EQ(refused.category, ErrorCategory::Function);
    if (onServer)
        EXPECT_EQ(refused.jetText, u"Overflow"_s);
    else
        EXPECT_EQ(refused.description, fileRefusal); // naming the column and the limit
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyRange, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
