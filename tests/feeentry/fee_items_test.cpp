/*
 * Reads the fee item and auxiliary charge tables after planting a few rows, and checks which list
 * an item lands in and how a charge is looked up. The items are reduced to their codes, so one
 * comparison covers both the members of a list and their order. An item can stand in more than one
 * list, because hidden and apportioned items are also recorded apart from their kind.
 */
#include "feeentry/fee_items.h"

#include "fee_entry_fixture.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

namespace wy::feeentry::testing {
namespace {

using namespace Qt::StringLiterals;

QStringList codes(const std::vector<FeeItem>& items)
{
    QStringList result;
    for (const FeeItem& item : items)
        result << item.code;
    return result;
}

TEST_F(FeeEntryTest, FeeItemsAreSortedIntoTheWindowsLists)
{
    // 08 becomes inactive and must leave the working lists. 04 is hidden but stays an input, while
    // 05 is hidden and apportioned and so is missing from the calculated items.
    execute(u"UPDATE MM收费项目 SET 状态=0 WHERE 取费代码='08'");
    execute(u"UPDATE MM收费项目 SET 显示=0 WHERE 取费代码 IN ('04','05')");
    execute(u"UPDATE MM收费项目 SET 分摊项目=-1 WHERE 取费代码='05'");
    FeeItemLists lists;
    ASSERT_EQ(readFeeItemLists(conn, householderVariant(), lists), "");
    EXPECT_EQ(codes(lists.inputs), QStringList({u"01"_s, u"02"_s, u"04"_s}));
    EXPECT_EQ(codes(lists.calculated), QStringList({u"03"_s, u"07"_s}));
    EXPECT_EQ(codes(lists.yesNo), QStringList({u"06"_s}));
    EXPECT_EQ(codes(lists.apportioned), QStringList({u"05"_s}));
    EXPECT_EQ(lists.inactiveCodes, QStringList({u"08"_s}));
    EXPECT_EQ(lists.hiddenCodes, QStringList({u"04"_s, u"05"_s}));
    EXPECT_TRUE(lists.inputs[0].carried()) << "上月水表 carries 本月水表 forward";
    EXPECT_TRUE(lists.calculated[0].payable);

    const QString insert =
        u"INSERT INTO MM分摊收费项目 (取费代码,取费名称,状态,输入值否,缴费否,数据类型,显示,分摊项目,"_s
        u"计算顺序) VALUES "_s;
    execute(db::Sql::asWritten(insert + u"('21','公摊电',-1,-1,-1,'货币',-1,-1,1)"_s, db::Sql::Written::TestPlant{}));
    execute(db::Sql::asWritten(insert + u"('22','无类型',-1,-1,0,Null,-1,0,2)"_s, db::Sql::Written::TestPlant{}));
    // The same lists object is read into again. The exact comparisons show that the second read
    // replaces the householders' items instead of adding to them.
    ASSERT_EQ(readFeeItemLists(conn, buildingVariant(), lists), "");
    EXPECT_EQ(codes(lists.inputs), QStringList({u"21"_s})) << "the twin's apportioned items are its own inputs";
    EXPECT_EQ(codes(lists.apportioned), QStringList({u"21"_s}));
    EXPECT_TRUE(lists.calculated.empty()) << "an item without a data type has no place";
}

TEST_F(FeeEntryTest, AuxiliaryChargesAreFoundByCodeInAnyCaseOrByName)
{
    execute(u"INSERT INTO MM辅助收费项目 (取费代码,取费名称,取值,计算顺序) VALUES ('tc','停车费',25.5,1)");
    execute(u"INSERT INTO MM辅助收费项目 (取费代码,取费名称,取值,计算顺序) VALUES ('wx','维修''s',Null,2)");
    std::vector<AuxCharge> charges;
    ASSERT_EQ(readAuxCharges(conn, charges), "");
    ASSERT_EQ(charges.size(), 2u);
    // The stored code is tc, so this match depends on ignoring case. The lookup gives a pointer to
    // the charge, or null when neither code nor name fits.
    EXPECT_EQ(findAuxCharge(charges, u"TC"_s)->amount, "25.5");
    EXPECT_EQ(findAuxCharge(charges, u"维修's"_s)->code, "wx");
    EXPECT_EQ(findAuxCharge(charges, u"维修's"_s)->amount, "") << "a Null default is empty";
    EXPECT_EQ(findAuxCharge(charges, u"不存在"_s), nullptr);
}

} // namespace
} // namespace wy::feeentry::testing
