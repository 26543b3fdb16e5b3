// The print seam against a scheduler of the test's own: a CUPS daemon on a
// socket in a temporary folder, its queues writing to /dev/null or to a
// backend of the test's own that fails as a jammed printer does, so that what
// CUPS answers (a queue refusing jobs with its reason, paused by a person,
// stopped by an error, removed, the scheduler gone) is what the seam tells,
// never the machine's own printers.
#include "platform/print/print_job.h"
#include "platform/print/print_system.h"
#include "support/throwaway_cups.h"
#include "support/wait_until.h"

#include "one_page.h"
#include "platform/print/windows/cups_print_system.h"
#include "platform/print/windows/printer_sink.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cups/cups.h>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

using test::ThrowawayCups;

TEST(CupsQueues, WhatTheSchedulerAnswersIsWhatThePrintSays)
{
    ASSERT_TRUE(QFile::exists(u"/usr/sbin/cupsd"_s)) << "scripts/setup.sh installs cups-daemon and cups-client";
    ThrowawayCups cups;
    ASSERT_TRUE(test::waitUntil([&] { return cups.answers(); })) << qPrintable(cups.log());
    EXPECT_TRUE(printerNames().contains(u"removed"_s));
    ASSERT_EQ(cups.run(u"lpadmin"_s, {u"-x"_s, u"removed"_s}), 0);

    const auto print = [](const QString& queue, PrintSent& sent) {
        JobSetup job;
        job.printer = queue;
        return printPages(testing::onePage(), job, 1, 1, &sent);
    };
    PrintSent sent;
    EXPECT_EQ(print(u"ready"_s, sent).message, QString());
    EXPECT_EQ(sent.text(), u"已送到打印机“ready”。"_s);
    EXPECT_EQ(print(u"paused"_s, sent).message, QString()) << "a paused queue takes the job and holds it";
    EXPECT_EQ(sent.text(), u"已送到打印机“paused”，但这台打印机已暂停：作业在打印队列中等待，打印机恢复后才打印。"_s)
        << "a queue paused with no message of CUPS's";
    ASSERT_EQ(cups.run(u"cupsreject"_s, {u"-r"_s, u"换墨盒"_s, u"refusing"_s}), 0);
    EXPECT_EQ(print(u"refusing"_s, sent).message, u"打印机“refusing”现在拒绝接受打印作业（换墨盒）。"_s);
    // Refused with no reason given: CUPS's words name the state alone, and the program says it in its own.
    ASSERT_EQ(cups.run(u"cupsreject"_s, {u"silent"_s}), 0);
    EXPECT_EQ(print(u"silent"_s, sent).message, u"打印机“silent”现在拒绝接受打印作业。"_s);
    EXPECT_EQ(print(u"removed"_s, sent).message,
              u"打印机“removed”已不在系统中（可能已被删除），请在打印设置中另选打印机。"_s);

    // Refused as it is handed over: the queue stops taking jobs between the set-up and the end of the job.
    PrinterSink sink(JobSetup{u"ready"_s});
    ASSERT_FALSE(sink.open());
    ASSERT_FALSE(sink.take(Page(testing::onePage().pages[0])));
    ASSERT_EQ(cups.run(u"cupsreject"_s, {u"ready"_s}), 0);
    EXPECT_TRUE(sink.close().message.startsWith(u"打印系统没有接受送往打印机“ready”的作业，没有打印："_s));

    cups.stop();
    EXPECT_EQ(print(u"ready"_s, sent).message,
              u"无法连接打印系统（CUPS 没有运行或没有应答），打印机“ready”现在不能打印。"_s);
}

// A job left without its end (a run cancelled half way) reaches no queue, and
// the jobs after it reach theirs as before.
TEST(CupsQueues, AJobNotClosedNeverReachesTheQueue)
{
    ASSERT_TRUE(QFile::exists(u"/usr/sbin/cupsd"_s)) << "scripts/setup.sh installs cups-daemon and cups-client";
    ThrowawayCups cups;
    ASSERT_TRUE(test::waitUntil([&] { return cups.answers(); })) << qPrintable(cups.log());
    const auto job = [](const QString& name) {
        JobSetup setup{u"ready"_s};
        setup.documentName = name;
        return setup;
    };
    {
        PrinterSink abandoned(job(u"abandoned"_s));
        ASSERT_FALSE(abandoned.open());
        ASSERT_FALSE(abandoned.take(Page(testing::onePage().pages[0])));
    }
    EXPECT_EQ(cups.jobNames(u"ready"_s), QStringList());
    PrinterSink closed(job(u"closed"_s));
    ASSERT_FALSE(closed.open());
    ASSERT_FALSE(closed.take(Page(testing::onePage().pages[0])));
    EXPECT_EQ(closed.close().message, QString());
    EXPECT_EQ(cups.jobNames(u"ready"_s), QStringList{u"closed"_s});
}

