/*
 * Runs computeTotals on a worker thread with a connection of its own and posts the result back to
 * this object's thread. Each start makes a new Run, whose flags both threads share. Starting again
 * or destroying the object first cancels and joins the earlier pass.
 */
#include "reports/totals_pass.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <atomic>

namespace wy::reports {

struct TotalsPass::Run {
    std::atomic<bool> cancelled = false;
    std::atomic<bool> ended = false;
};

TotalsPass::TotalsPass(Done done, QObject* parent) : QObject(parent), done_(std::move(done))
{
}

TotalsPass::~TotalsPass()
{
    cancel();
}

void TotalsPass::start(const QString& connectionString, const ReportQuery& query, const QString& moneyFormat,
                       int generation)
{
    cancel();
    auto run = std::make_shared<Run>();
    run_ = run;
    thread_ = std::thread([this, run, connectionString, query, moneyFormat, generation] {
        db::DbError error;
        ReportTotals totals;
        {
            db::Connection connection;
            // Lets a wait on the connection see the flag, so that the join in cancel() need not
            // last the whole pass.
            connection.setInterruptCheck([run] { return run->cancelled.load(); });
            error = connection.open(connectionString);
            // A pass reads only the statement's rows: the grid's recordset is not needed.
            const db::Recordset noRows;
            if (!error.isError())
                error = computeTotals(connection, query, noRows, moneyFormat, totals);
        }
        // Set before the result is delivered, so running() can be false while done_ is still to
        // come.
        run->ended = true;
        // Posted while the pass object stands: its end waits for this thread.
        QMetaObject::invokeMethod(
            this,
            [this, run, generation, error, totals] {
                // Tested again on delivery: a cancel after posting still suppresses the callback.
                if (!run->cancelled)
                    done_(generation, error, totals);
            },
            Qt::QueuedConnection);
    });
}

void TotalsPass::cancel()
{
    if (run_)
        run_->cancelled = true;
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (thread_.joinable())
        thread_.join();
    run_.reset();
}

bool TotalsPass::running() const
{
    return run_ && !run_->ended;
}

} // namespace wy::reports
