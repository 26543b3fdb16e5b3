#pragma once
// The payment windows offscreen on a copy of the demo account set, a file or
// a database on the server as the engine keeps it: its settings loaded, the
// shared connection held, the clock fixed, every box answered through the
// dialogs seam.
#include "accountsets/fee_calculation.h"
#include "platform/db/recordset.h"
#include "platform/text/clock.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/demo_session_fixture.h"
#include "support/shown_window.h"
#include "support/written_test_plant.h"

#include <memory>

namespace wy::test {

using namespace Qt::StringLiterals;

template <class Window>
class PaymentWindowTest : public DemoSessionOnEngineTest {
protected:
    explicit PaymentWindowTest(db::test::TestEngine engine = db::test::TestEngine::Sqlite)
        : DemoSessionOnEngineTest(engine)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoSessionOnEngineTest::SetUp());
        text::Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        session::current().op.name = u"王丽"_s;
        ASSERT_EQ(session::OpenAisConn(), QString());
        ASSERT_EQ(session::loadAisSet(), "");
        period = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    }
    void TearDown() override
    {
        window.reset();
        session::CloseAisConn();
        text::Clock::reset();
        DemoSessionTest::TearDown();
    }

    Window& open()
    {
        window = std::make_unique<Window>();
        window->load();
        wy::showAndPaint(*window);
        return *window;
    }
    // The demo set is made with its current period not calculated yet; its
    // rows may be paid once another workstation has calculated it.
    void calculate()
    {
        db::Connection elsewhere;
        ASSERT_FALSE(openSet(elsewhere).isError());
        ASSERT_EQ(accountsets::calculateFees(elsewhere), QString());
    }
    QString scalar(const QString& sql)
    {
        db::Recordset rs;
        EXPECT_FALSE(
            rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), session::AisConn()).isError());
        return rs.eof() ? QString() : rs.value(0).toText();
    }

    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
    std::unique_ptr<Window> window;
    int period = 0;
};

} // namespace wy::test
