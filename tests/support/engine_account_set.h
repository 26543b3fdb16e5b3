#pragma once
// An account set a test made as a file, worked on where the test's engine
// keeps it: the file itself, or a copy of it (accountsets/set_copy.h) in a
// database of its own on the test server, which the workstations reach over
// TCP as from other machines.
#include "accountsets/set_copy.h"
#include "platform/db/connection.h"
#include "platform/db/server_tables.h"
#include "platform/db/test_database.h"
#include "support/pg_test_database.h"
#include "support/written_test_plant.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace wy::test {

class EngineAccountSet {
public:
    explicit EngineAccountSet(db::test::TestEngine engine) : engine_(engine) {}

    // Puts the file's set in its place: a step that fails fails the test.
    void place(const QString& file)
    {
        file_ = file;
        if (engine_ == db::test::TestEngine::Sqlite)
            return;
        const QString copied = serverCopyOf(file);
        ASSERT_FALSE(copied.isEmpty());
        database_ = std::make_unique<PgTestDatabase>(copied);
        ASSERT_FALSE(database_->connectionString().isEmpty());
        server_ = overTcp(database_->connectionString());
        ASSERT_FALSE(server_.isEmpty());
    }
    // The server database's connection string over TCP; empty for the file.
    const QString& server() const { return server_; }
    // The server database's name; empty for the file.
    QString databaseName() const { return database_ ? database_->name() : QString(); }
    db::DbError open(db::Connection& connection) const
    {
        return server_.isEmpty() ? connection.openFile(file_) : connection.openServer(server_);
    }
    // Runs statements of the template's form (CREATE TABLE, INSERT … VALUES)
    // in the engine's own form, as an operator's own tables are made there.
    db::DbError runTemplateForm(const QStringList& sqliteStatements) const
    {
        return runNative(server_.isEmpty() ? sqliteStatements : db::serverTableStatements(sqliteStatements));
    }

    // Makes the engine refuse every update (of column, when given) of a row
    // of table whose new values meet condition (quoted names, NEW. the row),
    // as a rule of the database's own would.
    db::DbError refuseUpdates(const QString& table, const QString& column, const QString& condition) const
    {
        using namespace Qt::StringLiterals;
        const QString of = column.isEmpty() ? QString() : u" OF \""_s + column + u'"';
        return runNative(
            server_.isEmpty()
                ? QStringList{u"CREATE TRIGGER refuse BEFORE UPDATE"_s + of + u" ON \""_s + table + u"\" WHEN "_s
                              + condition + u" BEGIN SELECT RAISE(ABORT, 'refused'); END"_s}
                : QStringList{u"CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql "
                              "AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"_s,
                              u"CREATE TRIGGER refuse BEFORE UPDATE"_s + of + u" ON \""_s + table
                                  + u"\" FOR EACH ROW WHEN ("_s + condition + u") EXECUTE FUNCTION refuse()"_s});
    }

private:
    // The name of a database holding the set of a file like this one (the
    // same bytes), copied there as the program copies a set the first time
    // in the process; the server copies that database for each test, many
    // times faster. Empty, the test failed, when it cannot be made.
    static QString serverCopyOf(const QString& file)
    {
        using namespace Qt::StringLiterals;
        static std::map<QByteArray, std::unique_ptr<ServerDatabase>> copies;
        QFile read(file);
        if (!read.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << file.toStdString() << ": " << read.errorString().toStdString();
            return {};
        }
        std::unique_ptr<ServerDatabase>& copy =
            copies[QCryptographicHash::hash(read.readAll(), QCryptographicHash::Sha256)];
        if (!copy) {
            auto made = std::make_unique<ServerDatabase>(pgTestServer(), u"wy_set"_s);
            if (!made->failure().isEmpty()) {
                ADD_FAILURE() << made->failure().toStdString();
                return {};
            }
            const accountsets::SetCopyResult copied = accountsets::copyAccountSet(
                accountsets::SetPlace::file(file), accountsets::SetPlace::server(made->connectionString()));
            if (!copied.copied()) {
                ADD_FAILURE() << copied.failure.english.toStdString();
                return {};
            }
            copy = std::move(made);
        }
        return copy->name();
    }

    db::DbError runNative(const QStringList& statements) const
    {
        db::Connection plain(db::nativeSqlite());
        db::DbError error = open(plain);
        for (auto statement = statements.begin(); !error.isError() && statement != statements.end(); ++statement)
            error = plain.execute(db::Sql::asWritten(*statement, db::Sql::Written::TestPlant{}));
        return error;
    }

    db::test::TestEngine engine_;
    QString file_;
    QString server_;
    std::unique_ptr<PgTestDatabase> database_;
};

// A fixture whose constructor takes the engine, run on each engine of the
// suite's instantiation (::testing::ValuesIn(BothEngines)).
template <class Fixture>
class OnEngines : public Fixture, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    OnEngines() : Fixture(::testing::WithParamInterface<db::test::TestEngine>::GetParam()) {}
};

// The same over the cases of a table too: a case is a tuple of the engine
// and a Case (a struct with a name), named by engineAndCaseName<Case>.
template <class Fixture, class Case>
class OnEnginesWith : public Fixture, public ::testing::WithParamInterface<std::tuple<db::test::TestEngine, Case>> {
protected:
    using Param = ::testing::WithParamInterface<std::tuple<db::test::TestEngine, Case>>;
    OnEnginesWith() : Fixture(std::get<0>(Param::GetParam())) {}
    static const Case& testCase() { return std::get<1>(Param::GetParam()); }
};

template <class Case>
std::string engineAndCaseName(const ::testing::TestParamInfo<std::tuple<db::test::TestEngine, Case>>& info)
{
    return std::string(std::get<1>(info.param).name) + '_' + db::test::engineName(std::get<0>(info.param));
}

inline const db::test::TestEngine BothEngines[] = {db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres};

// Names a suite's cases by engine: …/Sqlite, …/Postgres.
inline std::string engineCaseName(const ::testing::TestParamInfo<db::test::TestEngine>& info)
{
    return db::test::engineName(info.param);
}

// Amounts near the top of the money a set keeps on the engine (a file under
// 100,000,000,000 either way, a server the Currency range), as a test's
// statements write them: half of it, so that two of them overflow, and just
// under it, so that any more overflows.
struct MoneyNearTop {
    QString half;
    QString underTop;
};

inline MoneyNearTop moneyNearTop(db::test::TestEngine engine)
{
    using namespace Qt::StringLiterals;
    return engine == db::test::TestEngine::Postgres ? MoneyNearTop{u"500000000000000"_s, u"922337203685000"_s}
                                                    : MoneyNearTop{u"50000000000"_s, u"99999999000"_s};
}

} // namespace wy::test
