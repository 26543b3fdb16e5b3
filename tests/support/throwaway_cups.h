#pragma once
// A CUPS scheduler of the test's own on a socket in a temporary folder, put
// in place as the program's print system while it lives: its queues write to
// /dev/null ("ready", "paused", "refusing", "removed") or to backends of its
// own that fail as a jammed printer does ("failing") or as a device that does
// not answer ("silent", "talking"), never to the machine's printers.
#include "platform/print/print_system.h"
#include "platform/print/windows/cups_print_system.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cups/cups.h>

namespace wy::test {

using namespace Qt::StringLiterals;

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
        write(
            u"cupsd.conf"_s,
            u"Listen %1\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n  <Limit All>\n    Order deny,allow\n  "
            "</Limit>\n</Policy>\n"_s.arg(socket_));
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
    int run(const QString& command, const QStringList& arguments) { return runIn(u"/usr/sbin/"_s, command, arguments); }
    // The same for one of its client commands (cancel, lp).
    int runClient(const QString& command, const QStringList& arguments)
    {
        return runIn(u"/usr/bin/"_s, command, arguments);
    }
    // The names of the queue's jobs not yet done.
    QStringList jobsWaiting(const QString& queue) const { return jobNames(queue, "not-completed"); }
    // The names of the queue's jobs (which: IPP's which-jobs), finished ones too by
    // default, in the scheduler's order (the policy shows every job's values to anyone).
    QStringList jobNames(const QString& queue, const char* which = "all") const
    {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        const QByteArray uri = "ipp://localhost/printers/" + queue.toUtf8();
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-name");
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        QStringList names;
        for (ipp_attribute_t* name = ippFindAttribute(response, "job-name", IPP_TAG_NAME); name;
             name = ippFindNextAttribute(response, "job-name", IPP_TAG_NAME))
            names << QString::fromUtf8(ippGetString(name, 0, nullptr));
        ippDelete(response);
        return names;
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
    int runIn(const QString& folder, const QString& command, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"CUPS_SERVER"_s, socket_);
        process.setProcessEnvironment(environment);
        process.start(folder + command, arguments);
        if (!process.waitForFinished(60000))
            return -1;
        return process.exitCode();
    }

    void write(const QString& name, const QString& text)
    {
        QFile file(QDir(dir_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcess daemon_;
    print::CupsPrintSystem cups_; // the program's print system, in place while the scheduler runs
    print::ScopedPrintSystem inUse_{cups_};
};

} // namespace wy::test
