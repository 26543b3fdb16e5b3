// The standard bill laid out over the demo account set, on a file and on a
// server.
#include "billprint/page_texts.h"
#include "billprint/standard_bill_fixture.h"
#include "billprint/standard_bill_layout.h"
#include "support/written_test_plant.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::billprint {
namespace {

using print::DrawnItem;
using testing::expectTextAt;
using testing::findText;

using testing::StandardBillLayout;
// The bills laid out from a file and from a server.
using StandardBillLayoutOnEngines = test::OnEngines<StandardBillLayout>;

// Default margins: left 1 mm, top 15 mm; the first bill's band starts there.
constexpr int Left = 57;
constexpr int Top = 850;
constexpr int FirstItemRow = Top + 1125 + 30;

TEST_F(StandardBillLayout, TheLayoutAsDesignedFindsControlsWithoutRegardToCase)
{
    print::ReportLayout layout = standardBillLayout();
    print::ReportSection& detail = *layout.section(3);
    EXPECT_EQ(detail.controls.size(), 165u);
    ASSERT_TRUE(detail.control("lblBT"));
    EXPECT_EQ(detail.control("lblBT")->name, "LblBT");
    EXPECT_EQ(detail.controls[45].name, "Label1");
    EXPECT_EQ(detail.controls[164].name, "Text60");
    EXPECT_EQ(detail.control("txtBillNo")->kindWord(), "RptTextBox");
}

TEST_P(StandardBillLayoutOnEngines, PlacesTheHouseholderTheFeeItemsAndTheBalances)
{
    const print::LayoutResult result = layOut("打印");
    ASSERT_FALSE(result.error) << qPrintable(result.error.message);
    ASSERT_EQ(result.model.pages.size(), 1u);
    const print::Page& page = result.model.pages[0];
    expectTextAt(page, "名称：", Left + 225, Top + 495);
    expectTextAt(page, "赵红力", Left + 795, Top + 495);
    expectTextAt(page, "0000000012", Left + 9330, Top + 495);
    const DrawnItem* title = findText(page, "阳光物业管理有限公司收费收据");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font, (print::PrintFont{"宋体", 15.75, true}));
    // The charged items, one row each under 收费项目, 单价, 数量, 金额 and 单位.
    expectTextAt(page, "水费", Left + 3330, FirstItemRow);
    expectTextAt(page, "电费", Left + 3330, FirstItemRow + 275);
    expectTextAt(page, "物业费", Left + 3330, FirstItemRow + 550);
    expectTextAt(page, "卫生费", Left + 3330, FirstItemRow + 825);
    // 水费's quantity is the water used, its two readings apart (1250 - 1230), never a reading;
    // 电费's its one quantity source. Quantities right-aligned in 765, amounts in 825.
    expectTextAt(page, "20", Left + 5685 + 765 - 210, FirstItemRow);
    EXPECT_FALSE(findText(page, "1230"));
    expectTextAt(page, "203", Left + 5685 + 765 - 315, FirstItemRow + 275);
    expectTextAt(page, "64.00", Left + 6525 + 825 - 525, FirstItemRow);
    expectTextAt(page, "154.32", Left + 6525 + 825 - 630, FirstItemRow + 550);
    expectTextAt(page, "元", Left + 7380 + (480 - 210) / 2, FirstItemRow);
    // The balances row stands 300 above Line2, which stays at 3750 for four rows.
    expectTextAt(page, "342.00", Left + 8085, Top + 3450);
    expectTextAt(page, "2026-12-12", Left + 1215, Top + 3830);
    expectTextAt(page, "王丽", Left + 9735, Top + 3830);
    // Page footer: 第 1 页 共 1 页 at the foot of the page.
    const int footer = 16838 - 567 - 240 + 45;
    expectTextAt(page, "第", Left + 7530, footer);
    expectTextAt(page, "1", Left + 7845 + (465 - 90) / 2, footer);
    expectTextAt(page, "页  共", Left + 8370, footer);
}

// 数值项目 and 数值 list the uncharged items of type 数值, which the demo has none of: made one, the
// electricity reading stands there, and 电费, no longer naming a quantity item, has no quantity.
TEST_F(StandardBillLayout, AValueItemFillsTheLeftColumns)
{
    execute("UPDATE MM收费项目 SET 数据类型='数值' WHERE 取费代码='04'");
    const print::LayoutResult result = layOut("打印");
    ASSERT_FALSE(result.error) << qPrintable(result.error.message);
    const print::Page& page = result.model.pages.at(0);
    expectTextAt(page, "用电度数", Left + 225, FirstItemRow);
    expectTextAt(page, "203", Left + 1920, FirstItemRow);
    expectTextAt(page, "电费", Left + 3330, FirstItemRow + 275);
    const auto quantities = std::count_if(page.items.begin(), page.items.end(),
                                          [](const DrawnItem& item) { return item.text == u"203"_s; });
    EXPECT_EQ(quantities, 1) << "203 stands as the value, not as 电费's quantity";
}

