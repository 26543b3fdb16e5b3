#pragma once
// One build of a report, done into values of its own: the definition and its
// field dictionary read, the statement built and opened query-only with its
// values bound, and the totals made. Nothing of a window changes here, so a
// failed build leaves the window as it was.
#include "reports/report_query.h"
#include "reports/report_totals.h"
#include <memory>

namespace wy::db {
class Connection;
class Recordset;
} // namespace wy::db

namespace wy::reports {

struct ReportBuild {
    QueryBuild::Result result = QueryBuild::Result::Failed;
    QString message; // for Failed: what the operator is told
    ReportQuery query;
    std::unique_ptr<db::Recordset> rows;
    ReportTotals totals;
    bool totalsPending = false; // a report read by page whose totals are made later

    ReportBuild();
    ~ReportBuild();
    ReportBuild(ReportBuild&&) noexcept;
    ReportBuild& operator=(ReportBuild&&) noexcept;
};

// When the totals of a report read by page are made: in the build, or after
// it by ReportState::completeTotals, so that its first page shows without
// waiting for a pass over every row. A grouped report is totalled in the build.
enum class PagedTotals { InBuild, Later };

// moneyFormat formats the money totals (the setting FCurrencyFormat).
ReportBuild buildReport(db::Connection& connection, int repId, const QueryContext& context, const QString& moneyFormat,
                        PagedTotals pagedTotals = PagedTotals::InBuild);

// The message of a report statement the database refused or stopped.
QString statementFailure(int number, const QString& description, bool cancelled);

} // namespace wy::reports
