// A job's printer as the operator meets it: the PDF file asked for, a
// printer that cannot be set up told with its reason.
#include "billprint/bill_account_set.h"
#include "billprint/windows/printer_setup.h"
#include "support/answered_dialogs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::billprint {
namespace {

using PrinterSetupFailure = wy::test::AnsweredDialogs<testing::BillAccountSet>;

TEST_F(PrinterSetupFailure, AFailedSetUpTellsTheOperatorWhy)
{
    dialogs.answerFile(QString()); // no file chosen: the job stops without a message
    EXPECT_FALSE(prepareJob("PRN=PDF 文件\r\nW=210\r\nH=297", "收据"));
    EXPECT_TRUE(dialogs.messages().empty());

    dialogs.answerFile(dir.filePath("收据.pdf"));
    dialogs.answerMessage(ui::vbOK);
    EXPECT_FALSE(prepareJob("PRN=PDF 文件\r\nW=-5\r\nH=297", "收据"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "设置打印机");
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("设置打印机失败！\r\n纸张尺寸无效"));

    dialogs.answerFile(dir.filePath("收据.pdf"));
    const std::optional<print::JobSetup> job = prepareJob("PRN=PDF 文件\r\nW=210\r\nH=297", "收据");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->pdfFile, dir.filePath("收据.pdf"));

    // The print system stopped: the chosen printer is said to be out of reach, no PDF file is offered instead.
    test::FakePrintSystem cups;
    cups.reachable = false;
    dialogs.answerMessage(ui::vbOK);
    EXPECT_FALSE(prepareJob(u"PRN=前台\r\nW=210\r\nH=297"_s, u"收据"_s));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text,
              u"设置打印机失败！\r\n无法连接打印系统（CUPS 没有运行或没有应答），打印机“前台”现在不能打印。"_s);
    EXPECT_EQ(dialogs.messages()[1].icon, ui::MsgIcon::Critical);
}

} // namespace
} // namespace wy::billprint
