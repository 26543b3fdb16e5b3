// The print seam against a scheduler of the test's own: a CUPS daemon on a
// socket in a temporary folder, its queues writing to /dev/null or to a
// backend of the test's own that fails as a jammed printer does, so that what
// CUPS answers (a queue refusing jobs with its reason, paused by a person,
// stopped by an error, removed, the scheduler gone) is what the seam tells,
// never the machine's own printers.
#include "platform/print/print_job.h"
#include "platform/print/print_system.h"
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

class ThrowawayCups {
public:
    struct Queue {
        const char* name;
        const char* state; // Idle, or Stopped: paused
        const char* device;
    };
    static constexpr Queue Queues[] = {
        {"ready", "Idle", "file:///dev/null"},    {"paused", "Stopped", "file:///dev/null"},
        {"refusing", "Idle", "file:///dev/null"}, {"removed", "Idle", "file:///dev/null"},
        {"failing", "Idle", "jammed:/"},          {"silent", "Idle", "failer:/silent"},
        {"talking", "Idle", "failer:/talking"}};
    static constexpr char JamMessage[] = "the paper path is jammed";
    static constexpr char FailerMessage[] = "failer backend: device not answering";

    ThrowawayCups()
    {
        const QDir root(dir_.path());
        for (const char* folder : {"spool", "cache", "state", "log", "tmp", "bin/backend"})
            root.mkpath(QString::fromLatin1(folder));
        // The scheduler starts its backends through its own helper; the backend reports a jam and stops its queue.
        QFile::link(u"/usr/lib/cups/daemon"_s, root.filePath(u"bin/daemon"_s));
        write(u"bin/backend/jammed"_s,
              u"#!/bin/sh\n[ $# -eq 0 ] && exit 0\necho 'STATE: +media-jam-error' >&2\necho 'ERROR: %1' >&2\nexit 4\n"_s
                  .arg(QString::fromLatin1(JamMessage)));
        // This one only fails (the device does not answer), saying why where its address asks it to: the
        // scheduler stops its queue as it would for a person, giving no reason but "paused".
        write(u"bin/backend/failer"_s,
              u"#!/bin/sh\n[ $# -eq 0 ] && exit 0\n"
              "case \"$DEVICE_URI\" in *talking) echo 'ERROR: %1' >&2 ;; esac\nexit 1\n"_s.arg(
                  QString::fromLatin1(FailerMessage)));
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        for (const char* path : {"bin", "bin/backend", "bin/backend/jammed", "bin/backend/failer"})
            QFile::setPermissions(root.filePath(QString::fromLatin1(path)), open);
        socket_ = root.filePath(u"cups.sock"_s);
        write(u"cupsd.conf"_s,
              u"Listen %1\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"_s.arg(socket_));
        write(u"cups-files.conf"_s,
              u"ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
              "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
              "ServerBin %1/bin\nDataDir /usr/share/cups\nFileDevice Yes\n"_s.arg(dir_.path()));
        // The queues the scheduler starts with, as it keeps them itself.
        QString printers;
        for (const auto& [queue, state, device] : Queues)
            printers +=
                u"<Printer %1>\nDeviceURI %2\nState %3\nAccepting Yes\nErrorPolicy stop-printer\n</Printer>\n"_s.arg(
                    QString::fromLatin1(queue), QString::fromLatin1(device), QString::fromLatin1(state));
        write(u"printers.conf"_s, printers);
        QFile::setPermissions(dir_.path(), open);
        daemon_.start(u"/usr/sbin/cupsd"_s,
                      {u"-f"_s, u"-c"_s, root.filePath(u"cupsd.conf"_s), u"-s"_s, root.filePath(u"cups-files.conf"_s)});
        cupsSetServer(QFile::encodeName(socket_).constData());
    }
    ~ThrowawayCups()
    {
        stop();
        cupsSetServer(nullptr);
    }

    // Whether the scheduler answers on its socket.
    bool answers() const
    {
        http_t* http =
            httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (http)
            httpClose(http);
        return http != nullptr;
    }
    // Runs one of CUPS's administration commands against this scheduler; its exit code.
    int run(const QString& command, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"CUPS_SERVER"_s, socket_);
        process.setProcessEnvironment(environment);
        process.start(u"/usr/sbin/"_s + command, arguments);
        if (!process.waitForFinished(60000))
            return -1;
        return process.exitCode();
    }
    void stop()
    {
        daemon_.terminate();
        daemon_.waitForFinished(60000);
    }
    QString log() const
    {
        QFile file(QDir(dir_.path()).filePath(u"log/error_log"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    void write(const QString& name, const QString& text)
    {
        QFile file(QDir(dir_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcess daemon_;
    CupsPrintSystem cups_; // the program's print system, in place while the scheduler runs
    ScopedPrintSystem inUse_{cups_};
};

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
    EXPECT_EQ(sent.text(), u"已送到打印机“paused”，但这台打印机已暂停（Paused）：作业在打印队列中等待，打印机恢复后才打印。"_s);
    ASSERT_EQ(cups.run(u"cupsreject"_s, {u"-r"_s, u"换墨盒"_s, u"refusing"_s}), 0);
    EXPECT_EQ(print(u"refusing"_s, sent).message, u"打印机“refusing”现在拒绝接受打印作业（换墨盒）。"_s);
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

    // A person's pause with no reason given, a job waiting on the queue: paused, with the message CUPS wrote.
    ASSERT_EQ(cups.run(u"cupsdisable"_s, {u"paused"_s}), 0);
    JobSetup job;
    job.printer = u"paused"_s;
    PrintSent sent;
    ASSERT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString());
    ASSERT_EQ(printPages(testing::onePage(), job, 1, 1, &sent).message, QString());
    EXPECT_EQ(sent.text(), u"已送到打印机“paused”，但这台打印机已暂停（Paused）：作业在打印队列中等待，打印机恢复后才打印。"_s);
}

} // namespace
} // namespace wy::print
