#pragma once
// A copy of the demo account set in a folder of its own, the session pointed
// at it with its operator holding every right, and the registry kept in that
// folder. Windows' tests build on it.
#include "platform/registry/registry.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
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

} // namespace wy::test
