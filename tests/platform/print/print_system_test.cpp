// A job to a print system's queue, through the seam: a queue that cannot take
// it refuses the job with the reason before anything is painted, a queue
// that refuses it as it is handed over fails it, a job taken says where it
// went, a paused queue's too, and a job not closed is never handed over.
#include "platform/print/print_job.h"
#include "support/fake_print_system.h"

#include "one_page.h"
#include "platform/print/windows/printer_sink.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

TEST(PrintToAQueue, WhatTheQueueDoesWithTheJobIsSaid)
{
    using Kind = QueueState::Kind;
    const struct {
        const char* name;
        std::function<void(test::FakePrintSystem&)> make;
        QString failure;   // empty: taken
        QString sent{};    // what is said of a job taken
        bool held = false; // the queue holds the job
    } cases[] = {
        {"ready", [](test::FakePrintSystem&) {}, {}, u"已送到打印机“前台”。"_s},
        {"paused",
         [](test::FakePrintSystem& cups) {
             cups.states[u"前台"_s] = {Kind::Paused, {}};
         },
         {},
         u"已送到打印机“前台”，但这台打印机已暂停：作业在打印队列中等待，打印机恢复后才打印。"_s,
         true},
        {"paused with a reason",
         [](test::FakePrintSystem& cups) {
             cups.states[u"前台"_s] = {Kind::Paused, u"换纸"_s};
         },
         {},
         u"已送到打印机“前台”，但这台打印机已暂停（换纸）：作业在打印队列中等待，打印机恢复后才打印。"_s,
         true},
        {"stopped by an error that said nothing",
         [](test::FakePrintSystem& cups) {
             cups.states[u"前台"_s] = {Kind::Stopped, {}};
         },
         {},
         u"已送到打印机“前台”，但这台打印机出错停止了：作业在打印队列中等待，排除故障、恢复打印机后才打印。"_s,
         true},
        {"stopped by an error",
         [](test::FakePrintSystem& cups) {
             cups.states[u"前台"_s] = {Kind::Stopped, u"卡纸"_s};
         },
         {},
         u"已送到打印机“前台”，但这台打印机出错停止了（卡纸）：作业在打印队列中等待，排除故障、恢复打印机后才打印。"_s,
         true},
        {"refusing jobs",
         [](test::FakePrintSystem& cups) {
             cups.states[u"前台"_s] = {Kind::Refusing, u"换墨盒"_s};
         },
         u"打印机“前台”现在拒绝接受打印作业（换墨盒）。"_s},
        {"removed after it was chosen", [](test::FakePrintSystem& cups) { cups.listed = {u"财务室"_s}; },
         u"打印机“前台”已不在系统中（可能已被删除），请在打印设置中另选打印机。"_s},
        {"scheduler stopped", [](test::FakePrintSystem& cups) { cups.reachable = false; },
         u"无法连接打印系统（CUPS 没有运行或没有应答），打印机“前台”现在不能打印。"_s},
        {"refused as it is handed over",
         [](test::FakePrintSystem& cups) { cups.refusalAtHandOver = u"Destination is not accepting jobs."_s; },
         u"打印系统没有接受送往打印机“前台”的作业，没有打印：Destination is not accepting jobs."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakePrintSystem cups;
        cups.listed = {u"财务室"_s, u"前台"_s};
        cups.defaultName = u"财务室"_s;
        c.make(cups);
        JobSetup job;
        job.printer = u"前台"_s;
        PrintSent sent;
        const PrintError error = printPages(testing::onePage(), job, 1, 1, &sent);
        EXPECT_EQ(error.message, c.failure);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(sent.text(), c.sent);
            EXPECT_EQ(sent.held(), c.held);
        }
        EXPECT_EQ(cups.jobs[u"前台"_s], c.failure.isEmpty() ? 1 : 0);
        EXPECT_EQ(cups.jobs[u"财务室"_s], 0) << "never sent elsewhere";
        EXPECT_EQ(cups.abandoned[u"前台"_s], 0) << "a job ended, or never begun, is not abandoned";
    }
}

// A run cancelled half way (its pages dropped before the job is closed)
// abandons the job, which the queue is never handed, and the job after it is
// taken as before.
TEST(PrintToAQueue, ARunCancelledHalfWayHandsTheQueueNothing)
{
    test::FakePrintSystem cups;
    cups.listed = {u"前台"_s};
    JobSetup job;
    job.printer = u"前台"_s;
    const struct {
        const char* name;
        int pages; // painted before the run stops
    } cases[] = {{"before its first page", 0}, {"after a page", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = cups.abandoned[u"前台"_s];
        {
            PrinterSink cancelled(job);
            ASSERT_FALSE(cancelled.open());
            for (int page = 0; page < c.pages; ++page)
                ASSERT_FALSE(cancelled.take(Page(testing::onePage().pages[0])));
        }
        EXPECT_EQ(cups.abandoned[u"前台"_s], before + 1);
        EXPECT_EQ(cups.jobs[u"前台"_s], 0);
        EXPECT_TRUE(cups.documents.isEmpty());
    }
    job.documentName = u"收据"_s;
    ASSERT_FALSE(printPages(testing::onePage(), job));
    EXPECT_EQ(cups.jobs[u"前台"_s], 1);
    EXPECT_EQ(cups.documents, QStringList{u"收据"_s});
    EXPECT_EQ(cups.abandoned[u"前台"_s], 2) << "a job closed is not abandoned";
}

TEST(PrintToAQueue, APdfFileWrittenSaysItsPath)
{
    test::FakePrintSystem cups; // no queue at all
    QTemporaryDir dir;
    JobSetup job;
    job.printer = PdfPrinterName;
    job.pdfFile = dir.filePath(u"收据.pdf"_s);
    PrintSent sent;
    ASSERT_FALSE(printPages(testing::onePage(), job, 1, 1, &sent));
    EXPECT_EQ(sent.text(), u"已写入 PDF 文件“%1”。"_s.arg(job.pdfFile));
    EXPECT_EQ(printerNames(), QStringList{PdfPrinterName});
    EXPECT_EQ(defaultPrinterName(), PdfPrinterName);
}

} // namespace
} // namespace wy::print
