#pragma once
// A fresh account set for a test: a file made from the account-set template,
// a connection opened on it and the test's own rows added; or the demo set. A step that fails
// fails the test; a fixture wraps the call in ASSERT_NO_FATAL_FAILURE to stop
// there.
#include "platform/db/connection.h"
#include "schema/account_set_template.h"
#include "schema/demo_account_set.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace wy::test {

// Makes the file at path from the template.
inline void makeTemplateSet(const QString& path)
{
    const QString created = schema::createAccountSetTemplate(path);
    ASSERT_TRUE(created.isEmpty()) << created.toStdString();
}

// Runs each statement on the connection in order.
inline void executeEach(db::Connection& connection, const QStringList& statements)
{
    for (const QString& sql : statements) {
        const db::DbError error = connection.execute(sql);
        ASSERT_FALSE(error.isError()) << sql.toStdString() << ": " << error.description.toStdString();
    }
}

// Makes the file at path from the template, opens the connection on it and
// runs the statements there.
inline void makeTemplateSet(const QString& path, db::Connection& connection, const QStringList& statements = {})
{
    ASSERT_NO_FATAL_FAILURE(makeTemplateSet(path));
    const db::DbError opened = connection.openFile(path);
    ASSERT_FALSE(opened.isError()) << opened.description.toStdString();
    executeEach(connection, statements);
}

// Makes the demo account set at path, its fees calculated by finish when given.
inline void makeDemoSet(const QString& path, const schema::DemoFinish& finish = {})
{
    const QString created = schema::createDemoAccountSet(path, finish);
    ASSERT_TRUE(created.isEmpty()) << created.toStdString();
}

} // namespace wy::test
