#pragma once
// The totals row of a report: the sum of each totalled column over exactly
// the rows the report shows (after HAVING), money added in fixed point. The
// totalled flags of the columns stay apart from the texts made here, so that
// reading the rows again totals the same columns.
#include "platform/db/db_error.h"
#include "reports/report_query.h"

namespace wy::db {
class Connection;
class Recordset;
} // namespace wy::db

namespace wy::reports {

struct ReportTotals {
    bool made = false; // the report has rows and a totalled column
    // One text per column: the total as shown ("" for a Null total), "合计"
    // in the first column when that column has no total of its own.
    std::vector<QString> texts;
};

// The report is read by page and totals a column: its totals take a pass of
// their own over every row.
bool totalledByPass(const ReportQuery& query);

// Money columns (type 6) are formatted with the money format (FCurrencyFormat).
// The rows of a grouped report are summed as the recordset holds them; a
// report read by page is summed in one forward pass over the same rows that
// reads only the totalled columns (money shown as text rounded here as the
// statement's Format shows it), so that the grid need not fetch every row.
// An error (a cancelled wait among them) leaves totals as they were.
db::DbError computeTotals(db::Connection& connection, const ReportQuery& query, const db::Recordset& rows,
                          const QString& moneyFormat, ReportTotals& totals);

} // namespace wy::reports
