#pragma once
// Two workstations on one copy of the demo account set: this one (here), whose
// session shows the current period, and another one writing the same set, a
// file or a database on the server as the engine keeps it.
#include "householders/householder_fields.h"
#include "payments/payment_settings.h"
#include "platform/db/connection.h"
#include "session/ais_settings.h"
#include "support/demo_session_fixture.h"
#include "support/engine_account_set.h"

namespace wy::test {

using namespace Qt::StringLiterals;

class TwoWorkstationsTest : public DemoSessionTest {
protected:
    explicit TwoWorkstationsTest(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : set(engine) {}

    void SetUp() override
    {
        DemoSessionTest::SetUp();
        ASSERT_EQ(session::loadAisSet(), "");
        ASSERT_NO_FATAL_FAILURE(set.place(demoFile()));
        ASSERT_FALSE(set.open(here).isError());
        ASSERT_FALSE(set.open(other).isError());
        shown = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
        paymentSettings = payments::PaymentSettings::fromCache();
    }

    // A new householder of building 01 in area 01, named 新户.
    static householders::HouseholderFields newcomer(const QString& number, const QString& typeNo)
    {
        householders::HouseholderFields fields;
        fields.number = number;
        fields.name = u"新户"_s;
        fields.area = u"01"_s;
        fields.building = u"01"_s;
        fields.typeNo = typeNo;
        return fields;
    }

    EngineAccountSet set;
    db::Connection here;
    db::Connection other;
    int shown = 0; // the current period this workstation was shown
    payments::PaymentSettings paymentSettings;
};

} // namespace wy::test
