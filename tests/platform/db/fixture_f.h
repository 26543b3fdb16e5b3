#pragma once
// Fixture F, the account set the acceptance tables of the dialect and of the
// recordsets run on: the template's tables, the fee items 01 02 03 (F1
// apportioned) as columns, the template's views and the four fee views made
// from the fee-view builder's statements, and a handful of rows.
#include "platform/db/connection.h"
#include "test_database.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace wy::db::test {

// The Access statements that follow the template's tables: fee-item columns,
// views, rows.
std::vector<std::string> fixtureFStatements();

// CreateFeeViews("交费"): 交费 over the given item codes, then 交费_分摊费用.
// DROP VIEW failures are ignored, as the builder ignores them.
std::vector<std::string> rebuildFeeViewStatements(const QStringList& feeCodes);

// Fixture F in the empty server schema the engine is on, as the Access dialect
// makes it. The process's first build translates the statements; the ones
// after run what it sent to the server in one script, without a round trip
// and a commit for each statement. Empty, or the step that failed and why.
std::string buildServerFixtureF(EngineConnection& engine);

// Fixture F in a database of the engine: the template's tables in the
// engine's form, the rest through a connection with the Access dialect.
class FixtureF {
public:
    explicit FixtureF(TestEngine engine = TestEngine::Sqlite);

    // Empty when the fixture was built, else the statement that failed and why.
    const std::string& failure() const { return failure_; }
    TestEngine engine() const { return database_.engine(); }
    TestDatabase& database() { return database_; }
    // A connection as the program opens one (Access SQL).
    Connection& connection() { return connection_; }
    // A pass-through connection on the same database, for the engine's own checks.
    Connection& plain() { return plain_; }
    DbError plainExecute(const Sql& sql) { return plain_.execute(sql); }

private:
    std::string build();

    TestDatabase database_;
    Connection plain_{nativeSqlite()};
    Connection connection_;
    std::string failure_;
};

} // namespace wy::db::test
