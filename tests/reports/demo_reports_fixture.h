#pragma once
// The demo set open with its settings loaded, a file or (given the engine) a
// database on the test server, and a report state on its current period that
// builds the demo's reports.
#include "accountsets/fee_calculation.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reports/report_build.h"
#include "reports/report_state.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "support/demo_session_fixture.h"
#include "support/written_test_plant.h"

namespace wy::reports::testing {

using namespace Qt::StringLiterals;

class DemoReportsTest : public test::DemoSessionOnEngineTest {
protected:
    explicit DemoReportsTest(db::test::TestEngine engine = db::test::TestEngine::Sqlite)
        : DemoSessionOnEngineTest(engine)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoSessionOnEngineTest::SetUp());
        ASSERT_EQ(session::OpenAisConn(), "");
        ASSERT_EQ(session::loadAisSet(), "");
        state.period = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    }
    void TearDown() override
    {
        state.commit(ReportBuild{});
        session::CloseAisConn();
        DemoSessionTest::TearDown();
    }

    // One householder paid in the current period (bill 1), whom the collection summary lists.
    void payOneHouseholder()
    {
        db::Connection& connection = session::AisConn();
        db::Recordset first;
        ASSERT_FALSE(first.open(u"SELECT MIN(用户编号) FROM IC交费", connection).isError());
        ASSERT_FALSE(connection
                         .execute(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag = 'Y', 单据编号 = 1, 缴纳期间 = "_s
                                                         + QString::number(state.period) + u" WHERE 用户编号 = '"_s
                                                         + first.value(0).toText() + u"'"_s,
                                                     db::Sql::Written::TestPlant{}))
                         .isError());
    }

    // The demo set is made with its current period not calculated: its rows
    // owe nothing until the calculation charges them.
    void calculate() { ASSERT_EQ(accountsets::calculateFees(session::AisConn()), QString()); }

    ReportBuild run(int id, const ReportVariant& variant = ReportWindowVariant)
    {
        state.repId = id;
        return buildReport(session::AisConn(), id, state.buildContext(variant), u"0.00"_s);
    }

    ReportState state;
};

} // namespace wy::reports::testing
