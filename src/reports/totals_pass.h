#pragma once
// The totals of a report read by page, made by their pass over every row on a
// thread of its own, with a connection of its own to the same file: the
// operator pages and scrolls the report meanwhile. The totals come back on
// the thread that started the pass, tagged with the generation of the rows
// they total (ReportState::generation). Starting another pass, cancel() and
// the pass's end stop the pass that runs (its statement is interrupted) and
// its result never arrives.
#include "platform/db/db_error.h"
#include "reports/report_totals.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

namespace wy::reports {

class TotalsPass : public QObject {
public:
    using Done = std::function<void(int generation, const db::DbError& error, const ReportTotals& totals)>;

    explicit TotalsPass(Done done, QObject* parent = nullptr);
    ~TotalsPass() override;
    TotalsPass(const TotalsPass&) = delete;
    TotalsPass& operator=(const TotalsPass&) = delete;

    // Totals the rows of query on a connection opened by connectionString.
    void start(const QString& connectionString, const ReportQuery& query, const QString& moneyFormat, int generation);
    void cancel();
    // A pass was started and neither ended nor was cancelled.
    bool running() const;

private:
    struct Run;
    Done done_;
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

} // namespace wy::reports
