#pragma once
// The one shared connection to the open account set (AisConn), held by the
// session (session.h). Every user
// takes a hold with OpenAisConn before its work and gives it back with
// CloseAisConn; ConnRefCount counts the holds and the last one closes the
// connection. Opening after AisFile changed drops every hold and reopens on
// the new file. A forced close sets ConnRefCount to 1 and calls CloseAisConn.
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::session {

db::Connection& AisConn();

// The account-set file the connection was last opened on; empty until then.
QString LastAisFile();

// Takes a hold, opening DataPath/AisFile when the connection is closed. The
// box is titled "打开帐套数据库".
QString OpenAisConn(bool showErrors);
// Gives a hold back; the last one closes the connection. The box is titled
// "关闭数据库".
QString CloseAisConn(bool showErrors);

// Closes the connection and forgets its file, as at program start (tests).
void resetAisConn();

// A window's hold on the shared connection: taken when the window loads,
// given back (CloseAisConn, errors shown) when the hold ends with the window.
class AisConnHold {
public:
    AisConnHold() = default;
    ~AisConnHold() { release(); }
    AisConnHold(const AisConnHold&) = delete;
    AisConnHold& operator=(const AisConnHold&) = delete;

    // OpenAisConn; holds only when it succeeded. Taking a hold twice holds once.
    QString take(bool showErrors);
    void release();
    bool held() const { return held_; }

private:
    bool held_ = false;
};

} // namespace wy::session
