#pragma once
// The householder windows over a copy of the demo account set, its settings
// loaded, the operator holding every right, and every box answered through
// the dialogs seam.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_dialogs.h"
#include "schema/demo_account_set.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/demo_session_fixture.h"
#include "support/written_test_plant.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::householders::testing {

using namespace Qt::StringLiterals;

class HouseholderWindowTest : public wy::test::DemoSessionTest {
protected:
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        session::current().op.name = "王丽";
        ASSERT_EQ(session::loadAisSet(), "");
    }

    // The first column of the first row a query gives on the file, outside
    // the windows; empty when there is none.
    QString scalar(const QString& sql)
    {
        db::Connection conn;
        EXPECT_FALSE(conn.openFile(dir.filePath("DEMO.ZQ")).isError());
        db::Recordset rs;
        const db::DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), conn);
        EXPECT_FALSE(error.isError()) << qPrintable(error.description);
        return error.isError() || rs.eof() ? QString() : rs.value(0).toText();
    }
    int currentPeriod() { return int(session::GetAisSet(u"FCurrPeriod"_s).asDouble()); }

    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
};

} // namespace wy::householders::testing
