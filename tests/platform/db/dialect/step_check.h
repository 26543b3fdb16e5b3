#pragma once
// One step of a table-driven dialect test: a statement and what it must give.
// Expected results: "ok"; "" (the outcome does not matter, as for a DROP VIEW
// the fee-view builder ignores); "error: <category>[: part of the text]";
// "count: n" rows; "names: a, b" and "types: 202, 6" (ADO codes) of the
// result columns; "changes: n"; or the rows as text ("a, b; c, d", Null as
// NULL, texts quoted). A statement that starts with "native:" goes straight to
// SQLite, to look at the stored data.
#include "dialect_db.h"
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace wy::db::test {

struct Step {
    std::string sql;
    std::string expected;
};

void checkStep(DialectDb& db, const Step& step);

// A named row of a table-driven test: steps run in order on a fresh fixture F.
struct StepRow {
    const char* id;
    std::vector<Step> steps;
};

// A row of a table on one of the engines: every table runs on both.
using EngineRow = std::tuple<TestEngine, StepRow>;

inline auto onBothEngines(const std::vector<StepRow>& rows)
{
    return ::testing::Combine(::testing::Values(TestEngine::Sqlite, TestEngine::Postgres), ::testing::ValuesIn(rows));
}

// Builds fixture F and checks the row's steps, stopping at the first fatal
// failure.
void checkRowOnFixtureF(const StepRow& row, TestEngine engine = TestEngine::Sqlite);
void checkRowOnFixtureF(const EngineRow& row);

void PrintTo(const StepRow& row, std::ostream* out);
// The row's id as the test's name.
std::string rowName(const ::testing::TestParamInfo<StepRow>& info);
// The row's id, with "_OnServer" on PostgreSQL.
std::string engineRowName(const ::testing::TestParamInfo<EngineRow>& info);

} // namespace wy::db::test
