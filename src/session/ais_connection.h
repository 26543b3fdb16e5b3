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

// Takes a hold, opening DataPath/AisFile when the connection is closed.
// Empty on success, else the failure's description (shown by
// session/windows/connection_failures.h where a window asks).
QString OpenAisConn();
// Gives a hold back; the last one closes the connection. Empty on success,
// else the failure's description.
QString CloseAisConn();

// Closes the connection and forgets its file, as at program start (tests).
void resetAisConn();

} // namespace wy::session
