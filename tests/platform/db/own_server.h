#pragma once
// A PostgreSQL server of a test's own, for what would disturb the shared test
// server's other users: restarting it, logging in with a password. Started as
// scripts/pg_test_server.sh starts the shared one (its newest installed
// server, a Unix socket in a folder of its own), stopped and deleted at the end.
#include <QString>
#include <QTemporaryDir>

namespace wy::test {

class OwnServer {
public:
    // The superuser logs in without a password; the role clerk with the
    // password it is given, and may not create anything in the database.
    // language: the server's messages' (LANGUAGE, "zh_CN"); empty for its own.
    // settings: lines added to its postgresql.conf.
    explicit OwnServer(const QString& language = {}, const QString& settings = {});
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    static constexpr const char* ClerkPassword = "Sec ret'9";

    // Why it could not start; empty when it runs.
    const QString& failure() const { return failure_; }
    // key=value strings naming the database "wy" there.
    QString superuser() const;
    QString clerkWithoutPassword() const;
    // Stops the server (its connections dropped as a restart drops them) and
    // starts it again; true when it runs again.
    bool restart();
    // Stops it, or starts it again after a stop; true when done.
    bool stop();
    bool start();

private:
    bool control(const QStringList& arguments, QString* output = nullptr) const;

    QTemporaryDir folder_;
    QString bin_;
    QString language_;
    QString failure_;
    bool started_ = false;
};

} // namespace wy::test
