// The custom bill drawn from the print-style tables over the demo account set.
#include "billprint/bill_account_set.h"
#include "billprint/custom_bill.h"
#include "billprint/page_texts.h"
#include "billprint/windows/bill_printing.h"
#include "platform/db/recordset.h"
#include "platform/print/fixed_metrics.h"
#include "platform/print/print_surface.h"
#include "support/answered_dialogs.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

namespace wy::billprint {
namespace {

using print::DrawnItem;
using testing::expectTextAt;
using testing::findText;

// Joins the scripted dialogs to the account set with its one paid bill, and draws onto a surface
// that records texts and positions. Positions are in twips.
class CustomBill : public wy::test::AnsweredDialogs<testing::BillAccountSet> {
protected:
    using AnsweredDialogs::AnsweredDialogs;

    // Draws the paid householder's bills; the failure message, empty on success.
    QString draw(const QString& settings = {}, bool storesCapitals = true)
    {
        // storesCapitals decides whether the amount in capitals is also written back to the fee
        // row or just printed.
        return drawCustomBills(
            connection(), {"打印", condition(), settings, "阳光物业管理有限公司收费收据", storesCapitals}, surface);
    }

    // Must stay declared before surface, which is constructed with it; members are initialised in
    // order of declaration.
    print::testing::FixedMetrics metrics;
    // The size is A4 in twips: 210 mm and 297 mm at 1440 / 25.4 twips each.
    print::PrintSurface surface{11906, 16838, metrics};
};

// The bills drawn from a file and from a server.
using CustomBillOnEngines = test::OnEngines<CustomBill>;

// One millimetre is 1440 / 25.4 = 56.69 twips, rounded to 57.
constexpr int CustomLeft = 57; // the default left margin of 1 mm; the top margin is 0

TEST_P(CustomBillOnEngines, PrintsTheDemoStyleAndFillsTheAmountInCapitals)
{
    ASSERT_EQ(draw(), QString());
    // endDoc hands over the finished pages, so drawing has to be complete before it is called.
    const print::PageModel model = surface.endDoc();
    ASSERT_EQ(model.pages.size(), 1u);
    const print::Page& page = model.pages[0];
    // The title row has no expression: the caller's title, centred in 8505 twips.
    const DrawnItem* title = nullptr;
    // Trimming ignores blanks around the title. Its x is still expected at the left margin itself.
    for (const DrawnItem& item : page.items)
        if (item.text.trimmed() == "阳光物业管理有限公司收费收据")
            title = &item;
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font.points, 20);
    EXPECT_EQ(std::make_pair(title->x, title->y), std::make_pair(CustomLeft, 0));
    // The demo's positioned items and fee lines, evaluated over the fee row.
    expectTextAt(page, "户名：赵红力", CustomLeft, 680);
    expectTextAt(page, "编号：010110101", CustomLeft + 2835, 680);
    // The fee lines start at 1497 and lie a little over 298 twips apart: the third is at 1497 + 2
    // * 298 = 2093, the eighth at 3584, not 3583, as the fraction adds up. The 75 is the inset of
    // a text within its column.
    expectTextAt(page, "水费", CustomLeft + 1050 + 75, 1497);
    expectTextAt(page, "1250", CustomLeft + 3120 + 75, 1497);
    expectTextAt(page, "        20", CustomLeft + 4080 + 75, 1497);
    expectTextAt(page, "      64.00", CustomLeft + 6015 + 75, 1497);
    expectTextAt(page, "     154.32", CustomLeft + 6015 + 75, 1497 + 2 * 298);
    expectTextAt(page, "请保留收据", CustomLeft + 7365, 1497);
    expectTextAt(page, "编　码", CustomLeft + 180, 1140);
    // The bottom line (行号 999) stands on line 8.
    expectTextAt(page, "合计", CustomLeft + 1050 + 75, 3584);
    expectTextAt(page, "     342.00", CustomLeft + 6015 + 75, 3584);
    expectTextAt(page, "合计人民币(大写)：", CustomLeft + 105, 3912);
    // The seven characters are padded with blanks to 21, and the same padded text is expected in
    // the database below.
    expectTextAt(page, QString("叁佰肆拾贰元整").leftJustified(21, ' '), CustomLeft + 1965, 3912);
    expectTextAt(page, "   ￥342.00", CustomLeft + 6135, 3912);
    // A bill that fits one page carries no page number.
    EXPECT_FALSE(findText(page, "页码：1/1"));

