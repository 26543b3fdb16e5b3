#pragma once
// A copy of the demo account set in a folder of its own, the session pointed
// at it with its operator holding every right, and the registry kept in that
// folder. Windows' tests build on it.
#include "platform/registry/registry.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/engine_account_set.h"
#include "support/template_account_set.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::test {

class DemoSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry::setStorageFile(dir.filePath("registry.ini"));
        ASSERT_NO_FATAL_FAILURE(makeDemoSet(demoFile()));
        session::resetSession();
        session::AisSetCache::instance().clear();
        session::current().dataPath = dir.path();
        session::current().aisFile = "DEMO.ZQ";
        session::current().op.rights = "ALL=T";
    }
    void TearDown() override
    {
        session::resetSession();
        registry::setStorageFile(QString());
    }

    QString demoFile() const { return dir.filePath("DEMO.ZQ"); }

    QTemporaryDir dir;
};

// The same, with the demo set where the test's engine keeps it: the file, or
// a copy of it in a database of the test's own on the test server, which the
// session opens over TCP as a workstation on another machine does. The
// suite is instantiated with ::testing::ValuesIn(BothEngines).
class EngineDemoSessionTest : public DemoSessionTest, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(set.place(demoFile()));
        if (GetParam() == db::test::TestEngine::Postgres) {
            session::current().server = overTcp(pgTestServer());
            session::current().aisFile = set.databaseName();
        }
    }

    // Opens a connection of the test's own on the set, wherever it is.
    db::DbError openSet(db::Connection& connection) const { return set.open(connection); }

    EngineAccountSet set{GetParam()};
};

inline const db::test::TestEngine BothEngines[] = {db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres};

// Names a suite's cases by engine: …/Sqlite, …/Postgres.
inline std::string engineCaseName(const ::testing::TestParamInfo<db::test::TestEngine>& info)
{
    return db::test::engineName(info.param);
}

} // namespace wy::test
