// The store of a database answers the same on every engine: a file and a
// server database are made, checked and dropped alike, a file copied whole
// too (a set on a server is copied by its rows: accountsets/set_copy_test.cpp;
// backups of both: accountsets/set_backup_test.cpp); a Jet file is only read,
// and every write is refused with its bytes as they were.
#include "db_test_support.h"
#include "platform/db/connection_string.h"
#include "platform/db/database_store.h"
#include "platform/db/server_databases.h"
#include "support/jet_writer.h"
#include "support/pg_test_database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

QByteArray storedBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Places for databases of the test's own on one engine, taken away after it.
class Places {
public:
    virtual ~Places() = default;
    // A place where nothing is yet, as copyTo takes it (a file's path, a database's name).
    virtual QString nameOf(const QString& stem) = 0;
    // The connection string that opens it.
    virtual QString connectionOf(const QString& name) = 0;
};

class FilePlaces final : public Places {
public:
    QString nameOf(const QString& stem) override { return dir_.filePath(stem + u".ZQ"_s); }
    QString connectionOf(const QString& name) override
    {
        ConnectionString string;
        string.dataSource = name;
        return string.toString();
    }

private:
    QTemporaryDir dir_;
};

class ServerPlaces final : public Places {
public:
    ~ServerPlaces() override
    {
        for (const QString& name : std::as_const(made_))
            EXPECT_FALSE(dropServerDatabase(wy::test::pgTestServer(), name).isError()) << name.toStdString();
    }
    QString nameOf(const QString& stem) override
    {
        made_ << u"wy_store_%1_%2"_s.arg(getpid()).arg(stem);
        return made_.back();
    }
    QString connectionOf(const QString& name) override
    {
        ConnectionString string;
        string.provider = ConnectionString::serverProvider();
        EXPECT_FALSE(serverConnectionTo(wy::test::pgTestServer(), name, string.dataSource).isError());
        return string.toString();
    }

private:
    QStringList made_;
};

struct EngineCase {
    const char* name;
    std::function<std::unique_ptr<Places>()> places;
    bool copiesWhole;
};

class DatabaseStoreTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(DatabaseStoreTest, MadeCheckedCopiedAndDropped)
{
    const std::unique_ptr<Places> places = GetParam().places();
    const QString place = places->connectionOf(places->nameOf(u"set"_s));
    const std::unique_ptr<DatabaseStore> store = databaseStoreOf(place);
    ASSERT_TRUE(store->writable());
    bool exists = true;
    ASSERT_FALSE(store->exists(exists).isError());
    EXPECT_FALSE(exists);
    EXPECT_FALSE(store->holdsDatabase());

    ASSERT_FALSE(store->create().isError());
    ASSERT_FALSE(store->exists(exists).isError());
    EXPECT_TRUE(exists);
    EXPECT_TRUE(store->holdsDatabase());
    EXPECT_FALSE(store->checkIntegrity().isError());
    EXPECT_TRUE(store->create().isError()) << "never made over a database that is there";

    // The copy has a store of its own, which takes it away again.
    const QString copy = places->nameOf(u"copy"_s);
    const std::unique_ptr<DatabaseStore> copied = databaseStoreOf(places->connectionOf(copy));
    EXPECT_EQ(store->copyTo(copy).isError(), !GetParam().copiesWhole);
    EXPECT_EQ(copied->holdsDatabase(), GetParam().copiesWhole);
    EXPECT_TRUE(store->copyTo(copy).isError()) << "a copy never replaces a database";
    ASSERT_FALSE(copied->drop().isError());
    EXPECT_FALSE(copied->holdsDatabase());

    ASSERT_FALSE(store->drop().isError());
    ASSERT_FALSE(store->exists(exists).isError());
    EXPECT_FALSE(exists);
    EXPECT_FALSE(store->holdsDatabase());
}

