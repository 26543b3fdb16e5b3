#pragma once
// The state of one report window (the report window and the list print
// window alike): which definition it runs under which working ID, its period,
// and the report of its last successful build, which a build replaces whole
// or not at all.
#include "reports/report_build.h"

namespace wy::reports {

using namespace Qt::StringLiterals;

class ReportState {
public:
    ReportState();
    ~ReportState();

    int baseRepId = 0; // the report the window was opened on
    int repId = 0;     // the definition it runs: baseRepId, or repNo once redesigned
    int repNo = 0;     // its working ID 1001 to 1010; -1 when none was free, 0 before asking
    int period = 0;    // year × 100 + period number of the period condition
    QString periodOp = u"等于"_s;
    QString printSettings;  // the print settings block of baseRepId
    QString extraCondition; // the opener's "field|operator|value", or empty

    // The last successful build.
    const ReportQuery& query() const { return query_; }
    db::Recordset* rows() const { return rows_.get(); }
    // Empty while pending: a totals row shows nothing until it is exact.
    const ReportTotals& totals() const { return totals_; }
    bool totalsPending() const { return totalsPending_; }
    bool hasReport() const { return rows_ != nullptr; }
    int dataRows() const;

    // The context of a build of this window's report on the account set now open.
    QueryContext buildContext(const ReportVariant& variant) const;
    // Takes every member of a successful build at once.
    void commit(ReportBuild&& build);
    // Reads the rows again with the same statement and totals the same
    // columns; the totals of a report read by page are left pending.
    db::DbError requery(db::Connection& connection, const QString& moneyFormat);
    // Makes pending totals over the rows as they stand now. A build or
    // requery that comes meanwhile (while the pass hands out events) keeps
    // its own state; an error or a cancelled pass leaves them pending.
    db::DbError completeTotals(db::Connection& connection, const QString& moneyFormat);
    // Which build or requery the rows are of, so that totals made apart
    // (TotalsPass) tell which rows they total.
    int generation() const { return generation_; }
    // Takes pending totals made over the rows of that generation; false,
    // taking nothing, once the rows were read again since.
    bool takeTotals(int generation, ReportTotals totals);

private:
    ReportQuery query_;
    std::unique_ptr<db::Recordset> rows_;
    ReportTotals totals_;
    bool totalsPending_ = false;
    int generation_ = 0; // counts the builds and requeries
};

} // namespace wy::reports
