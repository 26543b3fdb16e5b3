// Both bills printed through the windows' jobs: to PDF through the PDF
// pseudo-printer, and to the print system's queues (the standard bill's
// layout is the core's test, standard_bill_layout_test.cpp).
#include "billprint/custom_bill.h"
#include "billprint/standard_bill_fixture.h"
#include "billprint/windows/bill_printing.h"
#include "support/answered_dialogs.h"
#include "support/fake_print_system.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::billprint {
namespace {

// Joins the font-independent layout with scripted dialogs: a test queues the answers before it
// starts a job and afterwards reads the messages that were shown.
class StandardBill : public wy::test::AnsweredDialogs<testing::StandardBillLayout> {
protected:
    using AnsweredDialogs::AnsweredDialogs;
};

TEST_F(StandardBill, OnlyTheWidthCheckSaysThePaperIsTooSmall)
{
    // 11000 twips is less than the 11906 of the fixture's usual page, and the layout reports that
    // as a kind of its own, which the job below turns into its own message.
    EXPECT_EQ(layOut("打印", {}, 11000).error.kind, print::PrintError::Kind::PaperTooNarrow);

    dialogs.answerMessage(ui::vbOK);
    // 190 mm is about 10772 twips (190 / 25.4 * 1440), too narrow for the bill, while the 210 mm
    // used further down is about 11906 and wide enough.
    PrintStandardBill("预览", condition(), "PRN=PDF 文件\r\nW=190\r\nH=297", "收据");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "指定纸张小于实际打印尺寸！");
    EXPECT_EQ(dialogs.messages()[0].title, "报表打印");

    dialogs.answerMessage(ui::vbOK);
    // The paper fits this time, but the condition names a column that does not exist. The failure
    // must come under the general heading and not as a complaint about the paper.
    PrintStandardBill("预览", db::Sql(u"没有的列=1"), "PRN=PDF 文件\r\nW=210\r\nH=297", "收据");
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.startsWith("报表打印失败！\r\n")) << qPrintable(dialogs.messages()[1].text);
    // Longer than the heading alone, so some reason follows it. The wording of the reason is left
    // open.
    EXPECT_GT(dialogs.messages()[1].text.size(), QString("报表打印失败！\r\n").size());
    EXPECT_EQ(dialogs.messages()[1].title, "报表");
}

// The "-" sends the text to standard output, and -layout keeps words of one printed line together.
// If pdftotext cannot be started the result is empty, so the callers' searches fail and print what
// they got.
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
    // Answers are queued ahead of the job that uses them: the file name for the PDF, then OK for
    // the message that says where the print went.
    dialogs.answerFile(dir.filePath("standard.pdf"));
    dialogs.answerMessage(ui::vbOK);
    PrintStandardBill("打印,无页码", condition(), settings, "阳光物业管理有限公司收费收据");
    dialogs.answerFile(dir.filePath("custom.pdf"));
    dialogs.answerMessage(ui::vbOK);
    PrintCustomBill("打印", condition(), settings, "阳光物业管理有限公司收费收据");
    // Must hold before the loop indexes messages 0 and 1, hence ASSERT.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    for (int i : {0, 1}) {
        const QString file = dir.filePath(i == 0 ? "standard.pdf" : "custom.pdf");
        EXPECT_EQ(dialogs.messages()[i].text, u"已写入 PDF 文件“%1”。"_s.arg(file)) << "where the print went";
        EXPECT_EQ(dialogs.messages()[i].icon, ui::MsgIcon::Information);
    }

    // Searching the finished file shows that the text is really in the PDF and can be extracted.
    // Positions are not checked here.
    const QString standard = pdfText(dir.filePath("standard.pdf"));
    for (const char* expected : {"阳光物业管理有限公司收费收据", "赵红力", "010110101", "2026年12期", "0000000012",
                                 "水费", "64.00", "154.32", "342.00", "2026-12-12"})
        EXPECT_TRUE(standard.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(standard);
    // The custom bill also writes the total in words: 342.00 appears as 叁佰肆拾贰元整.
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
    // Queues the OK for one message, prints, and returns the latest message, so a job that showed
    // none would hand back the message of the job before it.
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
        // Both bills go through the same fake system. Without this the second round would count on
        // from 3 and reach 6 at the check below.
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
        // The ready, the paused and the stopped queue each took one job. Paused and stopped only
        // change the message and its icon.
        EXPECT_EQ(cups.jobs[u"前台"_s], 3);

        // The queue is still listed here and refuses only when it is given the job; the message
        // has to end with the refusal's own words.
        cups.refusalAtHandOver = u"Destination is not accepting jobs."_s;
        const ui::MessageBoxRequest refused = print(custom);
        EXPECT_TRUE(
            refused.text.endsWith(u"没有接受送往打印机“前台”的作业，没有打印：Destination is not accepting jobs."_s));
        EXPECT_EQ(refused.icon, ui::MsgIcon::Critical) << "a refusal looks like a failure";
        // Cleared so that the next job can fail only because its queue is missing from the list.
        // The default queue stays listed, which makes a wrong fallback visible in its job count.
        cups.refusalAtHandOver.clear();
        cups.listed = {u"财务室"_s};
        cups.states.clear();
        const QString gone = print(custom).text;
        EXPECT_TRUE(gone.contains(u"打印机“前台”已不在系统中"_s)) << qPrintable(gone);
        // Still 3: neither the refused job nor the one for the missing queue was counted.
        EXPECT_EQ(cups.jobs[u"前台"_s], 3);
        EXPECT_EQ(cups.jobs[u"财务室"_s], 0) << "never sent to the default printer instead";
        // Puts the queue back for the custom bill's round, whose first print expects it to take
        // the job.
        cups.listed = {u"财务室"_s, u"前台"_s};
    }
}

} // namespace
} // namespace wy::billprint
