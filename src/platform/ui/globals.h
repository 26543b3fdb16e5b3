#pragma once
// The process-wide values and argument arrays, under the names every window
// uses. Start-up fills them; tests put them back with resetGlobals().
#include "platform/ui/arg_array.h"
#include <QPointer>
#include <QString>
#include <array>

class QMainWindow;
class QWidget;

namespace wy::ui {

struct Globals {
    static constexpr int DBTrue = -1;  // boolean columns in SQL text
    static constexpr int DBFalse = 0;

    // The runtime's own application title: message and input boxes without a
    // title of their own show it, as does the single-instance refusal.
    QString ProgramTitle = QStringLiteral("物业管理");

    QString AppTitle = QStringLiteral("物业管理系统");
    QString AppVersion = QStringLiteral("3.01");
    QString ProductCode = QStringLiteral("WY3.01");
    QString RegKeyPath = QStringLiteral("Software\\Veltrasys\\WY3.01");
    QString ParamSep = QStringLiteral("\u00FF,\u00FF");
    QString UIVersion = QStringLiteral("2.0");
    int ConnRefCount = 0;
    int AppMajor = 4;
    int AppMinor = 0;
    int AppRevision = 0;
    QString OemCorpName;
    QString PosNo;
    QString SqlServer;
    QString SqlUser;
    QString SqlPassword;
    QString SqlDatabase;
    QString DataPath;
    QString AisFile;
    QString AisName;
    QString TransState;  // "BEGIN", "COMMIT" or "ROLL"

    QString OperatorName;
    QString OperatorKind;
    QString OperatorRights;
    QString OperatorNo;
    QString OperatorPassword;

    QPointer<QMainWindow> MainForm;
    QPointer<QWidget> NavForm;  // empties itself when the navigation screen goes

    ArgArray AisState;
    std::array<QString, 30> MenuRepNames;                 // reports 400 to 429
    std::array<std::array<QString, 10>, 10> NavRepNames;  // section, slot

    ArgArray LoginPara;
    ArgArray DBManPara;
    ArgArray PassWordPara;
    ArgArray PowerPara;
    ArgArray OptionsPara;
    ArgArray PeriodPara;
    ArgArray WaitPara;
    ArgArray RepPara;
    ArgArray SetPara;
    ArgArray SetDlgPara;
    ArgArray AisInitPara;
    ArgArray AisInfoPara;
    ArgArray AisBeginPara;
    ArgArray EndPeriodPara;
    ArgArray HouseHolderPara;
    ArgArray HouseHolderInPara;
    ArgArray WYPara;
    ArgArray FormArgs;
    ArgArray JFPara;
    ArgArray JFManPara;
    ArgArray PrnSetupArgs;
    ArgArray SqlPara;
};

Globals& globals();
void resetGlobals();

} // namespace wy::ui
