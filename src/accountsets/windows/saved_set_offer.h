#pragma once
// What follows a save of the workstation's settings, wherever it was made
// (保存连接, or an import or a move that made the new set this
// workstation's): the offer to open the set they name now, as a start opens a
// set, with the login. On a yes the window that saved closes, and the database
// tool with it, answering "OPEN" in DBManPara(1); its opener then opens the
// set (start-up's next pass, or the main window).
#include "session/server_location.h"

#include <QString>

namespace wy::accountsets {

enum class SavedSet {
    NotSaved, // nothing saved (or the save failed, and the person was told)
    Saved,    // saved; the set in use goes on
    OpenNow,  // saved, and the set they name is to be opened now
};

// Says the settings are saved, with a warning about them when there is one,
// and asks whether to open their set now; loginHint says how to log in to it.
SavedSet offerToOpenSaved(const QString& warning = {}, const QString& loginHint = {});

// A set an import or a move has just made.
struct MadeSet {
    QString fileName;               // a file in the program folder; empty for a database on a server
    session::ServerLocation server; // the database on a server
    QString password;               // the server's, in memory only
    bool rememberPassword = false;  // saved in the secret store, as the connection page says
};

// Makes it the set this workstation opens, saved as 保存连接 saves it (a
// file with an empty folder, that is the program folder's), then offers to
// open it now.
SavedSet saveAsWorkstationSet(const MadeSet& set, const QString& loginHint);

} // namespace wy::accountsets
