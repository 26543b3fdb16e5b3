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

#include <QString>
#include <gtest/gtest.h>

#include <memory>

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
        database_ = std::make_unique<PgTestDatabase>();
        ASSERT_FALSE(database_->connectionString().isEmpty());
        const accountsets::SetCopyResult copied = accountsets::copyAccountSet(
            accountsets::SetPlace::file(file), accountsets::SetPlace::server(database_->connectionString()));
        ASSERT_TRUE(copied.copied()) << copied.failure.english.toStdString();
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
        db::Connection plain(db::nativeSqlite());
        db::DbError error = open(plain);
        const QStringList statements =
            server_.isEmpty() ? sqliteStatements : db::serverTableStatements(sqliteStatements);
        for (auto statement = statements.begin(); !error.isError() && statement != statements.end(); ++statement)
            error = plain.execute(*statement);
        return error;
    }

private:
    db::test::TestEngine engine_;
    QString file_;
    QString server_;
    std::unique_ptr<PgTestDatabase> database_;
};

inline const db::test::TestEngine BothEngines[] = {db::test::TestEngine::Sqlite, db::test::TestEngine::Postgres};

// The cases of a fixture that run on either engine, a suite of their own
// whose fixture is made with the case's engine; instantiated with
// ::testing::ValuesIn(BothEngines).
template <typename Fixture>
class OnEngines : public Fixture, public ::testing::WithParamInterface<db::test::TestEngine> {
protected:
    OnEngines() : Fixture(GetParam()) {}
};

// Names a suite's cases by engine: …/Sqlite, …/Postgres.
inline std::string engineCaseName(const ::testing::TestParamInfo<db::test::TestEngine>& info)
{
    return db::test::engineName(info.param);
}

} // namespace wy::test
