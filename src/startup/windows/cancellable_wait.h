#pragma once
// Esc on the wait window stops a long statement. While the object lives, a
// statement of the connection hands the program its events every 50 ms;
// every input but Esc is held back meanwhile, so that nothing else runs on the
// connection, and Esc ends the statement with ErrorCategory::Interrupted.
#include <QElapsedTimer>
#include <QObject>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::startup {

class CancellableWait : public QObject {
public:
    explicit CancellableWait(db::Connection& connection);
    ~CancellableWait() override;
    CancellableWait(const CancellableWait&) = delete;
    CancellableWait& operator=(const CancellableWait&) = delete;

    // Esc was pressed: the statement running then, and every later one, stops.
    bool cancelled() const { return cancelled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shouldStop();

    db::Connection& connection_;
    QElapsedTimer sinceEvents_;
    bool cancelled_ = false;
};

} // namespace wy::startup
