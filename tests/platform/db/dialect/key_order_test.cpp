// Lists ordered by a key code read the account set's index in the text order
// instead of sorting every row: the householders, and a period's fee rows.
// The plans are SQLite's own (EXPLAIN QUERY PLAN), so this runs on SQLite only.
#include "dialect_db.h"
#include "platform/db/fixture_f.h"

#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

TEST(KeyOrder, ListsByHouseholderNumberReadTheIndex)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    const char* const lists[] = {
        "SELECT 用户编号, 用户名称 FROM MM用户 ORDER BY 用户编号",
        "SELECT * FROM 用户 ORDER BY 用户编号 DESC",
        "SELECT * FROM 交费 WHERE 期间 = 202405 ORDER BY 用户编号",
    };
    for (const char* list : lists) {
        const Outcome outcome = db.run(list);
        ASSERT_FALSE(outcome.error.isError()) << list << ": " << outcome.error.description.toStdString();
        EXPECT_GE(outcome.rowCount, 3u) << list;
        const Outcome plan = db.runNative("EXPLAIN QUERY PLAN " + outcome.translated);
        EXPECT_EQ(plan.rows.find("TEMP B-TREE"), std::string::npos) << list << "\n" << plan.rows;
    }
    EXPECT_EQ("'0001', '张三'; '0002', '李四'; '0003', '王小明'",
              db.run("SELECT 用户编号, 用户名称 FROM MM用户 ORDER BY 用户编号").rows);
}

} // namespace
} // namespace wy::db::test
