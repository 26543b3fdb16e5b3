#pragma once
// The demo account set, its fees calculated, as the open account set of a
// test: made once per run, copied for every test (to the test server, given
// that engine), with one paid bill and the settings loaded.
#include "platform/db/sql_fragment.h"
#include "support/engine_account_set.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::billprint::testing {

using namespace Qt::StringLiterals;

// The paid demo householder 赵红力: 20 t of water, 203 kWh and 128.6 m², 342.00 in all.
inline const QString PaidHouseholder = u"010110101"_s;

class BillAccountSet : public ::testing::Test {
protected:
    explicit BillAccountSet(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : set(engine) {}

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    db::Connection& connection();
    void execute(const db::Sql& sql);
    db::SqlFragment condition() const; // the paid householder's fee row

    QTemporaryDir dir;
    test::EngineAccountSet set;
};

} // namespace wy::billprint::testing
