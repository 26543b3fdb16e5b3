#pragma once
// The day's backup after a login (accountsets/day_backup.h), run on a thread
// and a connection of its own, at the lowest priority (services/
// thread_priority.h) once the set is copied, so that the main window is usable
// at once and the clerk's work goes on beside it, and no lock of the set's
// waits on a thread at that priority. What it says reaches the interface
// thread as signals; the set closed or the program ending stops it, leaving no
// generation half made.
#include "accountsets/day_backup.h"

#include <QObject>

#include <atomic>
#include <thread>

namespace wy::accountsets {

class DayBackupRunner : public QObject {
    Q_OBJECT
public:
    explicit DayBackupRunner(QObject* parent = nullptr);
    ~DayBackupRunner() override; // stops it

    // Starts the day's part for the set of the request (stopping one under way
    // first), at the lowest priority once the set is copied unless told
    // otherwise (a test's).
    void start(DayBackupRequest request, bool lowestPriority = true);
    // Asks it to stop and waits for its end.
    void stop();
    bool running() const { return worker_.joinable() && !ended_; }

signals:
    // The status line's text for the set's backups.
    void statusChanged(const QString& text);
    // What the login tells the person, once (DayBackupNews::text()).
    void newsArrived(const QString& text);
    void ended();

private:
    std::thread worker_;
    std::atomic<bool> stopAsked_{false};
    std::atomic<bool> ended_{false};
    int run_ = 0; // the run whose news the interface thread still takes, on that thread
};

} // namespace wy::accountsets
