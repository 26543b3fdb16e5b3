#pragma once
// Real account-set files for the tests of the shared connection, the settings
// and the export: account sets made from the template in a temporary folder.
#include "platform/db/connection.h"
#include "platform/registry/registry.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::session::fixtures {

using namespace Qt::StringLiterals;

// Creates path from the account-set template and runs the further statements.
inline void createAccountSet(const QString& path, const QStringList& statements = {})
{
    db::Connection connection(db::nativeSqlite()); // the statements are SQLite's
    ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path, connection, statements));
}

// The settings row of a test account set.
inline QString settingsRow(const QString& projectName)
{
    return u"UPDATE MMAisSet SET FPrjName='%1', FStartYear=2005, FStartPeriod=200503, FCurrYear=2007, "
           "FCurrPeriod=200702, FPeriodsPerYear=12, FInitFlag=0, FLateJFDate='2007-02-20'"_s.arg(projectName);
}

// A.ZQ with the settings row of project "甲" in a temporary data folder, as
// the program's account set: the shared connection closed, nothing loaded, and
// the registry in the same folder.
class AccountSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry::setStorageFile(dir.filePath("registry.ini"));
        createAccountSet(dir.filePath("A.ZQ"), {settingsRow("甲")});
        wy::session::current().dataPath = dir.path();
        wy::session::current().aisFile = "A.ZQ";
    }
    void TearDown() override
    {
        resetAisConn();
        registry::setStorageFile(QString());
    }

    QTemporaryDir dir;
};

} // namespace wy::session::fixtures
