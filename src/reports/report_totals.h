#pragma once
// The totals row of a report: the sum of each totalled column over exactly
// the rows the report shows (after HAVING), money added in fixed point. The
// totalled flags of the columns stay apart from the texts made here, so that
// reading the rows again totals the same columns.
#include "reports/report_query.h"

namespace wy::db {
class Recordset;
} // namespace wy::db

namespace wy::reports {

struct ReportTotals {
    bool made = false; // the report has rows and a totalled column
    // One text per column: the total as shown ("" for a Null total), "合计"
    // in the first column when that column has no total of its own.
    std::vector<QString> texts;
};

// Money columns (type 6) are formatted with the money format (FCurrencyFormat).
ReportTotals computeTotals(const db::Recordset& rows, const std::vector<ReportColumn>& columns,
                           const QString& moneyFormat);

} // namespace wy::reports
