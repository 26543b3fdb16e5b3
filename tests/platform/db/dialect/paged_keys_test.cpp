// A join read by page names each row by the rowids of its tables, except of a
// table joined on its whole primary key to the tables before it: that one
// matches at most one row for theirs, and reading its rowid only costs time.
#include "dialect_db.h"
#include "platform/db/fixture_f.h"

#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

TEST(PagedKeys, AJoinCarriesTheRowidsOfTheTablesNotJoinedOnTheirKey)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    const struct {
        const char* select;
        int keys;
    } cases[] = {
        {"SELECT 用户编号, FHouseType FROM MM用户 LEFT JOIN MMHouseType ON "
         "MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo",
         1},
        {"SELECT 用户编号 FROM MM用户 AS U INNER JOIN MMHouseType AS T ON T.FHouseTypeNo = U.FHouseTypeNo", 1},
        // Part of the key: a householder has a row in every period.
        {"SELECT MM用户.用户编号 FROM MM用户 LEFT JOIN IC交费 ON IC交费.用户编号 = MM用户.用户编号", 2},
        {"SELECT MM用户.用户编号 FROM MM用户 LEFT JOIN IC交费 ON (IC交费.用户编号 = MM用户.用户编号) AND "
         "(IC交费.FPeriod = MM用户.楼层)",
         1},
        {"SELECT MM用户.用户编号 FROM MM用户 INNER JOIN MM楼座 ON MM楼座.区号 = MM用户.区号", 2},
        // The key equals something other than a column of an earlier table.
        {"SELECT 用户编号 FROM MM用户 LEFT JOIN MMHouseType ON MMHouseType.FHouseTypeNo = '01'", 2},
        {"SELECT 用户编号 FROM MMHouseType LEFT JOIN MM用户 ON MMHouseType.FHouseTypeNo = MM用户.FHouseTypeNo", 2},
        // The right side of a right join is kept whole, with or without a row on the left.
        {"SELECT 用户编号 FROM MM用户 RIGHT JOIN MMHouseType ON MM用户.FHouseTypeNo=MMHouseType.FHouseTypeNo", 2},
    };
    for (const auto& c : cases) {
        TranslatedStatement translated;
        DbError error;
        ASSERT_TRUE(db.dialect().translate(db.handle(), c.select, TranslateOptions{false, true}, translated, error))
            << c.select << ": " << error.description.toStdString();
        EXPECT_EQ(translated.keyColumns, c.keys) << c.select;
        const Outcome rows = db.run(c.select);
        EXPECT_FALSE(rows.error.isError()) << c.select;
    }
}

} // namespace
} // namespace wy::db::test
