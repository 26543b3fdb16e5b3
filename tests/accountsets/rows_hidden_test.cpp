// A set on a server whose row security hides rows from the login copying it
// is refused, naming the table and the policy and what to do, by every copy
// (wuye --copy-set, the backup) before anything is written; a login the
// policy does not hide a row from copies every row; and a read with row
// security off fails rather than leaves a row out.
#include "accountsets/server_set_store.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_copy_command.h"
#include "demo_and_server.h"
#include "platform/db/database_catalogue.h"
#include "support/first_value.h"
#include "support/qstring_printer.h"
#include "support/written_test_plant.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets::test {
namespace {

// Each test starts from the demo set copied onto a server, plus a login role holding nothing but
// SELECT on its tables. Statements run as the administrator then switch row security on for one
// table, and the same set is read or copied through the role's login. The administrator's own
// count of householders is the yardstick: a copy must either reach it or fail, and a shortfall of
// one row is what must never pass unnoticed.
class RowsHidden : public DemoAndServer {
protected:
    void SetUp() override
    {
        DemoAndServer::SetUp();
        ASSERT_TRUE(copyAccountSet(SetPlace::file(demo), SetPlace::server(server.connectionString())).copied());
        // Roles belong to the whole server rather than to one database, so the name is built from
        // the set's own name.
        role = server.name() + u"_clerk"_s;
        // The grant covers tables existing at that moment, so it has to follow the copy.
        ASSERT_NO_FATAL_FAILURE(run({u"CREATE ROLE \""_s + role + u"\" LOGIN"_s,
                                     u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO \""_s + role + u'"'}));
        ASSERT_NO_FATAL_FAILURE(householders = count(server.connectionString()));
        // A failed count is -1 and stops here too. More than one is needed so that hiding a
        // householder still leaves rows to read, a loss that doesn't show as an empty table.
        ASSERT_GT(householders, 1);
        db::Connection set;
        ASSERT_FALSE(set.openServer(server.connectionString()).isError());
        hidden = wy::test::firstValue(set, u"SELECT MIN(用户编号) FROM MM用户"_s);
    }
    void TearDown() override
    {
        // The order matters: reassigning first keeps DROP OWNED from dropping a table the role
        // still owns, and DROP OWNED then removes its grants, without which DROP ROLE would be
        // refused.
        run({u"REASSIGN OWNED BY \""_s + role + u"\" TO CURRENT_USER"_s, u"DROP OWNED BY \""_s + role + u'"',
             u"DROP ROLE \""_s + role + u'"'});
        DemoAndServer::TearDown();
    }
    // Statements of the server's own SQL, as its administrator.
    void run(const QStringList& statements) const
    {
        db::Connection native(db::nativeSqlite());
        ASSERT_FALSE(native.openServer(server.connectionString()).isError());
        for (const QString& sql : statements)
            ASSERT_FALSE(native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{})).isError())
                << sql.toStdString();
    }
    // The set as the role logs in to it (libpq takes a keyword's last value).
    QString asRole() const { return server.connectionString() + u" user="_s + role; }
    // Returns -1 when opening or reading fails, a value no real count can take, so a refused read
    // differs from an empty table.
    static int count(const QString& connection, const db::ConnectionOptions& options = {})
    {
        db::Connection connection_(options);
        QList<text::Value> row;
        if (connection_.openServer(connection).isError()
            || db::readStoredRow(connection_, u"SELECT COUNT(*) FROM MM用户", row).isError() || row.isEmpty())
            return -1;
        return int(row.front().asInteger());
    }

    QString role;
    QString hidden; // the householder the policies hide
    int householders = 0;
};