// A queue whose backend failed stopped it: its jobs wait as a paused queue's
// do, but the operator is told of the error in CUPS's own words, not of a
// pause.
TEST(CupsQueues, AQueueAnErrorStoppedIsToldApartFromAPausedOne)
{
    ASSERT_TRUE(QFile::exists(u"/usr/sbin/cupsd"_s)) << "scripts/setup.sh installs cups-daemon and cups-client";
    ThrowawayCups cups;
    ASSERT_TRUE(test::waitUntil([&] { return cups.answers(); })) << qPrintable(cups.log());
    JobSetup job;
    job.printer = u"failing"_s;
    PrintSent sent;
    ASSERT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString());
    EXPECT_EQ(sent.text(), u"已送到打印机“failing”。"_s);
    ASSERT_TRUE(test::waitUntil([] {
        return printSystem().queueState(u"failing"_s).kind == QueueState::Kind::Stopped;
    })) << qPrintable(cups.log());

    EXPECT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString()) << "the stopped queue holds it";
    EXPECT_TRUE(sent.held());
    EXPECT_EQ(sent.text(),
              u"已送到打印机“failing”，但这台打印机出错停止了（%1）：作业在打印队列中等待，"
              "排除故障、恢复打印机后才打印。"_s.arg(QString::fromLatin1(ThrowawayCups::JamMessage)));

    // Paused by a person with a reason of his own, it is paused, not stopped by an error, and the reason is told.
    ASSERT_EQ(cups.run(u"cupsdisable"_s, {u"-r"_s, u"换纸"_s, u"ready"_s}), 0);
    const QueueState paused = printSystem().queueState(u"ready"_s);
    EXPECT_EQ(paused.kind, QueueState::Kind::Paused);
    EXPECT_EQ(paused.reason, u"换纸"_s);
    job.printer = u"ready"_s;
    ASSERT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString());
    EXPECT_EQ(sent.text(),
              u"已送到打印机“ready”，但这台打印机已暂停（换纸）：作业在打印队列中等待，打印机恢复后才打印。"_s);
}

// A backend that only fails leaves its queue stopped with no reason but
// "paused", as a person's pause does: the job it failed on, put back to wait,
// tells the error apart, and the backend's words are told where it gave any.
TEST(CupsQueues, AQueueItsBackendFailedIsNotToldAsPaused)
{
    ASSERT_TRUE(QFile::exists(u"/usr/sbin/cupsd"_s)) << "scripts/setup.sh installs cups-daemon and cups-client";
    ThrowawayCups cups;
    ASSERT_TRUE(test::waitUntil([&] { return cups.answers(); })) << qPrintable(cups.log());
    const struct {
        QString queue;
        QString sent; // what is said of a job the stopped queue holds
    } cases[] = {
        {u"silent"_s,
         u"已送到打印机“silent”，但这台打印机出错停止了：作业在打印队列中等待，排除故障、恢复打印机后才打印。"_s},
        {u"talking"_s,
         u"已送到打印机“talking”，但这台打印机出错停止了（%1）：作业在打印队列中等待，排除故障、恢复打印机后才打印。"_s
             .arg(QString::fromLatin1(ThrowawayCups::FailerMessage))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        JobSetup job;
        job.printer = c.queue;
        PrintSent sent;
        ASSERT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString());
        ASSERT_TRUE(test::waitUntil([&] {
            return printSystem().queueState(c.queue).kind == QueueState::Kind::Stopped;
        })) << qPrintable(cups.log());
        ASSERT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString()) << "the stopped queue holds it";
        EXPECT_TRUE(sent.held());
        EXPECT_EQ(sent.text(), c.sent);
    }

    // Every job cancelled, the queue still stopped and its record still bearing the failure: still stopped by
    // it. A person's pause then, with a reason or without, is a pause.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        ASSERT_EQ(cups.runClient(u"cancel"_s, {u"-a"_s, c.queue}), 0);
        ASSERT_TRUE(test::waitUntil([&] { return cups.jobsWaiting(c.queue).isEmpty(); }));
        EXPECT_EQ(printSystem().queueState(c.queue).kind, QueueState::Kind::Stopped);
    }
    ASSERT_EQ(cups.run(u"cupsdisable"_s, {u"-r"_s, u"换纸"_s, u"talking"_s}), 0);
    EXPECT_EQ(printSystem().queueState(u"talking"_s).kind, QueueState::Kind::Paused);
    ASSERT_EQ(cups.run(u"cupsenable"_s, {u"silent"_s}), 0);
    ASSERT_EQ(cups.run(u"cupsdisable"_s, {u"silent"_s}), 0);
    EXPECT_EQ(printSystem().queueState(u"silent"_s).kind, QueueState::Kind::Paused);

    // A person's pause with no reason given, a job waiting on the queue: paused, in the program's words alone
    // (CUPS's message names the state only).
    ASSERT_EQ(cups.run(u"cupsdisable"_s, {u"paused"_s}), 0);
    JobSetup job;
    job.printer = u"paused"_s;
    PrintSent sent;
    ASSERT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString());
    ASSERT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString());
    EXPECT_EQ(sent.text(), u"已送到打印机“paused”，但这台打印机已暂停：作业在打印队列中等待，打印机恢复后才打印。"_s);
}

} // namespace
} // namespace wy::print