    db::Recordset row;
    // The text holds a placeholder for the householder, so the values of the same condition have
    // to go with it.
    ASSERT_FALSE(row.open(u"SELECT 实收大写 FROM IC交费 WHERE " + condition().text, connection(),
                          db::CursorType::Unspecified, db::LockType::Unspecified, condition().values)
                     .isError());
    EXPECT_EQ(row.value(0).toText(), QString("叁佰肆拾贰元整").leftJustified(21, ' '));
}

TEST_F(CustomBill, AReadersBillWorksTheCapitalsOutAndWritesNothing)
{
    ASSERT_EQ(draw({}, false), QString());
    const print::PageModel model = surface.endDoc();
    ASSERT_EQ(model.pages.size(), 1u);
    // The paper shows the same capitals as a cashier's bill, though the row still holds the empty
    // text planted by SetUp.
    expectTextAt(model.pages[0], QString("叁佰肆拾贰元整").leftJustified(21, ' '), CustomLeft + 1965, 3912);
    db::Recordset row;
    ASSERT_FALSE(row.open(u"SELECT 实收大写 FROM IC交费 WHERE " + condition().text, connection(),
                          db::CursorType::Unspecified, db::LockType::Unspecified, condition().values)
                     .isError());
    EXPECT_EQ(row.value(0).toText(), QString());
}

TEST_F(CustomBill, NineFeeLinesTakeTwoPagesWithASubtotalAndPageNumbers)
{
    // The demo's styles are removed so that the page consists of the lines inserted here and
    // nothing else.
    execute("DELETE FROM MM打印样式");
    for (int line = 1; line <= 9; ++line)
        execute(db::Sql::asWritten(
            QString(
                "INSERT INTO MM打印样式 (行号, 编码, 项目, 金额, 状态) VALUES (%1, '''%1''', '''第%1行''', '10.5', -1)")
                .arg(line),
            db::Sql::Written::TestPlant{}));
    // This line is active but marked as not to be printed; it must neither appear nor take up room
    // on a page.
    execute("INSERT INTO MM打印样式 (行号, 项目, 打印否, 状态) VALUES (20, '''不印''', 'False', -1)");
    ASSERT_EQ(draw("编码列=不打印\r\nL=0\r\nT=10"), QString());
    const print::PageModel model = surface.endDoc();
    ASSERT_EQ(model.pages.size(), 2u);
    // T=10 is a top margin of 10 mm: 10 * 56.69 = 566.9, rounded to 567. It shifts every y below.
    constexpr int Top = 567;
    // Without the code column 项目 starts at the left edge.
    expectTextAt(model.pages[0], "第1行", 75, Top + 1497);
    // Eight lines fill a page, so the ninth opens the second.
    expectTextAt(model.pages[0], "第8行", 75, Top + 3584);
    EXPECT_FALSE(findText(model.pages[0], "1"));
    EXPECT_FALSE(findText(model.pages[0], "编　码"));
    expectTextAt(model.pages[0], "小计人民币(小写)：", 105, Top + 3912);
    // The subtotal covers the lines of its own page: 8 * 10.5 = 84.00. The total in capitals waits
    // for the last page.
    expectTextAt(model.pages[0], "      84.00", 6135, Top + 3912);
    expectTextAt(model.pages[0], "页码：1/2", 7465, Top + 3912);
    expectTextAt(model.pages[1], "第9行", 75, Top + 1497);
    expectTextAt(model.pages[1], "合计人民币(大写)：", 105, Top + 3912);
    expectTextAt(model.pages[1], "页码：2/2", 7465, Top + 3912);
    for (const print::Page& page : model.pages)
        EXPECT_FALSE(findText(page, "不印"));
}

TEST_F(CustomBill, ARemarkContinuesOnTheNextPageOfTheBill)
{
    execute("DELETE FROM MM打印样式");
    // Nine lines without content stretch the bill to two pages, which gives the remark somewhere
    // to continue.
    for (int line = 1; line <= 9; ++line)
        execute(db::Sql::asWritten(QString("INSERT INTO MM打印样式 (行号, 状态) VALUES (%1, -1)").arg(line),
                                   db::Sql::Written::TestPlant{}));
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QString("备注%1").arg(i);
    // The line breaks are put together by the database from Chr(13) and Chr(10), so that the
    // stored remark has ten real lines.
    execute(db::Sql::asWritten("UPDATE IC交费 SET 备注信息='" + lines.join("' & Chr(13) & Chr(10) & '")
                                   + "' WHERE 用户编号='" + testing::PaidHouseholder + "'",
                               db::Sql::Written::TestPlant{}));
    ASSERT_EQ(draw(), QString());
    const print::PageModel model = surface.endDoc();
    ASSERT_EQ(model.pages.size(), 2u);
    expectTextAt(model.pages[0], "备注1", CustomLeft + 7365, 1497);
    expectTextAt(model.pages[0], "备注8", CustomLeft + 7365, 3584);
    expectTextAt(model.pages[1], "备注9", CustomLeft + 7365, 1497);
    // Eight remark lines go on the first page; the tenth is the second on the next page, at 1497 +
    // 298 = 1795.
    expectTextAt(model.pages[1], "备注10", CustomLeft + 7365, 1795);
}

TEST_F(CustomBill, WithoutStylesNothingIsPrintedAndTheOperatorIsTold)
{
    // The style rows remain but none is active, which must count the same as having no styles.
    execute("UPDATE MM打印样式 SET 状态=0");
    EXPECT_EQ(draw(), "自定义打印样式没有定义，不能打印！\r\n");
    // No page may have been started, or a blank sheet would come out along with the message.
    EXPECT_TRUE(surface.endDoc().pages.empty());
}

TEST_F(CustomBill, APreviewIsRefused)
{
    // PrintCustomBill reports through a dialog, unlike drawCustomBills, which returns its message.
    // The answer must be queued beforehand.
    dialogs.answerMessage(ui::vbOK);
    PrintCustomBill("预览", condition(), {}, "收据");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "［自定义单据］不支持打印预览功能！");
    EXPECT_EQ(dialogs.messages()[0].title, "打印");
}

