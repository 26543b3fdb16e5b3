// A short fuzz run inside the test suite; the long run is the fuzz_dialect
// program (a hundred thousand statements and more, under the sanitizers).
#include "dialect_db.h"
#include "platform/db/fixture_f.h"
#include "statement_generator.h"
#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

TEST(Fuzz, RandomStatementsFailCleanly)
{
    StatementGenerator generator(20240315);
    for (int round = 0; round < 4; ++round) {
        DialectDb db;
        ASSERT_EQ("", buildFixtureF(db));
        db.limitSteps(5'000'000);
        for (int i = 0; i < 500; ++i) {
            const std::string statement = generator.next();
            const Outcome outcome = db.run(statement);
            if (outcome.error.isError()) {
                EXPECT_FALSE(outcome.error.description.isEmpty()) << statement;
            }
        }
    }
}

} // namespace
} // namespace wy::db::test
