// A join read by page names each row by the rowids of its tables (on the
// server, the columns of their keys), except of a table joined on its whole
// primary key to the tables before it: that one matches at most one row for
// theirs, and reading its rowid only costs time.
// On both engines; the query plans looked at are SQLite's own.
#include "dialect_db.h"
#include "platform/db/fixture_f.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wy::db::test {
namespace {

const NotOnServer PagedKeysNotYet = {};

class PagedKeys : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(GetParam(), PagedKeysNotYet))
            GTEST_SKIP() << reason;
        ASSERT_EQ("", buildFixtureF(db));
    }

    // The statement as a list read by page gets it; an untranslatable one fails the test.
    TranslatedStatement paged(const char* select, bool updatable)
    {
        TranslatedStatement translated;
        DbError error;
        EXPECT_TRUE(db.dialect().translate(db.engine(), select, TranslateOptions{updatable, true}, translated, error))
            << select << ": " << error.description.toStdString();
        return translated;
    }

    static std::string keyOrderSql(const TranslatedStatement& translated)
    {
        return translated.keyOrder ? translated.keyOrder->sql : std::string();
    }

    DialectDb db{GetParam()};
};

TEST_P(PagedKeys, AJoinCarriesTheRowidsOfTheTablesNotJoinedOnTheirKey)
{
    const struct {
        const char* select;
        int keys;       // on SQLite: a rowid a table
        int serverKeys; // on the server: the columns of each table's key
    } cases[] = {
        {"SELECT 用户编号, FHouseType FROM MM用户 LEFT JOIN MMHouseType ON "
         "MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo",
         1, 1},
        {"SELECT 用户编号 FROM MM用户 AS U INNER JOIN MMHouseType AS T ON T.FHouseTypeNo = U.FHouseTypeNo", 1, 1},
        // Part of the key: a householder has a row in every period.
        {"SELECT MM用户.用户编号 FROM MM用户 LEFT JOIN IC交费 ON IC交费.用户编号 = MM用户.用户编号", 2, 3},
        {"SELECT MM用户.用户编号 FROM MM用户 LEFT JOIN IC交费 ON (IC交费.用户编号 = MM用户.用户编号) AND "
         "(IC交费.FPeriod = MM用户.楼层)",
         1, 1},
        {"SELECT MM用户.用户编号 FROM MM用户 INNER JOIN MM楼座 ON MM楼座.区号 = MM用户.区号", 2, 3},
        // The key equals something other than a column of an earlier table.
        {"SELECT 用户编号 FROM MM用户 LEFT JOIN MMHouseType ON MMHouseType.FHouseTypeNo = '01'", 2, 2},
        {"SELECT 用户编号 FROM MMHouseType LEFT JOIN MM用户 ON MMHouseType.FHouseTypeNo = MM用户.FHouseTypeNo", 2, 2},
        // The right side of a right join stays whole, with or without a row on the left.
        {"SELECT 用户编号 FROM MM用户 RIGHT JOIN MMHouseType ON MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo", 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paged(c.select, false).keyColumns, GetParam() == TestEngine::Sqlite ? c.keys : c.serverKeys)
            << c.select;
        EXPECT_FALSE(db.run(c.select).error.isError()) << c.select;
    }
}

// A list over a view that shows every row of its base table once, filtered
// and ordered on that table's columns, reads its keys from the table alone.
TEST_P(PagedKeys, AListOverAViewOfEveryBaseRowReadsItsKeysFromTheTable)
{
    const struct {
        const char* select;
        bool fromTable;
    } cases[] = {
        {"SELECT * FROM 交费 WHERE 期间 = 202405 ORDER BY 用户编号", true},
        {"SELECT 用户编号, 本期金额 FROM 交费 WHERE 期间 = ? AND 缴纳否 <> 'Y' ORDER BY 用户编号 DESC", true},
        {"SELECT * FROM 交费 WHERE 用户名称 Like '张*' ORDER BY 用户编号", false}, // a householder's column
        {"SELECT * FROM 交费 ORDER BY 用户名称", false},
        {"SELECT 用户编号 FROM 交费 ORDER BY 1", false},
        // Not every fee row has its householder.
        {"SELECT * FROM 用户 WHERE 期间 = 202405 ORDER BY 用户编号", false},
    };
    for (const auto& c : cases) {
        const std::string keys = keyOrderSql(paged(c.select, true));
        const bool fromTable =
            !keys.empty() && keys.find("JOIN") == std::string::npos && keys.find("\"交费\"") == std::string::npos;
        EXPECT_EQ(fromTable, c.fromTable) << c.select << "\n" << keys;
    }
}