// A database beside another is named after it; renamed, the store names it
// by its new name, and a rename never goes over a database that is there.
TEST_P(DatabaseStoreTest, NamesADatabaseBesideItAndRenamesIt)
{
    const std::unique_ptr<Places> places = GetParam().places();
    const std::unique_ptr<DatabaseStore> store = databaseStoreOf(places->connectionOf(places->nameOf(u"set"_s)));
    ASSERT_FALSE(store->create().isError());
    std::unique_ptr<DatabaseStore> copy;
    std::unique_ptr<DatabaseStore> named;
    ASSERT_FALSE(store->beside(u"_copy"_s, copy).isError());
    ASSERT_FALSE(store->beside(u"_named"_s, named).isError());
    QString copyName;
    QString namedName;
    ASSERT_FALSE(copy->name(copyName).isError());
    ASSERT_FALSE(named->name(namedName).isError());
    // Named as the test's places name them, which take them away after it.
    EXPECT_EQ(copyName, places->nameOf(u"set_copy"_s));
    EXPECT_EQ(namedName, places->nameOf(u"set_named"_s));

    ASSERT_FALSE(copy->create().isError());
    ASSERT_FALSE(named->create().isError());
    EXPECT_TRUE(copy->renameTo(namedName).isError()) << "never over a database that is there";
    ASSERT_FALSE(named->drop().isError());
    ASSERT_FALSE(copy->renameTo(namedName).isError());
    QString renamed;
    ASSERT_FALSE(copy->name(renamed).isError());
    EXPECT_EQ(renamed, namedName);
    EXPECT_TRUE(copy->holdsDatabase());
    EXPECT_TRUE(databaseStoreOf(copy->connectionString())->holdsDatabase());
    bool there = true;
    ASSERT_FALSE(databaseStoreOf(places->connectionOf(copyName))->exists(there).isError());
    EXPECT_FALSE(there);
    EXPECT_FALSE(copy->drop().isError());
    EXPECT_FALSE(store->drop().isError());
}

INSTANTIATE_TEST_SUITE_P(BothEngines, DatabaseStoreTest,
                         ::testing::Values(EngineCase{"File", [] { return std::make_unique<FilePlaces>(); }, true},
                                           EngineCase{"Server", [] { return std::make_unique<ServerPlaces>(); },
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A connection string names its provider; a configured place names a file by
// its path and a server database by libpq's own string.
TEST(DatabaseStore, TellsWhetherThePlaceCarriesAPassword)
{
    const struct {
        QString place;
        bool configured;
        bool carries;
    } cases[] = {
        {u"Data Source=/srv/books/wuye.ZQ"_s, false, false},
        {u"Data Source=/srv/books/password=x.ZQ"_s, false, false},
        {u"Provider=PostgreSQL;Data Source='host=db dbname=wuye'"_s, false, false},
        {u"Provider=PostgreSQL;Data Source='host=db dbname=wuye password=secret'"_s, false, true},
        {u"Provider=PostgreSQL;Data Source='postgresql://clerk:secret@db/wuye'"_s, false, true},
        {u"/srv/books/wuye.ZQ"_s, true, false},
        {u"host=db dbname=wuye"_s, true, false},
        {u"host=db dbname=wuye password=secret"_s, true, true},
        {u"postgresql://clerk:secret@db/wuye"_s, true, true},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<DatabaseStore> store = c.configured ? databaseStoreAt(c.place) : databaseStoreOf(c.place);
        EXPECT_EQ(store->carriesPassword(), c.carries) << c.place.toStdString();
    }
}

TEST(JetStore, AnswersWhatItIsAndRefusesEveryWriteLeavingTheFileAsItWas)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"older.ZQ"_s);
    wy::test::jet::writeFile(
        path.toStdString(),
        {{"MMAisSet", {{"FCurrYear", wy::test::jet::Type::Long}}, {{wy::test::jet::Value::whole(2026)}}, {}}});
    const QByteArray before = storedBytes(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    ConnectionString string;
    string.dataSource = path;
    const std::unique_ptr<DatabaseStore> store = databaseStoreOf(string.toString());

    EXPECT_FALSE(store->writable());
    EXPECT_TRUE(store->holdsDatabase());
    EXPECT_FALSE(store->checkIntegrity().isError());
    bool exists = false;
    ASSERT_FALSE(store->exists(exists).isError());
    EXPECT_TRUE(exists);
    const QString copy = dir.filePath(u"copy.ZQ"_s);
    const struct {
        const char* write;
        std::function<DbError()> run;
    } writes[] = {
        {"create", [&] { return store->create(); }},
        {"drop", [&] { return store->drop(); }},
        {"copyTo", [&] { return store->copyTo(copy); }},
        {"renameTo", [&] { return store->renameTo(copy); }},
        {"beginReplacement",
         [&] {
             bool claimed = true;
             std::unique_ptr<DatabaseReplacement> replacement;
             const DbError refused =
                 store->beginReplacement({u"_w_"_s, u"_k_"_s, QDateTime::currentDateTime()}, claimed, replacement);
             EXPECT_FALSE(claimed || replacement);
             return refused;
         }},
    };
    for (const auto& w : writes) {
        const DbError error = w.run();
        EXPECT_TRUE(error.isError()) << w.write;
        EXPECT_TRUE(error.description.contains(u"只能读取"_s)) << w.write << ": " << error.description.toStdString();
    }
    store->removeAbandonedCopies();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(storedBytes(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

} // namespace
} // namespace wy::db
