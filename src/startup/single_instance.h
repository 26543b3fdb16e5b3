#pragma once
// One running instance of the program per user: a lock file in the user's runtime
// folder (XDG_RUNTIME_DIR), held until the process ends. Beside it the running
// program listens on a local socket of the user's, by which a later start asks
// it to bring its window forward before that start ends.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <set>

namespace wy::startup {

// The lock file's path: wuye.lock in the user's runtime folder.
QString instanceLockPath();
// The socket the running program listens on: beside the lock, named for the user.
QString instanceChannelPath();

// Takes the lock at the path, once per process; false when another running
// program holds it.
bool takeInstanceLock(const QString& path);

// The running program's end of the channel, listening at its path on the
// thread that made it (its event loop) for as long as it lives.
class LaterStarts : public QObject {
public:
    LaterStarts(int listening, QString path, std::function<void()> comeForward);
    ~LaterStarts() override;

private:
    void acceptStarts();
    void answer(int start, QByteArray& said);

    int listening_;
    QString path_;
    std::function<void()> comeForward_;
    std::set<int> starts_; // connected, not yet answered
};

// The program holding the lock listens at the path for as long as it keeps
// the channel: each later start that asks runs comeForward, then is
// answered. None when it cannot listen.
std::unique_ptr<LaterStarts> listenForLaterStarts(const QString& path, std::function<void()> comeForward);

// A later start asks the running program at the path to come forward; true
// once it answered that it did, false when none answered within a second.
bool askToComeForward(const QString& path);

} // namespace wy::startup
