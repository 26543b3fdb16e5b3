// No text a server database holds is run as it stands: an earlier version's
// stash of views is dropped unread at the install, and a view's comment goes
// into nothing the dialect runs but as the notes it writes itself.
#include "db_test_support.h"
#include "platform/db/postgres/access_functions.h"
#include "support/pg_test_database.h"
#include "support/written_test_plant.h"

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

const QString Markers = u"SELECT count(*) FROM pg_class WHERE relname IN ('wy_view_stash', 'wy_marker', 'wy_other')"_s;

// An earlier version held the views it set aside in wy_view_stash of the
// working schema, where a table copied in under that name could stand: this
// version's install drops it unread, and no view made since runs a row of it.
TEST(StoredTextOnServer, AnEarlierVersionsViewStashIsDroppedUnread)
{
    wy::test::PgTestDatabase database;
    ASSERT_FALSE(database.connectionString().isEmpty());
    Connection first;
    ASSERT_OK(first.openServer(database.connectionString()));
    Connection native(nativeSqlite());
    ASSERT_OK(native.openServer(database.connectionString()));
    ASSERT_OK(native.execute(u"CREATE TABLE wy_view_stash (name text PRIMARY KEY, definition text NOT NULL, "
                             "notes text, made bigint)"));
    ASSERT_OK(native.execute(u"INSERT INTO wy_view_stash VALUES ('v', 'CREATE TABLE wy_marker (x integer)', NULL, 1)"));
    ASSERT_OK(native.execute(
        Sql::asWritten(u"CREATE OR REPLACE FUNCTION acc_functions_version() RETURNS integer LANGUAGE sql "
                       "AS 'SELECT %1'"_s.arg(postgres::AccessFunctionsVersion - 1),
                       Sql::Written::TestPlant{})));
    ASSERT_OK(native.execute(u"CREATE TABLE t (k integer)"));

    Connection second;
    ASSERT_OK(second.openServer(database.connectionString()));
    ASSERT_OK(second.execute(u"CREATE VIEW v AS SELECT k FROM t"));
    EXPECT_EQ(rowsOf(native, u"SELECT count(*) FROM pg_class WHERE relname IN ('wy_view_stash', 'wy_marker')"_s), "0");
}

// A view's comment written by someone with the database's rights, as
// statements: a column dropped under the view makes the view again, from
// the server's rendering and the notes the dialect reads in the comment.
TEST(StoredTextOnServer, AViewsCommentIsNeverRun)
{
    wy::test::PgTestDatabase database;
    ASSERT_FALSE(database.connectionString().isEmpty());
    Connection native(nativeSqlite());
    ASSERT_OK(native.openServer(database.connectionString()));
    ASSERT_OK(native.execute(u"CREATE TABLE t (k integer PRIMARY KEY, m integer)"));
    Connection access;
    ASSERT_OK(access.openServer(database.connectionString()));
    ASSERT_OK(access.execute(u"CREATE VIEW v AS SELECT k FROM t"));
    ASSERT_OK(native.execute(u"COMMENT ON VIEW v IS 'SELECT 1 AS k; CREATE TABLE wy_marker (x integer); "
                             "CREATE VIEW wy_other AS'"));
    ASSERT_OK(access.execute(u"ALTER TABLE t DROP COLUMN m"));
    EXPECT_EQ(rowsOf(native, Markers), "0");
    EXPECT_EQ(rowsOf(access, u"SELECT count(*) FROM v"_s), "0");
}

} // namespace
} // namespace wy::db
