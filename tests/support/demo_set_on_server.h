#pragma once
// The demo set copied into a test's own database on the test server, as the
// program copies a set there, and its logins asked for their passwords: the
// test server lets in with a password only the members of wy_scram
// (scripts/pg_test_server.sh), as an office's pg_hba.conf names the set's group.
#include "accountsets/set_copy.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/set_logins.h"
#include "support/pg_test_database.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace wy::test {

inline void copyDemoSetToServer(const QString& folder, const QString& server)
{
    const QString file = QDir(folder).filePath(QStringLiteral("DEMO.ZQ"));
    ASSERT_NO_FATAL_FAILURE(makeDemoSet(file));
    const accountsets::SetCopyResult copied =
        accountsets::copyAccountSet(accountsets::SetPlace::file(file), accountsets::SetPlace::server(server));
    ASSERT_TRUE(copied.copied()) << copied.failure.english.toStdString();
}

// A test's own database holding the demo set, and the owner's connection to
// it in the server's own SQL.
class DemoSetOnServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_NO_FATAL_FAILURE(copyDemoSetToServer(folder.path(), database.connectionString()));
        ASSERT_FALSE(owner.openServer(database.connectionString()).isError());
    }

    QTemporaryDir folder;
    PgTestDatabase database;
    db::Connection owner{db::nativeSqlite()};
};

// Once the set's logins are installed (its group made).
inline void askPasswordsOfSetLogins(db::Connection& owner, const QString& database)
{
    const db::DbError error = owner.execute(db::Sql::asWritten(
        QStringLiteral("GRANT wy_scram TO \"") + database + QStringLiteral("_ops\""), db::Sql::Written::TestPlant{}));
    ASSERT_FALSE(error.isError()) << error.description.toStdString();
}

// 王丽 (0001) of the demo set as an operator with a login of her own: the
// set's logins installed by the owner (a connection in the server's own SQL)
// with the rights' table, her login given the password, and her rights
// saved as the rights editor saves them.
class DemoOperatorLogin {
public:
    DemoOperatorLogin(db::Connection& owner, QString database, QString password)
        : owner_(owner), database_(std::move(database)), password_(std::move(password))
    {
    }

    // With the right to log in alone.
    void install(const std::vector<db::RightGrants>& rights)
    {
        const db::DbError installed = db::installSetLogins(owner_, rights);
        ASSERT_FALSE(installed.isError()) << installed.jetText.toStdString();
        ASSERT_NO_FATAL_FAILURE(askPasswordsOfSetLogins(owner_, database_));
        db::Recordset held;
        ASSERT_FALSE(held.open(u"SELECT \"权限\" FROM \"MMEmployee\" WHERE \"FName\" = '王丽'", owner_).isError());
        heldRights_ = held.value(0).toText();
        held.close();
        ASSERT_NO_FATAL_FAILURE(giveRights(QStringLiteral("SERVER=T")));
        const db::DbError given = db::setOperatorPassword(owner_, QStringLiteral("0001"), password_, false);
        ASSERT_FALSE(given.isError()) << given.description.toStdString();
    }

    void giveRights(const QString& rights)
    {
        long long changed = 0;
        const db::DbError error = db::saveOperatorRights(owner_, QStringLiteral("王丽"), heldRights_, rights, changed);
        heldRights_ = rights;
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
        ASSERT_EQ(changed, 1);
    }

    QString login() const { return database_ + QStringLiteral("_op_0001"); }

private:
    db::Connection& owner_;
    QString database_;
    QString password_;
    QString heldRights_; // as the rights editor read them
};

} // namespace wy::test
