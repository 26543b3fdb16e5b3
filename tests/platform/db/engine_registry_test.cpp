// The engine that opens a connection string is found by what the string
// names: a server by its provider, a Jet file by its header whatever its
// name, any other file's path by the embedded engine; what no engine takes
// is refused saying so, without the data source, which may hold a password.
#include "db_test_support.h"
#include "test_database.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_store.h"
#include "platform/db/engine/engine_registry.h"
#include "support/jet_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

class EngineRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_OK(Connection::createFile(path(u"set.ZQ"_s)));
        const std::vector<wy::test::jet::Table> tables{
            {"Books", {{"Id", wy::test::jet::Type::Long}}, {{wy::test::jet::Value::whole(1)}}, {}}};
        wy::test::jet::writeFile(path(u"older.ZQ"_s).toStdString(), tables);
        wy::test::jet::writeFile(path(u"older books.txt"_s).toStdString(), tables);
        QFile text(path(u"notes.ZQ"_s));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(4096, 'x'));
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(EngineRegistry, EachStringFindsTheEngineThatOpensIt)
{
    test::TestDatabase server(test::TestEngine::Postgres);
    ASSERT_EQ(server.failure(), u""_s);
    const auto file = [this](const char* provider, const char* name) {
        ConnectionString string;
        string.provider = QString::fromLatin1(provider);
        string.dataSource = path(QString::fromUtf8(name));
        return string.toString();
    };
    struct Case {
        const char* name;
        QString connectionString;
        const char* engine;  // none: refused
        const char* opened;  // the open's error, a part of it; none: it opens
        const char* refused; // a part of the refusal
    };
    const Case cases[] = {
        {"an SQLite set", file("Microsoft.Jet.OLEDB.4.0", "set.ZQ"), "SQLite", nullptr, nullptr},
        {"a file's string without a provider", file("", "set.ZQ"), "SQLite", nullptr, nullptr},
        {"a Jet file", file("Microsoft.Jet.OLEDB.4.0", "older.ZQ"), "Jet", nullptr, nullptr},
        {"a Jet file by another name", file("", "older books.txt"), "Jet", nullptr, nullptr},
        {"a file that is not a database", file("", "notes.ZQ"), "SQLite", "Unrecognized database format", nullptr},
        {"a missing file", file("", "gone.ZQ"), "SQLite", "gone.ZQ", nullptr},
        {"a server database", ConnectionString::forDatabase(server.location()).toString(), "PostgreSQL", nullptr,
         nullptr},
        {"a provider no engine has", u"Provider=SQLOLEDB;Data Source=office;User Id=sa;Password=secret"_s, nullptr,
         nullptr, "\"SQLOLEDB\""},
        {"a database of another kind", u"Provider=;Data Source=mysql://clerk:secret@office/books"_s, nullptr, nullptr,
         "neither a file nor a database server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ConnectionString::parse(c.connectionString);
        ASSERT_TRUE(parsed);
        const EngineKind* kind = nullptr;
        const DbError found = findEngine(registeredEngines(), {parsed->provider, parsed->dataSource}, kind);
        Connection connection;
        const DbError opened = connection.open(c.connectionString);
        if (!c.engine) {
            EXPECT_EQ(kind, nullptr);
            EXPECT_TRUE(found.jetText.contains(QString::fromUtf8(c.refused))) << found.jetText.toStdString();
            EXPECT_FALSE(found.jetText.contains(u"secret"_s) || found.description.contains(u"secret"_s));
            EXPECT_TRUE(found.description.contains(u"本程序不能打开"_s)) << found.description.toStdString();
            EXPECT_EQ(opened.description, found.description);
            EXPECT_FALSE(connection.isOpen());
            continue;
        }
        EXPECT_OK(found);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->name, c.engine);
        if (c.opened) {
            EXPECT_TRUE(opened.jetText.contains(QString::fromUtf8(c.opened))) << opened.jetText.toStdString();
            EXPECT_FALSE(connection.isOpen());
        } else {
            EXPECT_OK(opened);
            EXPECT_TRUE(connection.isOpen());
            // The string it gives opens the same database again, on the same engine.
            Connection again;
            EXPECT_OK(again.open(connection.connectionString()));
        }
    }
}

