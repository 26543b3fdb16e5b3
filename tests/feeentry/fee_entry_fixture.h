#pragma once
// A copy of the demo account set (one current period of about 300
// householders, fee items 01 to 08), a file or a database on the server as
// the engine keeps it, its settings loaded, and the first value of a query
// read through a connection of its own.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/demo_session_fixture.h"
#include "support/written_test_plant.h"

namespace wy::feeentry::testing {

using namespace Qt::StringLiterals;

class FeeEntryTest : public wy::test::DemoSessionOnEngineTest {
protected:
    explicit FeeEntryTest(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : DemoSessionOnEngineTest(engine)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoSessionOnEngineTest::SetUp());
        session::current().op.name = "王'丽";
        ASSERT_EQ(session::loadAisSet(), "");
        ASSERT_FALSE(openSet(conn).isError());
        period = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    }

    QString scalar(const QString& sql)
    {
        db::Recordset rs;
        const db::DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), conn);
        EXPECT_FALSE(error.isError()) << qPrintable(error.description) << qPrintable(sql);
        return error.isError() || rs.eof() || rs.value(0).isNull() ? QString() : rs.value(0).toText();
    }
    QString rowValue(const QString& householder, const QString& column)
    {
        return scalar(u"SELECT ["_s + column + u"] FROM 交费 WHERE 用户编号='"_s + householder + u"' AND 期间="_s
                      + QString::number(period));
    }
    void execute(const db::Sql& sql) { ASSERT_FALSE(conn.execute(sql).isError()) << qPrintable(sql.text()); }

    db::Connection conn;
    int period = 0;
};

} // namespace wy::feeentry::testing