TEST_F(RowsHidden, ASetWhoseRowsThePolicyHidesIsRefusedNamingTheTableAndThePolicy)
{
    // USING keeps the rows for which it is true: with hidden at '0001', that row gives '0001' <>
    // '0001', false, and drops out while the others stay.
    const QString policy = u"CREATE POLICY 藏一户 ON \"MM用户\" USING (\"用户编号\" <> '"_s + hidden + u"')"_s;
    // PostgreSQL exempts a table's owner unless row security is forced, and exempts a BYPASSRLS
    // role even then. Enabled without a policy, it hides every row from those it applies to.
    const struct {
        const char* name;
        QStringList statements;
        QString says; // empty: every row is read
    } cases[] = {
        {"the owner under a forced policy",
         {u"ALTER TABLE \"MM用户\" OWNER TO \""_s + role + u'"', u"ALTER TABLE \"MM用户\" ENABLE ROW LEVEL SECURITY"_s,
          u"ALTER TABLE \"MM用户\" FORCE ROW LEVEL SECURITY"_s, policy},
         u"的行级安全策略“藏一户”"_s},
        {"another login under a policy",
         {u"ALTER TABLE \"MM用户\" ENABLE ROW LEVEL SECURITY"_s, policy},
         u"的行级安全策略“藏一户”"_s},
        {"row security without a policy",
         {u"ALTER TABLE \"MM用户\" ENABLE ROW LEVEL SECURITY"_s},
         u"开启了行级安全却没有策略"_s},
        {"the owner under a policy not forced",
         {u"ALTER TABLE \"MM用户\" OWNER TO \""_s + role + u'"', u"ALTER TABLE \"MM用户\" ENABLE ROW LEVEL SECURITY"_s,
          policy},
         {}},
        {"a login that bypasses row security",
         {u"ALTER ROLE \""_s + role + u"\" BYPASSRLS"_s, u"ALTER TABLE \"MM用户\" ENABLE ROW LEVEL SECURITY"_s,
          u"ALTER TABLE \"MM用户\" FORCE ROW LEVEL SECURITY"_s, policy},
         {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(run(c.statements));
        const QString file = dir.filePath(u"COPY%1.ZQ"_s.arg(i));
        const SetCopyResult copied = copyAccountSet(SetPlace::server(asRole()), SetPlace::file(file));
        // Both routes run before the branch, so each case holds the copy and the backup to the
        // same verdict.
        const CopyOutcome backedUp = ServerSetStore(asRole()).backup(dir.filePath(u"set%1.bk"_s.arg(i)), {});
        if (c.says.isEmpty()) {
            EXPECT_TRUE(copied.copied()) << copied.failure.chinese.toStdString();
            db::Connection read;
            QList<text::Value> row;
            ASSERT_FALSE(read.openFile(file).isError()
                         || db::readStoredRow(read, u"SELECT COUNT(*) FROM MM用户", row).isError());
            EXPECT_EQ(row.value(0).asInteger(), householders);
            EXPECT_TRUE(backedUp.done()) << backedUp.text.toStdString();
        } else {
            for (const QString& failure : {copied.failure.chinese, backedUp.text}) {
                EXPECT_TRUE(failure.contains(u"表“MM用户”"_s + c.says)) << failure.toStdString();
                // The message must also carry the statement that lifts the forcing, whichever case
                // caused the refusal.
                EXPECT_TRUE(failure.contains(u"NO FORCE ROW LEVEL SECURITY"_s)) << failure.toStdString();
            }
            EXPECT_TRUE(copied.failure.english.contains(u"MM用户"_s)) << copied.failure.english.toStdString();
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_FALSE(backedUp.done());
            EXPECT_NE(runSetCopyCommand(asRole(), dir.filePath(u"CMD%1.ZQ"_s.arg(i)), startup::UsageLanguage::English),
                      0);
            EXPECT_FALSE(QFile::exists(dir.filePath(u"CMD%1.ZQ"_s.arg(i))));
        }
        // All cases share one table and role, so each is undone before the next. FORCE and ENABLE
        // are separate switches and both are reset. SELECT is granted again because changing the
        // owner passes the old owner's rights to the new one, leaving the role unable to read.
        ASSERT_NO_FATAL_FAILURE(run(
            {u"DROP POLICY IF EXISTS 藏一户 ON \"MM用户\""_s, u"ALTER TABLE \"MM用户\" NO FORCE ROW LEVEL SECURITY"_s,
             u"ALTER TABLE \"MM用户\" DISABLE ROW LEVEL SECURITY"_s, u"ALTER TABLE \"MM用户\" OWNER TO CURRENT_USER"_s,
             u"GRANT SELECT ON \"MM用户\" TO \""_s + role + u'"', u"ALTER ROLE \""_s + role + u"\" NOBYPASSRLS"_s}));
    }
}

// What the copy reads with: a policy made after it looked fails the read, never hides a row.
TEST_F(RowsHidden, AReadOfEveryRowFailsWhereAPolicyWouldHideOne)
{
    ASSERT_NO_FATAL_FAILURE(run({u"ALTER TABLE \"MM用户\" ENABLE ROW LEVEL SECURITY"_s,
                                 u"CREATE POLICY 藏一户 ON \"MM用户\" USING (\"用户编号\" <> '"_s + hidden + u"')"_s}));
    // An ordinary connection reports no error here; it simply returns one row fewer.
    EXPECT_EQ(count(asRole()), householders - 1);
    db::ConnectionOptions everyRow;
    everyRow.everyRow = true;
    EXPECT_EQ(count(asRole(), everyRow), -1);
    EXPECT_EQ(count(server.connectionString(), everyRow), householders);
    // Opening succeeds with the option set, and the policy can still be listed, so the -1 above
    // came from reading the table itself.
    db::Connection role_(everyRow);
    ASSERT_FALSE(role_.openServer(asRole()).isError());
    QList<db::RowsHidden> tables;
    ASSERT_FALSE(db::readRowsHidden(role_, tables).isError());
    EXPECT_EQ(tables, (QList<db::RowsHidden>{{u"MM用户"_s, {u"藏一户"_s}}}));
}

} // namespace
} // namespace wy::accountsets::test
