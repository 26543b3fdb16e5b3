#pragma once
// Real account-set files for the tests of the shared connection, the settings
// and the export: the template's tables in a SQLite file of a temporary folder.
#include "platform/db/connection.h"
#include "platform/registry/registry.h"
#include "schema/schema_scripts.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::session::fixtures {

using namespace Qt::StringLiterals;

// Creates path with the template's tables and runs the further statements.
inline void createAccountSet(const QString& path, const QStringList& statements = {})
{
    ASSERT_FALSE(db::Connection::createFile(path).isError());
    db::Connection connection(db::nativeSqlite()); // the tables are SQLite's
    ASSERT_FALSE(connection.openFile(path).isError());
    QStringList all = schema::schemaStatements(schema::SchemaScript::TemplateTables);
    all += statements;
    ASSERT_FALSE(connection.beginTrans().isError()); // one write to the disk, not one per table
    for (const QString& sql : all) {
        const db::DbError error = connection.execute(sql);
        ASSERT_FALSE(error.isError()) << qPrintable(sql) << ": " << qPrintable(error.description);
    }
    ASSERT_FALSE(connection.commitTrans().isError());
}

// The settings row of a test account set.
inline QString settingsRow(const QString& projectName)
{
    return u"INSERT INTO MMAisSet (FPrjName, FStartYear, FStartPeriod, FCurrYear, FCurrPeriod, "
           "FPeriodsPerYear, FInitFlag, FLateJFDate) VALUES ('%1', 2005, 200503, 2007, 200702, 12, "
           "0, '2007-02-20')"_s.arg(projectName);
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
