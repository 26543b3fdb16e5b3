#pragma once
// The demo set copied into a test's own database on the test server, as the
// program copies a set there, and its logins asked for their passwords: the
// test server lets in with a password only the members of wy_scram
// (scripts/pg_test_server.sh), as an office's pg_hba.conf names the set's group.
#include "accountsets/set_copy.h"
#include "platform/db/connection.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

namespace wy::test {

inline void copyDemoSetToServer(const QString& folder, const QString& server)
{
    const QString file = QDir(folder).filePath(QStringLiteral("DEMO.ZQ"));
    ASSERT_NO_FATAL_FAILURE(makeDemoSet(file));
    const accountsets::SetCopyResult copied =
        accountsets::copyAccountSet(accountsets::SetPlace::file(file), accountsets::SetPlace::server(server));
    ASSERT_TRUE(copied.copied()) << copied.failure.english.toStdString();
}

// Once the set's logins are installed (its group made).
inline void askPasswordsOfSetLogins(db::Connection& owner, const QString& database)
{
    const db::DbError error = owner.execute(db::Sql::asWritten(
        QStringLiteral("GRANT wy_scram TO \"") + database + QStringLiteral("_ops\""), db::Sql::Written::TestPlant{}));
    ASSERT_FALSE(error.isError()) << error.description.toStdString();
}

} // namespace wy::test