// A list over a view that joins a table to an earlier one on the column it
// is ordered by reads its keys sorted by the earlier table's column, which an
// index of that table holds in order: the first keys come without a sort of
// every row (only the rows that tie on it are sorted by their keys).
TEST_P(PagedKeys, KeysAreSortedByTheColumnAnInnerJoinEquatesInAnEarlierTable)
{
    const struct {
        const char* select;
        bool sortedByEarlier;
    } cases[] = {
        {"SELECT * FROM 用户 WHERE 期间 = 202405 ORDER BY 用户编号", true},
        {"SELECT 用户名称 FROM 用户 WHERE 期间 = 202405 ORDER BY 用户编号 DESC", true},
        {"SELECT * FROM 用户 WHERE 期间 = 202405 ORDER BY 用户名称, 用户编号", true},
        {"SELECT * FROM 用户 WHERE 期间 = 202405 ORDER BY 用户名称", false}, // no joined column
        {"SELECT * FROM 用户 WHERE 期间 = 202405 ORDER BY 1", false},
        {"SELECT * FROM 用户 ORDER BY 区域号 & 楼座号", false},
    };
    for (const auto& c : cases) {
        const TranslatedStatement translated = paged(c.select, false);
        const std::string keys = keyOrderSql(translated);
        EXPECT_EQ(keys.find("\"IC交费\".\"用户编号\" AS \"wy_order0\"") != std::string::npos, c.sortedByEarlier)
            << c.select << "\n"
            << keys;
        if (GetParam() == TestEngine::Sqlite && c.sortedByEarlier
            && std::string(c.select).find("ORDER BY 用户编号") != std::string::npos) {
            const std::string plan =
                db.runNative("EXPLAIN QUERY PLAN " + orderedKeys(*translated.keyOrder, translated.keyColumns, 256))
                    .rows;
            // The keys after the sorted column tie only within one householder's rows.
            EXPECT_EQ(plan.find("TEMP B-TREE FOR ORDER BY"), std::string::npos) << plan;
        }
    }
}

// A list's rows are counted without the LEFT JOINs that keep them (on the
// joined table's whole key) and that its condition does not read, so that
// SQLite counts the first table from its smallest index; every other join
// stays. Each count is the number of rows the statement reads.
TEST_P(PagedKeys, TheCountLeavesOutOnlyTheJoinsThatKeepTheRows)
{
    ASSERT_FALSE(db.run("INSERT INTO MM用户 (用户编号, 用户名称, 区号, 楼号, FHouseTypeNo) VALUES ('a005', '小写', "
                        "'09', '0901', 'zz')")
                     .error.isError());
    const struct {
        const char* select;
        std::vector<const char*> counted; // tables the count joins
        std::vector<const char*> leftOut;
    } cases[] = {
        {"SELECT 用户编号, FHouseType FROM MM用户 LEFT JOIN MMHouseType ON "
         "MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo WHERE 1=1 ORDER BY 用户编号",
         {"MM用户"},
         {"MMHouseType"}},
        // Read by the condition.
        {"SELECT 用户编号 FROM MM用户 LEFT JOIN MMHouseType ON MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo "
         "WHERE FHouseType Is Null",
         {"MM用户", "MMHouseType"},
         {}},
        // A later join reads the earlier one, and the condition reads the later one.
        {"SELECT U.用户编号 FROM (MM用户 AS U LEFT JOIN MM楼座 AS B ON U.区号 = B.区号 AND U.楼号 = B.楼号) "
         "LEFT JOIN MMHouseType AS T ON B.FHouseTypeNo = T.FHouseTypeNo ORDER BY U.用户编号",
         {"MM用户"},
         {"MM楼座", "MMHouseType"}},
        {"SELECT U.用户编号 FROM (MM用户 AS U LEFT JOIN MM楼座 AS B ON U.区号 = B.区号 AND U.楼号 = B.楼号) "
         "LEFT JOIN MMHouseType AS T ON B.FHouseTypeNo = T.FHouseTypeNo WHERE T.FHouseType <> ''",
         {"MM用户", "MM楼座", "MMHouseType"},
         {}},
        // Joins that may repeat or drop rows.
        {"SELECT MM用户.用户编号 FROM MM用户 LEFT JOIN IC交费 ON IC交费.用户编号 = MM用户.用户编号",
         {"MM用户", "IC交费"},
         {}},
        {"SELECT MM用户.用户编号 FROM MM用户 INNER JOIN MM区域 ON MM用户.区号 = MM区域.区号", {"MM用户", "MM区域"}, {}},
        {"SELECT MM用户.用户编号 FROM MM用户 LEFT JOIN MMHouseType ON MMHouseType.FHouseTypeNo = '01'",
         {"MM用户", "MMHouseType"},
         {}},
        // A subquery of the condition may read any table.
        {"SELECT U.用户编号 FROM MM用户 AS U LEFT JOIN MMHouseType AS T ON U.FHouseTypeNo = T.FHouseTypeNo "
         "WHERE U.区号 IN (SELECT 区号 FROM MM区域 WHERE 名称 <> T.FHouseType)",
         {"MM用户", "MMHouseType"},
         {}},
    };
    for (const auto& c : cases) {
        const TranslatedStatement translated = paged(c.select, false);
        ASSERT_FALSE(translated.count.empty()) << c.select;
        for (const char* table : c.counted)
            EXPECT_NE(translated.count.find(std::string("\"") + table + '"'), std::string::npos)
                << c.select << " counts " << table;
        for (const char* table : c.leftOut)
            EXPECT_EQ(translated.count.find(std::string("\"") + table + '"'), std::string::npos)
                << c.select << " leaves out " << table;
        const Outcome counted = db.runNative(translated.count);
        const Outcome read = db.run(c.select);
        ASSERT_FALSE(counted.error.isError() || read.error.isError()) << c.select;
        EXPECT_EQ(counted.rows, std::to_string(read.rowCount)) << c.select;
    }
}

// The template's and the fee views have a key proven from their joins, so
// that a list over any of them opens by page rather than whole.
TEST_P(PagedKeys, EveryTemplateAndFeeViewIsReadByPage)
{
    for (const char* view : {"用户", "楼座", "GY_SYSTEM", "GY_QT", "交费", "分摊费用", "交费_分摊费用"}) {
        const std::string select = std::string("SELECT * FROM ") + view;
        EXPECT_GT(paged(select.c_str(), false).keyColumns, 0) << view;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PagedKeys, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return engineName(info.param); });

} // namespace
} // namespace wy::db::test
