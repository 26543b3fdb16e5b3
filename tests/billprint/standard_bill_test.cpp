// The standard bill laid out over the demo account set, and both bills
// printed to PDF through the PDF pseudo-printer.
#include "billprint/bill_account_set.h"
#include "billprint/custom_bill.h"
#include "billprint/page_texts.h"
#include "billprint/standard_bill.h"
#include "billprint/standard_bill_layout.h"
#include "billprint/windows/bill_printing.h"
#include "platform/print/fixed_metrics.h"
#include "support/answered_dialogs.h"
#include "support/fake_print_system.h"

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::billprint {
namespace {

using print::DrawnItem;
using testing::expectTextAt;
using testing::findText;

class StandardBill : public wy::test::AnsweredDialogs<testing::BillAccountSet> {
protected:
    using AnsweredDialogs::AnsweredDialogs;

    print::LayoutResult layOut(const QString& mode, const QString& settings = {}, int pageWidth = 11906)
    {
        return layOutStandardBills(connection(), {mode, condition(), settings, "阳光物业管理有限公司收费收据"},
                                   pageWidth, 16838, metrics);
    }

    print::testing::FixedMetrics metrics;
};

// The bills laid out from a file and from a server.
using StandardBillOnEngines = test::OnEngines<StandardBill>;

// Default margins: left 1 mm, top 15 mm; the first bill's band starts there.
constexpr int Left = 57;
constexpr int Top = 850;
constexpr int FirstItemRow = Top + 1125 + 30;

TEST_F(StandardBill, TheLayoutAsDesignedFindsControlsWithoutRegardToCase)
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

TEST_P(StandardBillOnEngines, PlacesTheHouseholderTheFeeItemsAndTheBalances)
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
TEST_F(StandardBill, AValueItemFillsTheLeftColumns)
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
TEST_F(StandardBill, ThePeriodReadsAsOneTextWhateverTheDigitsOfItsNumber)
{
    const struct {
        int period;
        const char* text;
    } cases[] = {{202612, "2026年12期"}, {202701, "2027年1期"}};
    for (const auto& c : cases) {
        execute(u"UPDATE IC交费 SET FPeriod=%1 WHERE 用户编号='%2'"_s.arg(c.period).arg(testing::PaidHouseholder));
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

TEST_F(StandardBill, BillsWithoutPageNumbersFollowEachOtherWithTheSpacing)
{
    execute("UPDATE IC交费 SET 实缴金额=1 WHERE 用户编号='010110102'");
    const print::LayoutResult result = layOutStandardBills(
        connection(), {"预览,无页码", u"用户编号='010110101' OR 用户编号='010110102'"_s, "YBT1=5\r\nT=0", "收据"},
        11906, 16838, metrics);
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
TEST_P(StandardBillOnEngines, AHouseholdersBillsFollowInTheOrderOfTheirPeriods)
{
    execute(u"INSERT INTO IC交费 (FPeriod, 用户编号, FFlag, 实缴金额, 单据编号) SELECT FPeriod-1, 用户编号, 'Y', 1, 11 "
            "FROM IC交费 WHERE 用户编号='%1'"_s.arg(testing::PaidHouseholder));
    const print::LayoutResult result =
        layOutStandardBills(connection(), {"预览,无页码", condition(), "YBT1=5\r\nT=0", "收据"}, 11906, 16838, metrics);
    ASSERT_FALSE(result.error) << qPrintable(result.error.message);
    const print::Page& page = result.model.pages.at(0);
    expectTextAt(page, "0000000011", Left + 9330, 495);
    expectTextAt(page, "0000000012", Left + 9330, 4055 + 283 + 495);
}

TEST_F(StandardBill, TooManyFeeItemsFailTheSetUp)
{
    for (int i = 0; i < 53; ++i)
        execute(
            QString("Insert into MM收费项目 (FFlag,取费代码,取费名称,状态,单位,取值,计算顺序,输入值否,缴费否,计算否,"
                    "说明,结转,数据类型,显示,分摊项目) Values ('N','V%1','值%1',True,'','',%2,True,False,False,'','',"
                    "'数值',True,False)")
                .arg(i)
                .arg(100 + i));
    const print::LayoutResult result = layOut("打印");
    EXPECT_EQ(result.error.kind, print::PrintError::Kind::Failed);
    EXPECT_TRUE(result.error.message.contains("备用标签")) << qPrintable(result.error.message);
}

TEST_F(StandardBill, OnlyTheWidthCheckSaysThePaperIsTooSmall)
{
    EXPECT_EQ(layOut("打印", {}, 11000).error.kind, print::PrintError::Kind::PaperTooNarrow);

    dialogs.answerMessage(ui::vbOK);
    PrintStandardBill("预览", condition(), "PRN=PDF 文件\r\nW=190\r\nH=297", "收据");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "指定纸张小于实际打印尺寸！");
    EXPECT_EQ(dialogs.messages()[0].title, "报表打印");

    dialogs.answerMessage(ui::vbOK);
    PrintStandardBill("预览", u"没有的列=1"_s, "PRN=PDF 文件\r\nW=210\r\nH=297", "收据");
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.startsWith("报表打印失败！\r\n")) << qPrintable(dialogs.messages()[1].text);
    EXPECT_GT(dialogs.messages()[1].text.size(), QString("报表打印失败！\r\n").size());
    EXPECT_EQ(dialogs.messages()[1].title, "报表");
}

QString pdfText(const QString& file)
{
    QProcess process;
    process.start("pdftotext", {"-layout", file, "-"});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(StandardBill, BothBillsOfTheDemoHouseholderPrintToPdf)
{
    const QString settings = "PRN=PDF 文件\r\nP=9\r\nW=210\r\nH=297";
    dialogs.answerFile(dir.filePath("standard.pdf"));
    dialogs.answerMessage(ui::vbOK);
    PrintStandardBill("打印,无页码", condition(), settings, "阳光物业管理有限公司收费收据");
    dialogs.answerFile(dir.filePath("custom.pdf"));
    dialogs.answerMessage(ui::vbOK);
    PrintCustomBill("打印", condition(), settings, "阳光物业管理有限公司收费收据");
    ASSERT_EQ(dialogs.messages().size(), 2u);
    for (int i : {0, 1}) {
        const QString file = dir.filePath(i == 0 ? "standard.pdf" : "custom.pdf");
        EXPECT_EQ(dialogs.messages()[i].text, u"已写入 PDF 文件“%1”。"_s.arg(file)) << "where the print went";
        EXPECT_EQ(dialogs.messages()[i].icon, ui::MsgIcon::Information);
    }

    const QString standard = pdfText(dir.filePath("standard.pdf"));
    for (const char* expected : {"阳光物业管理有限公司收费收据", "赵红力", "010110101", "2026年12期", "0000000012",
                                 "水费", "64.00", "154.32", "342.00", "2026-12-12"})
        EXPECT_TRUE(standard.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(standard);
    const QString custom = pdfText(dir.filePath("custom.pdf"));
    for (const char* expected : {"阳光物业管理有限公司收费收据", "户名：赵红力", "水费", "64.00", "154.32",
                                 "合计人民币(大写)", "叁佰肆拾贰元整", "￥342.00", "请保留"})
        EXPECT_TRUE(custom.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(custom);
}

// Bills to the print system's queues: a queue the settings chose that is gone,
// or that refuses the job as it is handed over, prints nothing and says why;
// one that takes the job says so, a paused or stopped one that the job waits
// there.
TEST_F(StandardBill, APrintToAQueueSaysWhereItWentOrWhyNot)
{
    test::FakePrintSystem cups;
    cups.listed = {u"财务室"_s, u"前台"_s};
    cups.defaultName = u"财务室"_s;
    const QString settings = u"PRN=前台\r\nP=9\r\nW=210\r\nH=297"_s;
    const auto print = [&](bool custom) {
        dialogs.answerMessage(ui::vbOK);
        if (custom)
            PrintCustomBill(u"打印"_s, condition(), settings, u"收据"_s);
        else
            PrintStandardBill(u"打印"_s, condition(), settings, u"收据"_s);
        return dialogs.messages().back();
    };
    for (const bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "custom bill" : "standard bill");
        cups.jobs.clear();
        cups.states.clear();
        EXPECT_EQ(print(custom).text, u"已送到打印机“前台”。"_s);
        EXPECT_EQ(cups.documents.back(), u"收据 0000000012"_s) << "the job named by its bill";
        cups.states[u"前台"_s] = {print::QueueState::Kind::Paused, {}};
        const ui::MessageBoxRequest paused = print(custom);
        EXPECT_TRUE(paused.text.contains(u"已暂停"_s)) << qPrintable(paused.text);
        EXPECT_EQ(paused.icon, ui::MsgIcon::Exclamation);
        cups.states[u"前台"_s] = {print::QueueState::Kind::Stopped, u"卡纸"_s};
        const ui::MessageBoxRequest stopped = print(custom);
        EXPECT_TRUE(stopped.text.contains(u"出错停止了（卡纸）"_s)) << qPrintable(stopped.text);
        EXPECT_EQ(stopped.icon, ui::MsgIcon::Exclamation);
        EXPECT_EQ(cups.jobs[u"前台"_s], 3);

        cups.refusalAtHandOver = u"Destination is not accepting jobs."_s;
        const ui::MessageBoxRequest refused = print(custom);
        EXPECT_TRUE(
            refused.text.endsWith(u"没有接受送往打印机“前台”的作业，没有打印：Destination is not accepting jobs."_s));
        EXPECT_EQ(refused.icon, ui::MsgIcon::Critical) << "a refusal looks like a failure";
        cups.refusalAtHandOver.clear();
        cups.listed = {u"财务室"_s};
        cups.states.clear();
        const QString gone = print(custom).text;
        EXPECT_TRUE(gone.contains(u"打印机“前台”已不在系统中"_s)) << qPrintable(gone);
        EXPECT_EQ(cups.jobs[u"前台"_s], 3);
        EXPECT_EQ(cups.jobs[u"财务室"_s], 0) << "never sent to the default printer instead";
        cups.listed = {u"财务室"_s, u"前台"_s};
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StandardBillOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
} // namespace wy::billprint
