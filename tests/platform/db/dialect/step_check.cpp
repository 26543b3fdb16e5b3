/*
 * Runs the steps of a table-driven row and compares each outcome with its expected text.
 * checkRowOnFixtureF() builds a new database for the row and hands its steps in order to
 * checkStep(), which reads the prefix of the statement to choose how to run it and the prefix of
 * the expectation to choose what to compare. Later steps see what earlier ones wrote, so their
 * order matters.
 */
#include "step_check.h"
#include "platform/db/fixture_f.h"
#include <string_view>

namespace wy::db::test {

namespace {

// Uses the separator the expected lists are written with, so names and type codes compare as one
// text.
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? ", " : "") + parts[i];
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start.
    return text.rfind(prefix, 0) == 0;
}

} // namespace

void checkStep(DialectDb& db, const Step& step)
{
    SCOPED_TRACE(step.sql);
    // A step with an engine's prefix runs on that engine alone, and natively; on the other it is
    // passed over.
    const std::string only = db.kind() == TestEngine::Sqlite ? "sqlite:" : "server:";
    if (startsWith(step.sql, "sqlite:") || startsWith(step.sql, "server:")) {
        if (!startsWith(step.sql, only))
            return;
    }
    // All three prefixes are 7 characters long; one of another length would need its own cut.
    const std::size_t prefix = startsWith(step.sql, "native:") || startsWith(step.sql, only) ? 7 : 0;
    const Outcome outcome = prefix ? db.runNative(step.sql.substr(prefix)) : db.run(step.sql);
    const std::string& expected = step.expected;
    // Checked after the run, since the statement's effect may still count for later steps.
    if (expected.empty())
        return;
    if (startsWith(expected, "error: ")) {
        ASSERT_TRUE(outcome.error.isError()) << "no error; rows: " << outcome.rows << "\n" << outcome.translated;
        const std::string rest = expected.substr(7);
        // "error: other: 年度" gives the category "other" and the part "年度"; "error: type" has no
        // second colon, so the category alone is compared.
        const std::size_t colon = rest.find(": ");
        const std::string description = outcome.error.jetText.toStdString();
        EXPECT_EQ(rest.substr(0, colon), categoryText(outcome.error.category)) << description;
        if (colon != std::string::npos) {
            EXPECT_NE(description.find(rest.substr(colon + 2)), std::string::npos) << description;
        }
        return;
    }
    ASSERT_FALSE(outcome.error.isError())
        << categoryText(outcome.error.category) << ": " << outcome.error.description.toStdString() << "\n"
        << outcome.translated;
    if (expected == "ok")
        return;
    if (startsWith(expected, "count: ")) {
        EXPECT_EQ(expected.substr(7), std::to_string(outcome.rowCount));
    } else if (startsWith(expected, "names: ")) {
        EXPECT_EQ(expected.substr(7), joined(outcome.names));
    } else if (startsWith(expected, "types: ")) {
        std::vector<std::string> codes;
        for (const ColumnType& type : outcome.types)
            codes.push_back(std::to_string(int(type.type)));
        EXPECT_EQ(expected.substr(7), joined(codes));
    } else if (startsWith(expected, "changes: ")) {
        EXPECT_EQ(expected.substr(9), std::to_string(outcome.changes));
    } else {
        // Anything without a known prefix is taken as rows, so a mistyped prefix shows up as a
        // mismatch of rows.
        EXPECT_EQ(expected, outcome.rows) << outcome.translated;
    }
}

void checkRowOnFixtureF(const EngineRow& row)
{
    checkRowOnFixtureF(std::get<1>(row), std::get<0>(row));
}

// Rows whose statements do not give Jet's results on PostgreSQL, and why.
const NotOnServer DialectRowsNotOnServer = {
    {"TextGroupedWithoutCase",
     "GROUP BY keeps texts that differ in letter case apart on the server: grouping by their folded form would "
     "refuse the select lists that show the grouped column itself"},
};

void checkRowOnFixtureF(const StepRow& row, TestEngine engine)
{
    // Asked before the database is made, so a skipped row costs no fixture.
    if (const char* reason = notHolding(engine, DialectRowsNotOnServer, row.id))
        GTEST_SKIP() << reason;
    DialectDb db(engine);
    ASSERT_EQ("", buildFixtureF(db));
    for (const Step& step : row.steps) {
        checkStep(db, step);
        // An ASSERT in checkStep() returns from that function only, so the loop has to stop here
        // itself; after a failed EXPECT the steps go on.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// GoogleTest finds this by argument-dependent lookup, so it belongs in StepRow's namespace.
void PrintTo(const StepRow& row, std::ostream* out)
{
    *out << row.id;
}

std::string rowName(const ::testing::TestParamInfo<StepRow>& info)
{
    // GoogleTest takes only letters, digits and underscores here, and each name once per suite,
    // which binds the ids.
    return info.param.id;
}

std::string engineRowName(const ::testing::TestParamInfo<EngineRow>& info)
{
    // The suffix keeps the two runs of one row apart.
    return std::string(std::get<1>(info.param).id)
        + (std::get<0>(info.param) == TestEngine::Postgres ? "_OnServer" : "");
}

} // namespace wy::db::test
