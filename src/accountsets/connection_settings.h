#pragma once
// The workstation's connection settings in POS_CONFIG (table MMPosSet): which
// account-set file or server database this workstation opens, and the backup
// file last used.
// Each call opens its own connection to POS_CONFIG and closes it again.
// Failures come back as the message the database tool shows, empty on success.
#include "session/server_location.h"

#include <QString>

namespace wy::accountsets {

struct ConnectionSettings {
    QString database;   // FSQL_Database: the account-set file inside the data folder, or the server's database
    QString dataPath;   // FDataPath: empty for the program folder
    QString backupPath; // FBackupPath, as the operator typed it
    QString server;     // FSQL_Server: empty when the set is a file
    QString user;       // FSQL_User: the server's role
};

// Reads the first row of MMPosSet. The password column is not read: a
// password in clear must not travel further (start-up moves one it finds
// there to the secret store).
QString readConnectionSettings(const QString& posConfigPath, ConnectionSettings& settings);

// Saves the data folder and the file name, with no server, and empties the
// password column so that no password is saved in clear.
QString saveConnection(const QString& posConfigPath, const QString& dataPath, const QString& database);

// Saves the server, the role and the database, and empties the password
// column: the password lives in the secret store, if anywhere.
QString saveServerConnection(const QString& posConfigPath, const session::ServerLocation& location);

// What a save of the settings asks (保存连接, or a new set made this
// workstation's): whether to open the set they name now, with the login. A
// program already running closes the set it has open; at start-up the
// database tool closes and the login follows.
QString openSavedSetQuestion(bool programRunning);

QString saveBackupPath(const QString& posConfigPath, const QString& backupPath);

// The folder without one trailing separator ("\" or "/"); a root stays a root.
QString withoutTrailingSeparator(const QString& folder);

// The account-set file the settings name: the folder without one trailing
// separator, or the program folder when it is empty, and the file name.
QString accountSetPath(const QString& dataPath, const QString& database, const QString& programFolder);

} // namespace wy::accountsets
