#pragma once
// A fresh account set for a test: a copy of a file made from the account-set
// template, a connection opened on it and the test's own rows added; or the
// demo set. A step that fails fails the test; a fixture wraps the call in
// ASSERT_NO_FATAL_FAILURE to stop there.
#include "platform/db/connection.h"
#include "platform/text/clock.h"
#include "schema/account_set_template.h"
#include "schema/demo_account_set.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace wy::test {

// Copies to path the set make made once per process for each kind, file name
// and day (both are written into a set); make returns empty on success, else
// the failure. A copy costs a fraction of making the set again.
inline void copySetMadeOnce(const QString& kind, const QString& path,
                            const std::function<QString(const QString& path)>& make)
{
    static const QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    const QString folder = made.filePath(kind + u'/' + text::Clock::today().toString(Qt::ISODate));
    const QString pristine = QDir(folder).filePath(QFileInfo(path).fileName());
    if (!QFileInfo::exists(pristine)) {
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString created = make(pristine);
        ASSERT_TRUE(created.isEmpty()) << created.toStdString();
    }
    ASSERT_TRUE(QFile::copy(pristine, path)) << path.toStdString();
}

// Makes the file at path from the template.
inline void makeTemplateSet(const QString& path)
{
    copySetMadeOnce(QStringLiteral("template"), path,
                    [](const QString& pristine) { return schema::createAccountSetTemplate(pristine); });
}

// Runs each statement on the connection in order.
inline void executeEach(db::Connection& connection, const QStringList& statements)
{
    for (const QString& sql : statements) {
        const db::DbError error = connection.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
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
// Without finish the set is made once and copied: making it hashes the
// operators' passwords, which is slow by design.
inline void makeDemoSet(const QString& path, const schema::DemoFinish& finish = {})
{
    if (finish) {
        const QString created = schema::createDemoAccountSet(path, finish);
        ASSERT_TRUE(created.isEmpty()) << created.toStdString();
        return;
    }
    copySetMadeOnce(QStringLiteral("demo"), path,
                    [](const QString& pristine) { return schema::createDemoAccountSet(pristine); });
}

} // namespace wy::test
