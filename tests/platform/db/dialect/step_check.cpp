#include "step_check.h"
#include "platform/db/fixture_f.h"

namespace wy::db::test {

namespace {

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? ", " : "") + parts[i];
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

void checkStep(DialectDb& db, const Step& step)
{
    SCOPED_TRACE(step.sql);
    const bool direct = startsWith(step.sql, "sqlite:");
    const Outcome outcome = direct ? db.runSqlite(step.sql.substr(7)) : db.run(step.sql);
    const std::string& expected = step.expected;
    if (expected.empty())
        return;
    if (startsWith(expected, "error: ")) {
        ASSERT_TRUE(outcome.error.isError()) << "no error; rows: " << outcome.rows << "\n" << outcome.translated;
        const std::string rest = expected.substr(7);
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
        EXPECT_EQ(expected, outcome.rows) << outcome.translated;
    }
}

void checkRowOnFixtureF(const StepRow& row)
{
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    for (const Step& step : row.steps) {
        checkStep(db, step);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

void PrintTo(const StepRow& row, std::ostream* out)
{
    *out << row.id;
}

std::string rowName(const ::testing::TestParamInfo<StepRow>& info)
{
    return info.param.id;
}

} // namespace wy::db::test
