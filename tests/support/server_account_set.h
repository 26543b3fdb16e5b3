#pragma once
// An account set on the test server: a copy of a file set in a database of
// the test's own. The libpq string of the test server
// and the role wy_password, which logs in with a password only (scripts/pg_test_server.sh).
#include "accountsets/set_copy.h"
#include "platform/db/connection.h"
#include "support/written_test_plant.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace wy::test {

using namespace Qt::StringLiterals;

inline const QString PasswordRole = u"wy_password"_s;
inline const QString RolePassword = u"wy-test-password"_s;

inline void assertNoError(const db::DbError& error, const QString& what)
{
    ASSERT_FALSE(error.isError()) << what.toStdString() << ": " << error.description.toStdString();
}

// Copies the file set into the (empty) server database as the program
// copies a set, then lets the password role work on it.
inline void copyTablesToServer(const QString& file, const QString& server)
{
    const accountsets::SetCopyResult copied =
        accountsets::copyAccountSet(accountsets::SetPlace::file(file), accountsets::SetPlace::server(server));
    ASSERT_TRUE(copied.copied()) << copied.failure.english.toStdString();
    db::Connection plain(db::nativeSqlite());
    ASSERT_NO_FATAL_FAILURE(assertNoError(plain.openServer(server), server));
    for (const QString& grant : {u"GRANT ALL ON ALL TABLES IN SCHEMA public TO "_s + PasswordRole,
                                 u"GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO "_s + PasswordRole})
        ASSERT_NO_FATAL_FAILURE(
            assertNoError(plain.execute(db::Sql::asWritten(grant, db::Sql::Written::TestPlant{})), grant));
}

} // namespace wy::test
