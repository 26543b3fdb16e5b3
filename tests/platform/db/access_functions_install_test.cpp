// The Access dialect's functions on a server: the first connection of the
// Access dialect installs them, later ones find them, another version of them
// is replaced, and workstations opening a fresh database together all get in.
#include "db_test_support.h"
#include "platform/db/postgres/access_functions.h"
#include "support/pg_test_database.h"
#include "support/written_test_plant.h"

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

const QString InstalledCount = u"SELECT count(*) FROM pg_proc WHERE proname = 'acc_functions_version'"_s;

TEST(AccessFunctionsOnServer, AreInstalledOnceAndReplacedWhenAnotherVersionStands)
{
    test::PgTestDatabase database;
    ASSERT_FALSE(database.connectionString().isEmpty());
    Connection native(nativeSqlite());
    ASSERT_OK(native.openServer(database.connectionString()));
    EXPECT_EQ(rowsOf(native, InstalledCount), "0");

    Connection first;
    ASSERT_OK(first.openServer(database.connectionString()));
    EXPECT_EQ(rowsOf(native, u"SELECT acc_functions_version()"_s), std::to_string(postgres::AccessFunctionsVersion));

    // An earlier version, one of its functions unlike today's.
    ASSERT_OK(native.execute(u"CREATE OR REPLACE FUNCTION acc_functions_version() RETURNS integer LANGUAGE sql "
                             "AS 'SELECT 1'"));
    ASSERT_OK(native.execute(u"CREATE OR REPLACE FUNCTION acc_fold(t text) RETURNS text LANGUAGE sql AS 'SELECT t'"));
    Connection second;
    ASSERT_OK(second.openServer(database.connectionString()));
    EXPECT_EQ(rowsOf(native, u"SELECT acc_functions_version(), acc_fold('AbC')"_s),
              std::to_string(postgres::AccessFunctionsVersion) + "|abc");
}

// A newer program installed a newer version: this one leaves it and says so;
// a read-only connection to a database without them says who installs them.
TEST(AccessFunctionsOnServer, ANewerVersionIsLeftAndRefusedNamingBoth)
{
    test::PgTestDatabase database;
    ASSERT_FALSE(database.connectionString().isEmpty());
    ConnectionOptions readOnly;
    readOnly.readOnly = true;
    Connection reader(readOnly);
    const DbError fresh = reader.openServer(database.connectionString());
    EXPECT_TRUE(fresh.description.contains(u"所有者"_s) && fresh.description.contains(u"read-only"_s))
        << fresh.description.toStdString();

    Connection native(nativeSqlite());
    ASSERT_OK(native.openServer(database.connectionString()));
    for (const int newer : {postgres::AccessFunctionsVersion + 1, 999}) {
        ASSERT_OK(native.execute(
            Sql::asWritten(u"CREATE OR REPLACE FUNCTION acc_functions_version() RETURNS integer LANGUAGE sql "
                           "AS 'SELECT %1'"_s.arg(newer),
                           Sql::Written::TestPlant{})));
        Connection older;
        const DbError refused = older.openServer(database.connectionString());
        EXPECT_TRUE(refused.description.contains(QString::number(newer))
                    && refused.description.contains(QString::number(postgres::AccessFunctionsVersion)))
            << refused.description.toStdString();
        EXPECT_EQ(rowsOf(native, u"SELECT acc_functions_version()"_s), std::to_string(newer)) << "left as it is";
    }
}

TEST(AccessFunctionsOnServer, WorkstationsOpeningAFreshDatabaseTogetherAllGetIn)
{
    test::PgTestDatabase database;
    ASSERT_FALSE(database.connectionString().isEmpty());
    constexpr int Workstations = 4;
    std::vector<DbError> opened(Workstations);
    std::vector<std::thread> threads;
    for (int i = 0; i < Workstations; ++i)
        threads.emplace_back([&, i] {
            Connection workstation;
            opened[i] = workstation.openServer(database.connectionString());
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const DbError& error : opened)
        EXPECT_FALSE(error.isError()) << error.description.toStdString();
    Connection native(nativeSqlite());
    ASSERT_OK(native.openServer(database.connectionString()));
    EXPECT_EQ(rowsOf(native, InstalledCount), "1");
}

} // namespace
} // namespace wy::db
