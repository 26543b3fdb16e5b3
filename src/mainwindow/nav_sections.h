#pragma once
// The navigation screen's sections and the buttons each one shows, as data:
// which cell, caption and icon, where the cell stands (twips), and what a
// release of the button does.
#include <QPoint>
#include <QString>
#include <array>
#include <vector>

namespace wy::mainwindow {

using namespace Qt::StringLiterals;

struct NavSection {
    QString caption;
    int reportBase = -1; // first report ID of the section's links; -1 for none
};

inline const QString InitSection = u"初 始 化"_s;
inline const QString CloseSection = u"关    闭"_s;
inline const QString ChargingSection = u"收费管理"_s;
inline const QString SyncCharging = u"同步开单收费"_s;

// The sections in order, and the one shown first.
struct NavSections {
    std::vector<NavSection> sections;
    int defaultSection = 0;
};
NavSections navSections(bool initState);

constexpr int ButtonCellCount = 12;
constexpr int IconSize = 825; // twips, icons are stretched to it
// Designed top-left corners of the twelve button cells.
QPoint designedCell(int cell);

struct NavButton {
    int cell = 0;
    QString caption;
    int icon = 0;
    QPoint topLeft;   // of the icon, twips
    int reportId = 0; // a report button: the report its right click offers
    QString command;  // sent on release (for a report button: on the left button only)
};

// The buttons of a section. The charging mode is the setting FSF_Option;
// reportNames are the names of reports 400 to 403 for the charging section.
std::vector<NavButton> sectionButtons(const QString& sectionCaption, bool initState, const QString& chargingMode,
                                      const std::array<QString, 4>& reportNames);

// The oval ring of the charging section, drawn around the placed icons (twips).
struct Oval {
    double left, top, width, height;
};
Oval chargingOval(const std::vector<NavButton>& buttons);

constexpr int ReportLinkCount = 9;

} // namespace wy::mainwindow
