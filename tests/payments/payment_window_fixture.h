#pragma once
// The payment windows offscreen on a copy of the demo account set: its
// settings loaded, the shared connection held, the clock fixed, every box
// answered through the dialogs seam.
#include "platform/db/recordset.h"
#include "platform/text/clock.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/demo_session_fixture.h"
#include "support/shown_window.h"

#include <memory>

namespace wy::test {

using namespace Qt::StringLiterals;

template <class Window>
class PaymentWindowTest : public DemoSessionTest {
protected:
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        text::Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        session::current().op.name = u"王丽"_s;
        ASSERT_EQ(session::OpenAisConn(false), QString());
        ASSERT_TRUE(session::LoadAisSet());
        period = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    }
    void TearDown() override
    {
        window.reset();
        session::CloseAisConn(false);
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
    QString scalar(const QString& sql)
    {
        db::Recordset rs;
        rs.open(sql, session::AisConn());
        return rs.eof() ? QString() : rs.value(0).toText();
    }

    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
    std::unique_ptr<Window> window;
    int period = 0;
};

} // namespace wy::test
