#include "platform/db/prepared_statement.h"

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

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
                               "状态 YESNO NOT NULL DEFAULT 0, 名称 TEXT(10))"_s));
    }

    Connection conn{nativeSqlite()};
};

TEST_F(PreparedOnMemory, InsertsManyRowsWithBoundValues)
{
    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO 费 (n, 金额, 日期, 状态, 名称) VALUES (?, ?, ?, ?, ?)"_s, insert));
    EXPECT_EQ(insert.parameterCount(), 5);
    ASSERT_OK(conn.beginTrans());
    for (int n = 1; n <= 1000; ++n) {
        ASSERT_OK(insert.bind(0, Value(n)));
        ASSERT_OK(insert.bind(1, Value(text::Currency::fromTicks(n * 1234))));
        ASSERT_OK(insert.bind(2, Value(QDateTime(QDate(2024, 1, 1).addDays(n), QTime(0, 0)))));
        ASSERT_OK(insert.bind(3, Value(n % 2 == 0)));
        ASSERT_OK(insert.bind(4, n % 3 == 0 ? Value::null() : Value(u"第%1"_s.arg(n))));
        long long changed = 0;
        ASSERT_OK(insert.execute(&changed));
        ASSERT_EQ(changed, 1);
    }
    ASSERT_OK(conn.commitTrans());

    Recordset rs;
    ASSERT_OK(rs.open(u"SELECT count(*), sum(金额), max(日期), sum(状态), count(名称), "
                      "typeof(min(日期)) FROM 费"_s,
                      conn));
    EXPECT_EQ(rs.value(0), Value(1000));
    EXPECT_DOUBLE_EQ(rs.value(1).asDouble(), 1234.0 * 500.5 * 1000 / 10000);
    EXPECT_EQ(rs.value(2), Value("2026-09-27"));
    EXPECT_EQ(rs.value(3), Value(-500));
    EXPECT_EQ(rs.value(4), Value(667));
    EXPECT_EQ(rs.value(5), Value("text"));
}

TEST_F(PreparedOnMemory, KeepsBindingsAndReportsErrors)
{
    PreparedStatement update;
    ASSERT_OK(conn.execute(u"INSERT INTO 费 (n) VALUES (1)"_s));
    ASSERT_OK(conn.execute(u"INSERT INTO 费 (n) VALUES (2)"_s));
    ASSERT_OK(conn.prepare(u"UPDATE 费 SET 名称 = ? WHERE n >= ?"_s, update));
    ASSERT_OK(update.bind(0, Value("x")));
    ASSERT_OK(update.bind(1, Value(2)));
    long long changed = 0;
    ASSERT_OK(update.execute(&changed));
    EXPECT_EQ(changed, 1);
    ASSERT_OK(update.bind(1, Value(1)));
    ASSERT_OK(update.execute(&changed));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(update.bind(2, Value(1)).category, ErrorCategory::Parameter);

    PreparedStatement insert;
    ASSERT_OK(conn.prepare(u"INSERT INTO 费 (n) VALUES (?)"_s, insert));
    ASSERT_OK(insert.bind(0, Value(1)));
    EXPECT_EQ(insert.execute().category, ErrorCategory::KeyViolation);
    insert.clearBindings();
    EXPECT_TRUE(insert.execute().isError()) << "n may not be Null";

    PreparedStatement bad;
    EXPECT_EQ(conn.prepare(u"INSERT INTO 无此表 VALUES (?)"_s, bad).category, ErrorCategory::ObjectMissing);
    EXPECT_FALSE(bad.isPrepared());
    EXPECT_TRUE(bad.execute().isError());
    EXPECT_TRUE(conn.prepare(u"CREATE TABLE x (n LONG)"_s, bad).isError());

    conn.close();
    EXPECT_TRUE(update.execute().isError());
}

} // namespace
} // namespace wy::db
