// The totals of a report read by page, made on a thread of their own, must be
// the totals the window made at once before, and must never reach a window
// that read its rows again or let go of them.
#include "demo_reports_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reports/totals_pass.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::reports::testing {
namespace {

class TotalsPassTest : public DemoReportsTest {
protected:
    struct Delivered {
        int count = 0;
        int generation = -1;
        db::DbError error;
        ReportTotals totals;
        bool onTheStartingThread = false;
    };

    TotalsPass pass{[this](int generation, const db::DbError& error, const ReportTotals& totals) {
        ++delivered.count;
        delivered.generation = generation;
        delivered.error = error;
        delivered.totals = totals;
        delivered.onTheStartingThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    }};
    Delivered delivered;

    // The report built with its totals left for a pass of their own.
    void buildPaged(int id)
    {
        state.repId = id;
        state.commit(buildReport(session::AisConn(), id, state.buildContext(ReportWindowVariant), u"0.00"_s,
                                 PagedTotals::Later));
    }
    void start() { pass.start(session::AisConn().connectionString(), state.query(), u"0.00"_s, state.generation()); }
    bool waitForDelivery(int count, int milliseconds = 60000)
    {
        for (QDeadlineTimer limit(milliseconds); delivered.count < count && !limit.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return delivered.count >= count;
    }
};

TEST_F(TotalsPassTest, TotalsMadeApartAreThoseMadeAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(payOneHouseholder());
    int passes = 0;
    for (int id : {316, 323, 400, 401, 402, 403, 410, 411, 412, 413, 414, 415, 416, 417, 110, 120, 121}) {
        buildPaged(id);
        if (!state.totalsPending())
            continue; // grouped, or nothing totalled: made in the build
        ++passes;
        ReportTotals atOnce;
        ASSERT_FALSE(computeTotals(session::AisConn(), state.query(), *state.rows(), u"0.00"_s, atOnce).isError());
        start();
        ASSERT_TRUE(waitForDelivery(passes)) << id;
        EXPECT_FALSE(delivered.error.isError()) << id << ": " << delivered.error.description.toStdString();
        EXPECT_TRUE(delivered.onTheStartingThread) << id;
        EXPECT_EQ(delivered.totals.texts, atOnce.texts) << id;
        EXPECT_EQ(delivered.totals.made, atOnce.made) << id << ": a report with no row to total has no totals row";
        ASSERT_TRUE(state.takeTotals(delivered.generation, delivered.totals)) << id;
        EXPECT_FALSE(state.totalsPending()) << id;
        EXPECT_EQ(state.totals().texts, atOnce.texts) << id;
    }
    EXPECT_GT(passes, 0) << "a demo report is totalled by a pass";
}

TEST_F(TotalsPassTest, NothingReachesRowsReadAgainOrAPassCancelled)
{
    buildPaged(401);
    ASSERT_TRUE(state.totalsPending());
    start();
    const int startedOn = state.generation();
    ASSERT_FALSE(state.requery(session::AisConn(), u"0.00"_s).isError());
    ASSERT_TRUE(waitForDelivery(1));
    EXPECT_EQ(delivered.generation, startedOn);
    EXPECT_FALSE(state.takeTotals(delivered.generation, delivered.totals)) << "the rows were read again since";
    EXPECT_TRUE(state.totalsPending());

    start();
    pass.cancel();
    EXPECT_FALSE(pass.running());
    QCoreApplication::processEvents(); // the pass's thread has ended: what it posted is here
    EXPECT_EQ(delivered.count, 1) << "a cancelled pass delivers nothing";
    start();
    ASSERT_TRUE(waitForDelivery(2)) << "a new pass after a cancelled one";
    EXPECT_TRUE(state.takeTotals(delivered.generation, delivered.totals));
}

} // namespace
} // namespace wy::reports::testing
