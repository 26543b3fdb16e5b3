#pragma once
// Start-up after the splash window: the configuration passes (workstation
// configuration, login, at most one visit to the database tool), the
// account-set settings, and the main window. The passes without the main
// window are the program's one way to open the set the settings name: at a
// start, and again while the program runs (after a restore, or once the
// settings name another set). The steps that touch databases and windows sit
// behind StartupSteps, so that the passes run in tests with the message boxes
// answered through the dialog seam.
#include <QString>

namespace wy::startup {

struct WorkstationConfig {
    QString posNo;       // FPosNo as stored
    QString sqlDatabase; // FSQL_Database
    QString dataPath;    // FDataPath
    QString sqlServer{}; // FSQL_Server: empty when the account set is a file
    QString sqlUser{};   // FSQL_User
};

struct ConfigReading {
    enum class Outcome {
        Read,
        Ended,     // the configuration database did not open; the operator was told
        Failed,    // start-up fails with stepText
        Unhandled, // an error start-up does not handle: number and description
    };
    Outcome outcome = Outcome::Read;
    WorkstationConfig config;
    QString stepText;
    int errorNumber = 0;
    QString errorDescription;
};

enum class DbToolOpening {
    FailedToStart, // its load wrote "ERROR"; it has told the operator
    Closed,        // shown, and closed by the operator
    NotAvailable,  // no database tool in this program
};

class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    // Reads the first row of MMPosSet from POS_CONFIG; opens and closes its own connection.
    virtual ConfigReading readWorkstationConfig() = 0;
    // Before the login opens a set on a server (Session::server): its
    // password, found or asked for; false when the operator cancelled.
    virtual bool findServerPassword(const WorkstationConfig& config) = 0;
    // Runs the login dialog (LoginPara is filled); returns LoginPara(1) afterwards.
    virtual QString runLogin() = 0;
    // Opens the database tool (DBManPara is filled) modal without owner.
    virtual DbToolOpening runDbTool() = 0;
    // LoadAisSet: false when it failed (it has shown its own message).
    virtual bool loadAisSet() = 0;
    virtual void openMainWindow() = 0;
};

// Ended: the operator ended the start (a cancelled login, the tool left
// without a setting). Failed: the start could not go on and has said why; the
// process then ends with a failure status, so that a launcher or a script
// sees it.
enum class StartupEnd { MainWindowOpen, Ended, Failed };

// Opened: the set the workstation's settings name is open, an operator
// logged in and its settings loaded. Ended and Failed as for StartupEnd.
enum class SetOpening { Opened, Ended, Failed };

// The passes and the account-set settings: the settings read anew, the set
// they name logged into (at most one visit to the database tool), and its
// settings loaded; fills the process-wide values as it goes. The program
// folder stands in for an empty data folder.
SetOpening openConfiguredSet(StartupSteps& steps, const QString& programFolder);

// openConfiguredSet, then the main window.
StartupEnd runStartupPasses(StartupSteps& steps, const QString& programFolder);

// The error description of a database tool that this program lacks.
QString dbToolNotAvailableText();

} // namespace wy::startup
