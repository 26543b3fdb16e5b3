#pragma once
// The titles of the stored report definitions that the menus and the
// navigation screen show: the Example of each definition's '方案' row.
#include "mainwindow/nav_sections.h"
#include "platform/db/db_error.h"
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::mainwindow {

using namespace Qt::StringLiterals;

inline const QString UndefinedReport = u"未定义"_s;

struct TitleReadFailure {
    QString step; // empty when the titles were read
    QString description;
};

struct ReportIdRange {
    int first;
    int last;
};
inline constexpr ReportIdRange MenuReports{400, 429};
inline constexpr ReportIdRange NavReports{100, 299};

// Reads the titles of the reports in the range on the shared connection,
// which the caller holds, in ascending ID. A Null title reads as "".
TitleReadFailure readReportTitles(ReportIdRange range, const std::function<void(int id, const QString& title)>& take);

using NavReportTable = std::array<std::array<QString, 10>, 10>;

// Files a title under the first section with report links whose ten IDs
// hold it; a title that fits no section is left out.
void fileNavReportTitle(const std::vector<NavSection>& sections, int id, const QString& title, NavReportTable& table);

// Deletes every row of a report definition: its definition and its stored
// print settings, whatever their node.
wy::db::DbError deleteReportDefinition(wy::db::Connection& connection, int id);

// Clears the table and reads the titles of the reports 100 to 299 into it.
// A failed read keeps the titles read so far and returns its description.
QString readNavReportTitles(const std::vector<NavSection>& sections, NavReportTable& table);

} // namespace wy::mainwindow
