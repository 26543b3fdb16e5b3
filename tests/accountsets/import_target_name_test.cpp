/*
 * Checks how a name for an import target is chosen, for a set file in a folder or a database on a
 * server. The two offering functions are run against a real temporary folder and real PostgreSQL
 * databases, since the answer depends on what already exists there. The check of typed names needs
 * neither: it is a table of inputs, each with the name or refusal expected.
 */
#include "accountsets/import_target_name.h"

#include "platform/db/connection.h"
#include "platform/db/server_databases.h"
#include "support/pg_test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

TEST(ImportTargetName, TheFileNameOfferedIsTheNextFreeInTheFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Opening for writing creates the file, and leaving the lambda closes it, so an empty file is
    // enough to make a name count as taken.
    const auto make = [&](const QString& name) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(freeSetFileName(folder.path(), u"WY2019"_s), u"WY2019.ZQ"_s);
    make(u"WY2019.ZQ"_s);
    // The bare name counts as the first, so numbering starts at 2.
    EXPECT_EQ(freeSetFileName(folder.path(), u"WY2019"_s), u"WY2019_2.ZQ"_s);
    make(u"WY2019_2.ZQ"_s);
    EXPECT_EQ(freeSetFileName(folder.path(), u"WY2019"_s), u"WY2019_3.ZQ"_s);
}

// On a server: the name itself where no database has it or an empty one
// does (made for the set by an administrator), else the next one free so.
TEST(ImportTargetName, TheDatabaseNameOfferedIsTheNextFreeOnTheServer)
{
    wy::test::PgTestDatabase empty;
    wy::test::PgTestDatabase taken;
    const QString second = taken.name() + u"_2"_s;
    const auto connectionTo = [&](const QString& database) {
        QString other;
        // EXPECT, because gtest's ASSERT macros return without a value and this lambda returns a
        // string.
        EXPECT_FALSE(db::serverConnectionTo(taken.connectionString(), database, other).isError());
        return other;
    };
    const auto holdATable = [&](const QString& database) {
        db::Connection connection(db::nativeSqlite());
        ASSERT_FALSE(connection.openServer(connectionTo(database)).isError());
        ASSERT_FALSE(connection.execute(u"CREATE TABLE 旧表 (x integer)").isError());
    };
    // A failed ASSERT inside the lambda leaves only the lambda; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(holdATable(taken.name()));
    ASSERT_FALSE(db::createServerDatabase(taken.connectionString(), second, taken.name()).isError());
    // The table makes this database count as taken. With both the bare name and _2 holding tables,
    // the second case below must be offered _3.
    ASSERT_NO_FATAL_FAILURE(holdATable(second));
    const struct {
        QString base;
        QString offered;
    } cases[] = {
        {empty.name(), empty.name()},
        {taken.name(), taken.name() + u"_3"_s},
        {taken.name() + u"_none"_s, taken.name() + u"_none"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        QString name;
        ASSERT_FALSE(freeServerDatabaseName(connectionTo, c.base, name).isError());
        EXPECT_EQ(name, c.offered);
    }
    // This database was created by a direct call, not by a PgTestDatabase, so the test drops it
    // itself.
    EXPECT_FALSE(db::dropServerDatabase(taken.connectionString(), second).isError());

    // A server that does not answer: the name as it was, and why.
    QString name;
    // The top-level domain .invalid is reserved and never resolves, so connecting fails on any
    // network.
    EXPECT_TRUE(freeServerDatabaseName([](const QString&) { return u"host=wy-no-such-host.invalid dbname=x"_s; },
                                       u"wy2019"_s, name)
                    .isError());
    EXPECT_EQ(name, u"wy2019"_s);
}

TEST(ImportTargetName, ATypedNameIsMadeWholeOrRefused)
{
    // For a file the extension comes out as .ZQ however it was typed; for a server it is dropped
    // and the name lowercased. An extension with nothing before it is refused, as is either kind
    // of slash.
    const struct {
        QString typed;
        bool toServer;
        QString name; // empty: refused
    } cases[] = {
        {u" 新帐套 "_s, false, u"新帐套.ZQ"_s},
        {u"OLD2.zq"_s, false, u"OLD2.ZQ"_s},
        {u"WY2019"_s, true, u"wy2019"_s},
        {u"WY2019.ZQ"_s, true, u"wy2019"_s},
        {u"  "_s, false, {}},
        {u".ZQ"_s, false, {}},
        {u"../别处"_s, false, {}},
        {u"a\\b"_s, true, {}},
        {u".."_s, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const TargetName target = typedTargetName(c.typed, c.toServer);
        EXPECT_EQ(target.name, c.name);
        // Exactly one of name and refusal is filled.
        EXPECT_EQ(target.refusal.isEmpty(), !c.name.isEmpty());
    }
}

} // namespace
} // namespace wy::accountsets
