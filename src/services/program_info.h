#pragma once
// The program's own names and numbers, and what an installation's look may
// rename (title, version, licensee). The title of the program's messages is
// platform/text's programTitle(); start-up sets it from here.
#include <QString>

namespace wy::services {

using namespace Qt::StringLiterals;

// Title of message and input boxes that give none.
inline const QString RuntimeTitle = u"物业管理"_s;
inline const QString DefaultAppTitle = u"物业管理系统"_s;
inline const QString DefaultAppVersion = u"3.01"_s;
inline const QString ProductCode = u"WY3.01"_s;
// The program's key in the registry: fixed before the look can rename anything.
inline const QString RegKeyPath = u"Software\\Veltrasys\\WY3.01"_s;
inline const QString UIVersion = u"2.0"_s;
inline constexpr int AppMajor = 4;
inline constexpr int AppMinor = 0;
inline constexpr int AppRevision = 0;

// Yes/no values in SQL text.
inline constexpr int DBTrue = -1;
inline constexpr int DBFalse = 0;

struct ProgramLook {
    QString appVersion = DefaultAppVersion;
    QString oemCorpName; // the licensee shown on the splash and the navigation screen
};

ProgramLook& programLook();

// The program's title (AppTitle): platform/text's programTitle().
QString AppTitle();
void setAppTitle(const QString& title);

// The titles, version and licensee as at program start (start-up, tests).
void resetProgramLook();

} // namespace wy::services