// The fee period reads as one text after "费用期间：", as long as its number is: no gap before a period of
// one digit, which a box sized for two would leave.
TEST_F(StandardBillLayout, ThePeriodReadsAsOneTextWhateverTheDigitsOfItsNumber)
{
    const struct {
        int period;
        const char* text;
    } cases[] = {{202612, "2026年12期"}, {202701, "2027年1期"}};
    for (const auto& c : cases) {
        execute(db::Sql::asWritten(
            u"UPDATE IC交费 SET FPeriod=%1 WHERE 用户编号='%2'"_s.arg(c.period).arg(testing::PaidHouseholder),
            db::Sql::Written::TestPlant{}));
        const print::LayoutResult result = layOut("打印");
        ASSERT_FALSE(result.error) << qPrintable(result.error.message);
        ASSERT_EQ(result.model.pages.size(), 1u);
        const print::Page& page = result.model.pages[0];
        expectTextAt(page, "费用期间：", Left + 5670, Top + 495);
        expectTextAt(page, QString::fromUtf8(c.text), Left + 6585, Top + 495);
        for (const char* piece : {"年", "期"})
            EXPECT_FALSE(findText(page, QString::fromUtf8(piece))) << piece << " printed apart from the period";
        EXPECT_TRUE(findText(page, "赵红力")) << "the bill itself as before";
    }
}

TEST_F(StandardBillLayout, BillsWithoutPageNumbersFollowEachOtherWithTheSpacing)
{
    execute("UPDATE IC交费 SET 实缴金额=1 WHERE 用户编号='010110102'");
    const print::LayoutResult result = layOutStandardBills(
        connection(),
        {"预览,无页码", db::Sql(u"用户编号='010110101' OR 用户编号='010110102'"), "YBT1=5\r\nT=0", "收据"}, 11906,
        16838, metrics);
    ASSERT_FALSE(result.error) << qPrintable(result.error.message);
    const print::Page& page = result.model.pages.at(0);
    EXPECT_FALSE(findText(page, "第"));
    // The band ends with the foot row (3830 + 225), and 5 mm (283 twips) follow it.
    expectTextAt(page, "赵红力", Left + 795, 495);
    expectTextAt(page, "马凯玉", Left + 795, 4055 + 283 + 495);
}

// A householder's bills follow each other by period wherever the rows lie in
// the table: the earlier period's row, written last (and kept last by a
// server), is still printed first.
TEST_P(StandardBillLayoutOnEngines, AHouseholdersBillsFollowInTheOrderOfTheirPeriods)
{
    execute(db::Sql::asWritten(
        u"INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 实缴金额, 单据编号) SELECT FPeriod-1, 用户编号, 'Y', 1, 11 "
        "FROM IC交费 WHERE 用户编号='%1'"_s.arg(testing::PaidHouseholder),
        db::Sql::Written::TestPlant{}));
    const print::LayoutResult result =
        layOutStandardBills(connection(), {"预览,无页码", condition(), "YBT1=5\r\nT=0", "收据"}, 11906, 16838, metrics);
    ASSERT_FALSE(result.error) << qPrintable(result.error.message);
    const print::Page& page = result.model.pages.at(0);
    expectTextAt(page, "0000000011", Left + 9330, 495);
    expectTextAt(page, "0000000012", Left + 9330, 4055 + 283 + 495);
}

TEST_F(StandardBillLayout, TooManyFeeItemsFailTheSetUp)
{
    for (int i = 0; i < 53; ++i)
        execute(db::Sql::asWritten(
            QString("Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,"
                    "说明,结转,数据类型,显示,分摊项目) Values ('N','V%1','值%1',True,'','',%2,True,False,False,'','',"
                    "'数值',True,False)")
                .arg(i)
                .arg(100 + i),
            db::Sql::Written::TestPlant{}));
    const print::LayoutResult result = layOut("打印");
    EXPECT_EQ(result.error.kind, print::PrintError::Kind::Failed);
    EXPECT_TRUE(result.error.message.contains("备用标签")) << qPrintable(result.error.message);
}

INSTANTIATE_TEST_SUITE_P(Engines, StandardBillLayoutOnEngines, ::testing::ValuesIn(test::BothEngines),
                         test::engineCaseName);

} // namespace
} // namespace wy::billprint
