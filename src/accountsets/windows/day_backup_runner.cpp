#include "accountsets/windows/day_backup_runner.h"

#include "services/thread_priority.h"

#include <QMetaObject>

namespace wy::accountsets {

DayBackupRunner::DayBackupRunner(QObject* parent) : QObject(parent)
{
}

DayBackupRunner::~DayBackupRunner()
{
    stop();
}

void DayBackupRunner::start(DayBackupRequest request, bool lowestPriority)
{
    stop();
    stopAsked_ = false;
    ended_ = false;
    request.stop = [this] { return stopAsked_.load(); };
    // The backup goes on at the lowest priority once the set is copied: what holds the set's locks before, and
    // its record's writes after, keep the program's own.
    if (lowestPriority)
        request.onceCopied = [] { services::lowerThisThreadToIdle(); };
    const int run = ++run_;
    // Told from the thread, shown on the interface thread: nothing of a run stopped since.
    const auto tell = [this, run](auto signal) {
        QMetaObject::invokeMethod(
            this,
            [this, run, signal] {
                if (run == run_)
                    signal();
            },
            Qt::QueuedConnection);
    };
    worker_ = std::thread([this, tell, lowestPriority, request = std::move(request)] {
        runDayBackup(
            request, [&](const QString& text) { tell([this, text] { emit statusChanged(text); }); },
            [&](const DayBackupNews& news) { tell([this, text = news.text()] { emit newsArrived(text); }); });
        ended_ = true;
        tell([this] { emit ended(); });
    });
}

void DayBackupRunner::stop()
{
    if (!worker_.joinable())
        return;
    stopAsked_ = true;
    worker_.join();
    ++run_;
}

} // namespace wy::accountsets
