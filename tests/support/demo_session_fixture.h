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
        ASSERT_NO_FATAL_FAILURE(shapeDemoSet(demoFile()));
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
    // Changes the demo set's file before it is placed where the engine keeps it.
    virtual void shapeDemoSet(const QString&) {}

    QTemporaryDir dir;
};

// Points the session at a set placed where its engine keeps it: the file
// the session names already, or its database on the test server, which the
// session opens over TCP as a workstation on another machine does.
inline void pointSessionAt(const EngineAccountSet& set)
{
    if (set.server().isEmpty())
        return;
    session::current().server = overTcp(pgTestServer());
    session::current().aisFile = set.databaseName();
}

// The same, with the demo set where the engine given keeps it: the file, or
// a copy of it in a database of the test's own on the test server.
class DemoSessionOnEngineTest : public DemoSessionTest {
protected:
    explicit DemoSessionOnEngineTest(db::test::TestEngine engine) : set(engine) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(set.place(demoFile()));
        pointSessionAt(set);
    }

    // Opens a connection of the test's own on the set, wherever it is.
    db::DbError openSet(db::Connection& connection) const { return set.open(connection); }

    EngineAccountSet set;
};

// Run on each engine: instantiated with ::testing::ValuesIn(BothEngines).
class EngineDemoSessionTest : public OnEngines<DemoSessionOnEngineTest> {};

} // namespace wy::test
