// A grouped statement over a view leaves out the view's LEFT JOINs of tables
// joined on their whole key that it does not read, and gets the rows the view
// as SQLite keeps it gives. Each case runs over the view and over a copy of
// it made without the dialect's notes (as a view made before them is stored),
// which the engine reads with all its joins. On both engines.
#include "dialect_db.h"
#include "join_shapes.h"
#include "platform/db/fixture_f.h"

#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace wy::db::test {
namespace {

// Rows the joins must not lose or repeat: a fee row without its householder,
// a householder without building or house type, keys in other letter case.
const char* const AwkwardRows[] = {
    "Insert Into MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo) Values ('0004', '无楼', '01', '0999', Null)",
    "Insert Into MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo) Values ('a005', '小写', '01', '0102', 'a')",
    "Insert Into IC交费 (FPeriod, 用户编号, 本期金额) Values (202405, '0009', 7)",
    "Insert Into IC交费 (FPeriod, 用户编号, 本期金额) Values (202405, '0004', 3)",
    "Insert Into IC交费 (FPeriod, 用户编号, 本期金额) Values (202404, 'A005', 4)",
    "Update MM楼座 Set 层数 = 1, 建筑面积 = 100",
};

// Views of the shapes a join must stay in: on part of the key, inner, read
// by the view's own condition, joined to a constant, on a text key compared
// with a number, on a key that keeps letter case.
const char* const TestViews[] = {
    "CREATE VIEW 用户交费 AS SELECT MM用户.用户编号, MM用户.区号, IC交费.本期金额 FROM MM用户 LEFT JOIN IC交费 ON "
    "IC交费.用户编号 = MM用户.用户编号",
    "CREATE VIEW 有类型用户 AS SELECT MM用户.用户编号, MM用户.区号, T.FHouseType FROM MM用户 INNER JOIN "
    "MMHouseType AS T ON MM用户.FHouseTypeNo = T.FHouseTypeNo",
    "CREATE VIEW 普通用户 AS SELECT MM用户.用户编号, MM用户.区号, T.FHouseType FROM MM用户 LEFT JOIN MMHouseType "
    "AS T ON MM用户.FHouseTypeNo = T.FHouseTypeNo WHERE T.FHouseType = '普通'",
    "CREATE VIEW 甲类用户 AS SELECT MM用户.用户编号, MM用户.区号, T.FHouseType FROM MM用户 LEFT JOIN MMHouseType "
    "AS T ON T.FHouseTypeNo = 'A'",
    "CREATE VIEW 楼层 AS SELECT MM楼座.区号, MM楼座.建筑面积, T.名称 FROM MM楼座 LEFT JOIN 户型 AS T ON "
    "MM楼座.层数 = T.编号",
    "CREATE VIEW 用户类别 AS SELECT MM用户.用户编号, MM用户.区号, 类别.名称 FROM MM用户 LEFT JOIN 类别 ON "
    "MM用户.FHouseTypeNo = 类别.代码",
};

const char* const ViewNames[] = {"交费",       "分摊费用", "交费_分摊费用", "用户", "楼座",    "用户交费",
                                 "有类型用户", "普通用户", "甲类用户",      "楼层", "用户类别"};

const char* const NoNotesOrder = "not yet: a view without the dialect's notes (made outside the program) orders its "
                                 "texts by code point on the server, not as Jet does";
const NotOnServer LeanViewNotYet = {
    {"AGroupedStatementJoinsOnlyTheTablesItReadsAndGetsTheViewsRows", NoNotesOrder},
    {"GroupingOnAnyColumnsOfAViewGetsTheViewsRows", NoNotesOrder},
};

class LeanView : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(GetParam(), LeanViewNotYet))
            GTEST_SKIP() << reason;
        ASSERT_EQ("", buildFixtureF(db));
        ASSERT_EQ("", db.createTables(joinShapeTables(GetParam() == TestEngine::Postgres)));
        for (const char* statement : AwkwardRows)
            ASSERT_FALSE(db.run(statement).error.isError()) << statement;
        for (const char* statement : TestViews)
            ASSERT_FALSE(db.run(statement).error.isError()) << statement;
        for (const char* view : ViewNames)
            copyWithoutNotes(view);
    }

    // "<view>_旧": the stored view text with the name changed and the notes
    // taken out (on the server, the view's definition without its comment).
    void copyWithoutNotes(const std::string& view)
    {
        if (GetParam() == TestEngine::Postgres) {
            const std::string copy = "DO $$ BEGIN EXECUTE format('CREATE VIEW %I AS %s', '" + view
                + "_旧', pg_get_viewdef(quote_ident('" + view + "')::regclass)); END $$";
            ASSERT_FALSE(db.runNative(copy).error.isError()) << copy;
            return;
        }
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(
            SQLITE_OK,
            sqlite3_prepare_v2(db.handle(), "SELECT sql FROM sqlite_master WHERE name = ?", -1, &statement, nullptr));
        sqlite3_bind_text(statement, 1, view.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(statement)) << view;
        std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        const std::size_t open = sql.find("/*jet"), close = sql.find("*/", open);
        ASSERT_NE(std::string::npos, close) << sql;
        sql.erase(open, close + 2 - open);
        sql.replace(sql.find(view), view.size(), view + "_旧");
        ASSERT_FALSE(db.runNative(sql).error.isError()) << sql;
    }

    DialectDb db{GetParam()};
};

