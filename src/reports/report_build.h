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

    ReportBuild();
    ~ReportBuild();
    ReportBuild(ReportBuild&&) noexcept;
    ReportBuild& operator=(ReportBuild&&) noexcept;
};

// moneyFormat formats the money totals (the setting FCurrencyFormat).
ReportBuild buildReport(db::Connection& connection, int repId, const QueryContext& context, const QString& moneyFormat);

// The message of a report statement the database refused or stopped.
QString statementFailure(int number, const QString& description, bool cancelled);

} // namespace wy::reports