// A printer that cannot take the block's paper is the bill's own failure,
// told before any row is read or written.
TEST_F(CustomBill, APrinterThatCannotBeSetUpFailsTheBill)
{
    // The PDF printer asks for a file name, so an answer is ready; the width of -5 in the block is
    // what makes the setup fail.
    dialogs.answerFile(dir.filePath("收据.pdf"));
    dialogs.answerMessage(ui::vbOK);
    PrintCustomBill("打印", condition(), "PRN=PDF 文件\r\nW=-5\r\nH=297", "收据");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("单据打印失败！\r\n纸张尺寸无效"))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(dialogs.messages()[0].title, "报表");
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MsgIcon::Critical) << "a failure looks like one";
    db::Recordset row;
    ASSERT_FALSE(row.open(u"SELECT 实收大写 FROM IC交费 WHERE " + condition().text, connection(),
                          db::CursorType::Unspecified, db::LockType::Unspecified, condition().values)
                     .isError());
    // SetUp left the column empty, so a text here would mean that drawing had begun before the
    // printer was set up.
    EXPECT_EQ(row.value(0).toText(), QString()) << "no amount in capitals is written";
}

// Runs the TEST_P cases once per engine; the TEST_F cases take no part in this.
INSTANTIATE_TEST_SUITE_P(Engines, CustomBillOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
} // namespace wy::billprint
