/*
 * Reads report titles through the session layer and sorts them into the table of the navigation
 * screen, one row per section and one column per report. The session functions do the database
 * work; here their errors become a step and a description, or one message. The title reader works
 * on a connection that is already open, while the navigation reader opens and closes it itself.
 */
#include "mainwindow/outini_titles.h"

#include "platform/db/connection.h"
#include "session/ais_connection.h"
#include "session/report_definitions.h"
#include "session/windows/connection_failures.h"

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

TitleReadFailure readReportTitles(ReportIdRange range, const std::function<void(int id, const QString& title)>& take)
{
    if (const wy::db::DbError error =
            wy::session::readReportTitles(wy::session::AisConn(), range.first, range.last, take);
        error.isError())
        return {u"读取OUTINI表失败！"_s, error.description};
    return {};
}

wy::db::DbError deleteReportDefinition(wy::db::Connection& connection, int id)
{
    return wy::session::deleteReportDefinition(connection, id);
}

void fileNavReportTitle(const std::vector<NavSection>& sections, int id, const QString& title, NavReportTable& table)
{
    for (std::size_t s = 0; s < sections.size() && s < table.size(); ++s) {
        const int base = sections[s].reportBase;
        if (base == -1)
            continue;
        // With base 100, ID 107 goes to column 7 and ID 110 belongs to another section; the test
        // also keeps the index inside the row.
        if (id - base >= 0 && id - base < 10) {
            table[s][id - base] = title;
            return;
        }
    }
}

QString readNavReportTitles(const std::vector<NavSection>& sections, NavReportTable& table)
{
    // Runs before the table is cleared, so a failed opening leaves the earlier titles in place.
    if (!wy::session::openAisConnShowing().isEmpty())
        return {};
    for (auto& row : table)
        row.fill(QString());
    const TitleReadFailure failure = readReportTitles(
        NavReports, [&](int id, const QString& title) { fileNavReportTitle(sections, id, title, table); });
    wy::session::closeAisConnShowing();
    return failure.step.isEmpty() ? QString() : failure.step + u"\r\n"_s + failure.description;
}

} // namespace wy::mainwindow
