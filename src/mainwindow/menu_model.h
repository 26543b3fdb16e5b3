#pragma once
// The main window's menus as data: the captions of the fixed menus, the
// function pads grown at load, and what is visible in each account-set state.
#include <QString>
#include <QStringList>
#include <vector>

namespace wy::mainwindow {

using namespace Qt::StringLiterals;

inline const QString MenuSeparator = u"-"_s;

struct MenuPad {
    QString caption;
    QStringList items; // "-" for a separator
};

MenuPad fileMenu();
MenuPad toolsMenu();
MenuPad windowMenu(); // items 5 and 6 carry a check mark
MenuPad helpMenu();
MenuPad reportContextMenu();
inline const QString NavigationCommand = u"业务导航"_s;

// The function pads under "功能(&V)", in order; pad 0 is hidden once built and
// its items serve through "基础资料(&D)".
const std::vector<MenuPad>& functionPads();
inline const QString BaseDataPad = u"基础资料"_s;
inline const QString ChargingPad = u"收费管理"_s;
inline const QString FunctionMenuCaption = u"功能(&V)"_s;
inline const QString BaseDataMenuCaption = u"基础资料(&D)"_s;
// Items 11 to 14 of "收费管理" name the reports 400 to 403.
constexpr int FirstReportItem = 12;
constexpr int ReportItemCount = 4;

// The command a click on item `index` of the function pad sends.
QString functionItemCommand(const QString& padCaption, int index, const QString& itemCaption);

enum class AccountSetView {
    AtLoad,     // before the first open
    Closed,     // closed, no account set open
    NotStarted, // open, not yet started
    Started,    // open and started
};

struct MenuVisibility {
    bool accountFileItems; // items 0 to 4 of "文件(&F)"
    bool functionMenus;    // "功能(&V)" and "基础资料(&D)"
    bool toolsAndWindow;   // "工具(&T)", "窗口(&W)" and the "  设置  " button
    bool navigation;       // the command "业务导航"
};

MenuVisibility menuVisibility(AccountSetView view);

} // namespace wy::mainwindow
