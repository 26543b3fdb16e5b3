#pragma once
// The open account set and who works on it: one Session for the program. It
// holds the file and its folder, the workstation, the logged-in operator, the
// one shared connection with its holds, the settings row as last loaded, the
// titles of the main window's report menu and navigation links (the main
// window reads them from the set, its navigation screen shows them), and the
// argument arrays of the windows by name. The free functions of the session folder (AisConn, GetAisSet,
// OperatorName...) are thin facades over current().
#include "session/ais_settings_cache.h"
#include "session/arg_array.h"
#include <QString>
#include <array>
#include <map>
#include <memory>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::session {

struct Operator {
    QString no;
    QString name;
    QString kind;     // the login path's kind of operator
    QString rights;   // KEY=VALUE entries joined by ","
    QString password; // the stored form (hash or empty-password mark)
    // On a server set whose operators log in as themselves: the operator's
    // own login, which the password change changes; empty otherwise.
    QString serverLogin;
};

class Session {
public:
    Session();
    ~Session();
    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;

    QString dataPath; // folder of the account-set files
    QString aisFile;  // file name inside dataPath, or the database on the server
    // The libpq connection string of the server that holds the sets, without
    // database and password (serverLogin of server_location.h); empty when
    // they are files.
    QString server;
    // What opens the set (OpenDB): the file in dataPath, or the database on the server.
    QString aisSource() const;
    QString aisName; // display name
    QString posNo;   // workstation number, as POS_CONFIG stores it
    Operator op;

    // The shared connection, its holds and the file it was last opened on
    // (see ais_connection.h for the rules).
    db::Connection& connection() { return *connection_; }
    int connRefCount = 0;
    QString lastAisFile;

    session::AisSetCache settings;

    // Report titles as read from the set's definitions: the main window's
    // reports 400 to 429, and the navigation screen's by section and slot.
    std::array<QString, 30> menuRepNames;
    std::array<std::array<QString, 10>, 10> navRepNames;

    // A window's argument array by its name ("RepPara", "JFPara"...), numbered
    // from 1 as designed; created empty on first use.
    ArgArray& argArray(QStringView name);

private:
    friend void resetSession();
    explicit Session(std::unique_ptr<db::Connection> connection);

    std::unique_ptr<db::Connection> connection_;
    std::map<QString, ArgArray, std::less<>> argArrays_;
};

// The program's session.
Session& current();
// Closes the connection and starts a new session, as at program start (tests).
void resetSession();

// Facades over current().
inline ArgArray& argArray(QStringView name)
{
    return current().argArray(name);
}
inline const QString& OperatorName()
{
    return current().op.name;
}
inline const QString& OperatorNo()
{
    return current().op.no;
}
inline const QString& OperatorKind()
{
    return current().op.kind;
}
inline const QString& OperatorRights()
{
    return current().op.rights;
}

} // namespace wy::session