TEST_P(LeanView, AGroupedStatementJoinsOnlyTheTablesItReadsAndGetsTheViewsRows)
{
    const struct {
        const char* statement; // {v} stands for the view
        const char* view;
        std::vector<const char*> left, read; // tables a lean view leaves out / keeps; none: the view is read whole
    } cases[] = {
        {"SELECT 区域名称, Sum(本期金额), Count(用户编号) FROM {v} GROUP BY 区域名称 ORDER BY 区域名称",
         "交费",
         {"MM楼座", "MMHouseType"},
         {"MM用户", "MM区域"}},
        {"SELECT 期间, Sum(本期金额) AS 金额 FROM {v} GROUP BY 期间 HAVING Sum(本期金额) > 0 ORDER BY 期间 DESC",
         "交费",
         {"MM用户", "MM楼座", "MM区域", "MMHouseType"},
         {}},
        // 季度 reuses the alias 月份 inside the view.
        {"SELECT 季度, 年度, Count(*) FROM {v} GROUP BY 季度, 年度",
         "交费",
         {"MM用户", "MM楼座", "MM区域", "MMHouseType"},
         {}},
        {"SELECT Count(*) FROM {v}", "交费", {"MM用户", "MM楼座", "MM区域", "MMHouseType"}, {}},
        {"SELECT 楼座名称, Max(用户名称) FROM {v} WHERE 用户类型 Is Null Or 用户类型 <> 'x' GROUP BY 楼座名称",
         "交费",
         {"MM区域"},
         {"MM楼座", "MMHouseType"}},
        {"SELECT 期间, Count(*) FROM {v} WHERE 用户编号 In (SELECT 用户编号 FROM MM用户 WHERE 区号 = '01') "
         "GROUP BY 期间",
         "交费",
         {"MM楼座", "MM区域", "MMHouseType"},
         {}},
        {"SELECT MM区域.名称, Count(*) FROM {v} INNER JOIN MM区域 ON {v}.区域号 = MM区域.区号 GROUP BY MM区域.名称",
         "交费",
         {"MM楼座", "MMHouseType"},
         {"MM用户"}},
        {"SELECT 区域号, Sum(本期金额) FROM {v} GROUP BY 区域号", "分摊费用", {"MM楼座", "MM区域", "MMHouseType"}, {}},
        {"SELECT 缴纳否, Count(*) FROM {v} GROUP BY 缴纳否", "交费_分摊费用", {"分摊费用"}, {"交费"}},
        {"SELECT 区号, Count(*), Sum(本期金额) FROM {v} GROUP BY 区号", "用户交费", {}, {}},
        {"SELECT 区号, Count(*) FROM {v} GROUP BY 区号", "有类型用户", {}, {}},
        {"SELECT 区号, Count(*) FROM {v} GROUP BY 区号", "普通用户", {}, {}},
        {"SELECT 区号, Count(*) FROM {v} GROUP BY 区号", "甲类用户", {}, {}},
        {"SELECT 区号, Count(*), Sum(建筑面积) FROM {v} GROUP BY 区号", "楼层", {}, {}},
        {"SELECT 区号, Count(*) FROM {v} GROUP BY 区号", "用户类别", {}, {}},
    };
    for (const auto& c : cases) {
        const std::string view = c.view;
        const std::string statement = replaced(c.statement, "{v}", view);
        const Outcome lean = db.run(statement);
        const Outcome whole = db.run(replaced(c.statement, "{v}", view + "_旧"));
        ASSERT_FALSE(lean.error.isError()) << statement << ": " << lean.error.description.toStdString();
        ASSERT_FALSE(whole.error.isError()) << statement << ": " << whole.error.description.toStdString();
        EXPECT_EQ(lean.rows, whole.rows) << statement;
        EXPECT_GT(lean.rowCount, 0u) << statement;
        EXPECT_EQ(lean.names, whole.names) << statement;
        const bool leanRead = lean.translated.find(") AS \"" + view + '"') != std::string::npos;
        EXPECT_EQ(leanRead, !c.left.empty()) << statement << "\n" << lean.translated;
        for (const char* table : c.left)
            EXPECT_EQ(lean.translated.find('"' + std::string(table) + '"'), std::string::npos) << statement << "\n"
                                                                                               << lean.translated;
        for (const char* table : c.read)
            EXPECT_NE(lean.translated.find('"' + std::string(table) + '"'), std::string::npos) << statement << "\n"
                                                                                               << lean.translated;
        // A view stored without its notes is read as the engine keeps it.
        EXPECT_EQ(whole.translated.find(") AS \"" + view + "_旧\""), std::string::npos) << whole.translated;
    }
}

