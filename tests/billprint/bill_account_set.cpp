/*
 * Gives a test its own copy of a demo account set that is built once and then reused. SetUp copies
 * the file, places it on the chosen engine, points the session at it and opens the connection;
 * only then can it plant the paid bill, and the settings are loaded last. TearDown closes the
 * session's connection again.
 */
#include "billprint/bill_account_set.h"

#include "accountsets/fee_calculation.h"
#include "platform/db/connection.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/demo_session_fixture.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"

#include <QFile>

namespace wy::billprint::testing {

namespace {
// Created on first use and shared by the suites of the process; the folder is removed when the
// static is destroyed at exit.
QTemporaryDir& demoFolder()
{
    static QTemporaryDir folder;
    return folder;
}
} // namespace

void BillAccountSet::SetUpTestSuite()
{
    const QString demo = demoFolder().filePath("DEMO.ZQ");
    // This runs once for each suite derived from the fixture, so later suites find the file and
    // skip the costly fee calculation.
    if (QFile::exists(demo))
        return;
    ASSERT_NO_FATAL_FAILURE(test::makeDemoSet(demo, &accountsets::calculateFeesOnFile));
}

void BillAccountSet::SetUp()
{
    ASSERT_TRUE(QFile::copy(demoFolder().filePath("DEMO.ZQ"), dir.filePath("DEMO.ZQ")));
    wy::session::current().dataPath = dir.path();
    wy::session::current().aisFile = "DEMO.ZQ";
    ASSERT_NO_FATAL_FAILURE(set.place(dir.filePath("DEMO.ZQ")));
    test::pointSessionAt(set);
    wy::session::current().op.rights = "ALL=T";
    ASSERT_EQ(session::OpenAisConn(), QString());
    // One paid bill: the fees are calculated; the cashier took the payment.
    execute(db::Sql::asWritten(
        "UPDATE IC交费 SET 滞纳金=0, 实缴金额=应缴金额, 期末结余=0, 单据编号=12, 缴费日期='2026-12-12', "
        "收费操作人='王丽', "
        "实收大写='', 备注信息='请保留收据' WHERE 用户编号='"
            + PaidHouseholder + "'",
        db::Sql::Written::TestPlant{}));
    ASSERT_EQ(session::loadAisSet(), "");
}

void BillAccountSet::TearDown()
{
    session::resetAisConn();
}

db::Connection& BillAccountSet::connection()
{
    return session::AisConn();
}

void BillAccountSet::execute(const db::Sql& sql)
{
    const db::DbError error = connection().execute(sql);
    // A fatal failure leaves only this function. The calling test runs on unless it checks for it.
    ASSERT_FALSE(error.isError()) << qPrintable(sql.text()) << ": " << qPrintable(error.description);
}

db::SqlFragment BillAccountSet::condition() const
{
    // The householder number is bound, not written into the text, so callers must pass on the
    // fragment's values along with its text.
    db::SqlFragment paid;
    return paid.bind(u"用户编号=", PaidHouseholder);
}

} // namespace wy::billprint::testing
