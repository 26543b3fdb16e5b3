// A list read by page fetches each row by its keys; on a server that fetch
// must reach the row through an index, never by reading the list whole (keys
// that may be Null are compared in a way no index serves). Its first keys are
// read in the list's order from an index that holds it: a place for Null that
// differs from the index's would sort every row.
#include "dialect_db.h"
#include "platform/db/engine/key_order.h"
#include "platform/db/fixture_f.h"

#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

TEST(RowByKeyOnServer, ReachesTheRowThroughAnIndex)
{
    DialectDb db(TestEngine::Postgres);
    ASSERT_EQ("", buildFixtureF(db));
    ASSERT_FALSE(db.runNative("SET enable_seqscan = off").error.isError());
    struct List {
        const char* select;
        std::vector<std::string> keys; // the first row's, as literals
    };
    const List lists[] = {
        {"SELECT * FROM MM用户 ORDER BY 用户编号", {"'0001'"}},
        {"SELECT * FROM 交费 WHERE 期间 = 202405 ORDER BY 用户编号", {"202405", "'0001'"}},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.select);
        TranslatedStatement translated;
        DbError error;
        ASSERT_TRUE(db.dialect().translate(db.engine(), list.select, TranslateOptions{false, true}, translated, error))
            << error.description.toStdString();
        ASSERT_EQ(translated.keyColumns, int(list.keys.size()));
        std::string condition = keysEqualParameters(translated.keyColumns, 1, translated.keysMayBeNull);
        for (std::size_t k = list.keys.size(); k > 0; --k)
            condition = replaced(condition, "?" + std::to_string(k), list.keys[k - 1]);
        const Outcome plan =
            db.runNative("EXPLAIN SELECT * FROM " + derivedRows(translated.main) + " WHERE " + condition);
        ASSERT_FALSE(plan.error.isError()) << plan.error.description.toStdString();
        EXPECT_EQ(plan.rows.find("Seq Scan"), std::string::npos) << plan.rows;
        EXPECT_NE(plan.rows.find("Index"), std::string::npos) << plan.rows;
    }
}

TEST(RowByKeyOnServer, FirstKeysReadTheOrderFromAnIndex)
{
    DialectDb db(TestEngine::Postgres);
    ASSERT_EQ("", buildFixtureF(db));
    ASSERT_FALSE(db.runNative("SET enable_sort = off").error.isError());
    // The payment list: its keys come from the fee rows, in householder order.
    TranslatedStatement translated;
    DbError error;
    ASSERT_TRUE(db.dialect().translate(db.engine(),
                                       "SELECT * FROM 交费 WHERE 缴纳否 <> 'Y' OR 缴纳否 IS NULL OR 缴纳期间 = 202405 "
                                       "ORDER BY 用户编号",
                                       TranslateOptions{false, true}, translated, error))
        << error.description.toStdString();
    ASSERT_TRUE(translated.keyOrder.has_value());
    const Outcome plan = db.runNative("EXPLAIN " + orderedKeys(*translated.keyOrder, translated.keyColumns, 257));
    ASSERT_FALSE(plan.error.isError()) << plan.error.description.toStdString();
    EXPECT_EQ(replaced(plan.rows, "Incremental Sort", "").find("Sort  ("), std::string::npos) << plan.rows;
    // A column that may hold Null still sorts it first, as Jet does.
    EXPECT_EQ("'0003'; '0001'; '0002'",
              db.run("SELECT 用户编号 FROM IC交费 WHERE FPeriod = 202405 ORDER BY FFlag").rows);
}

} // namespace
} // namespace wy::db::test