// New files and private databases are the embedded engine's; servers the
// server engine's, whatever the list's order.
TEST_F(EngineRegistry, EachRoleIsPlayedByItsOwnEngine)
{
    EXPECT_EQ(registryFaults(registeredEngines()), QStringList());
    EXPECT_EQ(engineOfRole(registeredEngines(), EngineRole::MakesFiles).name, "SQLite");
    EXPECT_EQ(engineOfRole(registeredEngines(), EngineRole::Server).name, "PostgreSQL");
    EXPECT_EQ(ConnectionString::serverProvider(), u"PostgreSQL"_s);
    std::vector<const EngineKind*> reversed(registeredEngines().rbegin(), registeredEngines().rend());
    EXPECT_EQ(engineOfRole(reversed, EngineRole::MakesFiles).name, "SQLite");
    EXPECT_EQ(engineOfRole(reversed, EngineRole::Server).name, "PostgreSQL");
    Connection memory(nativeSqlite());
    ASSERT_OK(memory.openInMemory());
    EXPECT_OK(memory.execute(u"CREATE TABLE t (a INTEGER)"));
    EXPECT_EQ(memory.dataSource(), u""_s);
    const DbError again = Connection::createFile(path(u"set.ZQ"_s));
    EXPECT_TRUE(again.jetText.contains(u"already exists"_s)) << again.jetText.toStdString();
}

// A list of engines where a role is left to order or to a missing entry is
// refused with what is wrong.
TEST(EngineRoles, AListWithARoleAmissIsRefused)
{
    const auto opens = [](const EngineSource&, const EngineSettings&, OpenedEngine&) { return DbError{}; };
    const auto store = [](const QString&) { return std::unique_ptr<DatabaseStore>(); };
    const auto takes = [](const EngineSource&) { return true; };
    const auto location = [](const QString&) { return true; };
    const auto makes = [](const QString&, std::uint32_t) { return DbError{}; };
    const auto memory = [](const EngineSettings&, OpenedEngine&) { return DbError{}; };
    const auto head = [](const QString&, int) { return QByteArray(); };
    const EngineKind server{.name = "Server",
                            .roles = unsigned(EngineRole::Server),
                            .provider = "Far",
                            .namesLocation = location,
                            .open = opens,
                            .store = store};
    const EngineKind maker{.name = "Maker",
                           .roles = unsigned(EngineRole::MakesFiles),
                           .takes = takes,
                           .open = opens,
                           .createFile = makes,
                           .openInMemory = memory,
                           .readHead = head,
                           .store = store};
    const EngineKind reader{.name = "Reader", .takes = takes, .open = opens, .store = store};
    const EngineKind serverUnmarked{
        .name = "Unmarked", .provider = "Near", .namesLocation = location, .open = opens, .store = store};
    const EngineKind serverWithoutForm{
        .name = "Formless", .roles = unsigned(EngineRole::Server), .provider = "Far", .open = opens, .store = store};
    const EngineKind makerUnable{.name = "Unable",
                                 .roles = unsigned(EngineRole::MakesFiles),
                                 .takes = takes,
                                 .open = opens,
                                 .createFile = makes,
                                 .readHead = head,
                                 .store = store};
    const EngineKind storeless{.name = "Storeless", .takes = takes, .open = opens};
    const EngineKind takesNothing{.name = "Idle", .open = opens, .store = store};
    const EngineKind fileProvider{
        .name = "Filed", .provider = "Microsoft.Jet.OLEDB.4.0", .open = opens, .store = store};
    const EngineKind sameProvider{.name = "Twin", .provider = "FAR", .open = opens, .store = store};
    struct Case {
        const char* name;
        std::vector<const EngineKind*> engines;
        QStringList faults;
    };
    const Case cases[] = {
        {"each role once", {&reader, &server, &maker}, {}},
        {"no server", {&reader, &maker}, {u"0 engines play the server"_s}},
        {"two file makers", {&server, &maker, &maker}, {u"2 engines play the file maker"_s}},
        {"a server's form on an engine not marked the server",
         {&serverUnmarked, &maker},
         {u"0 engines play the server"_s, u"Unmarked has what the server needs but does not play it"_s}},
        {"the server without its own form",
         {&serverWithoutForm, &maker},
         {u"Formless plays the server without what it needs"_s}},
        {"a file maker that cannot open a database in memory",
         {&server, &makerUnable},
         {u"Unable plays the file maker without what it needs"_s}},
        {"an engine without a store", {&server, &maker, &storeless}, {u"Storeless cannot open or has no store"_s}},
        {"an engine that takes nothing", {&server, &maker, &takesNothing}, {u"Idle takes nothing of its own"_s}},
        {"a file's provider", {&server, &maker, &fileProvider}, {u"Filed takes nothing of its own"_s}},
        {"a provider taken before",
         {&server, &maker, &sameProvider},
         {u"Twin shares its provider with an engine before it"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registryFaults(c.engines), c.faults);
    }
}

} // namespace
} // namespace wy::db