TEST_P(LeanView, OnlyAGroupedStatementThatNamesItsColumnsReadsALeanView)
{
    const char* const statements[] = {
        "SELECT 区域名称, 本期金额 FROM 交费", // SQLite leaves out unread joins by itself here
        "SELECT * FROM 交费 WHERE 期间 = 202405",
    };
    for (const char* statement : statements) {
        const Outcome outcome = db.run(statement);
        ASSERT_FALSE(outcome.error.isError()) << statement;
        EXPECT_EQ(outcome.translated.find("(SELECT"), std::string::npos) << statement << "\n" << outcome.translated;
    }
}

// Any choice of a view's columns to group by, count, take the largest of and
// test for Null gets the rows the whole view gives.
TEST_P(LeanView, GroupingOnAnyColumnsOfAViewGetsTheViewsRows)
{
    std::mt19937 random(20261213);
    const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (const char* view : ViewNames) {
        const std::vector<std::string> columns = db.run("SELECT * FROM " + std::string(view) + "_旧").names;
        ASSERT_FALSE(columns.empty()) << view;
        const auto any = [&] { return "[" + columns[below(columns.size())] + "]"; };
        for (int round = 0; round < 40; ++round) {
            const std::string first = any(), second = any();
            std::string select =
                "SELECT " + first + ", " + second + ", Count(*), Count(" + any() + "), Max(" + any() + ") FROM {v}";
            if (round % 3 == 0)
                select += " WHERE " + any() + " Is Not Null";
            select += " GROUP BY " + first + ", " + second;
            if (round % 4 == 0)
                select += " HAVING Min(" + any() + ") Is Null Or Count(*) > 1";
            select += " ORDER BY " + first + ", " + second;
            const Outcome lean = db.run(replaced(select, "{v}", view));
            const Outcome whole = db.run(replaced(select, "{v}", std::string(view) + "_旧"));
            ASSERT_FALSE(whole.error.isError()) << select << ": " << whole.error.description.toStdString();
            ASSERT_FALSE(lean.error.isError()) << select << ": " << lean.error.description.toStdString() << "\n"
                                               << lean.translated;
            EXPECT_EQ(lean.rows, whole.rows) << select << "\n" << lean.translated;
        }
    }
}

// Columns renamed outside the program: the engine rewrites the view's body,
// the SELECT in its notes keeps the old names and is no longer used.
TEST_P(LeanView, AViewWhoseBodyNoLongerMatchesItsSelectIsReadAsSQLiteKeepsIt)
{
    for (const char* rename :
         {"ALTER TABLE \"MM楼座\" RENAME COLUMN \"层数\" TO \"旧层数\"",
          "ALTER TABLE \"MM楼座\" RENAME COLUMN \"单元数\" TO \"层数\"",
          "ALTER TABLE \"MM楼座\" RENAME COLUMN \"旧层数\" TO \"单元数\"", "UPDATE \"MM楼座\" SET \"层数\" = 7"})
        ASSERT_FALSE(db.runNative(rename).error.isError()) << rename;
    const std::string select = "SELECT 区域号, Sum(层数), Count(*) FROM {v} GROUP BY 区域号";
    const Outcome lean = db.run(replaced(select, "{v}", "楼座"));
    const Outcome whole = db.run(replaced(select, "{v}", "楼座_旧"));
    ASSERT_FALSE(lean.error.isError()) << lean.error.description.toStdString();
    EXPECT_EQ(lean.rows, whole.rows) << lean.translated;
    EXPECT_EQ(lean.translated.find("(SELECT"), std::string::npos) << lean.translated;
}

INSTANTIATE_TEST_SUITE_P(Engines, LeanView, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

} // namespace
} // namespace wy::db::test
