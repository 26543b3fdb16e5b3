// Constructs outside the Access subset the program writes: each fails with the
// syntax error Jet gives for text it cannot read, and nothing of it reaches
// SQLite, which would run some of them with its own meaning.
#include "dialect_db.h"
#include "platform/db/fixture_f.h"
#include <gtest/gtest.h>

namespace wy::db::test {
namespace {

struct Refused {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* id;
    const char* sql;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its id; without
// it the two pointers would be printed instead.
void PrintTo(const Refused& value, std::ostream* out)
{
    *out << value.id;
}

// Near variants are separate rows because the words around a construct differ: PERCENT stands
// before *, before a column name, and right before FROM, where it could itself pass for a column.
const Refused refusedCases[] = {
    {"Any", "SELECT 1 FROM MM区域 WHERE 区号 = ANY (SELECT 区号 FROM MM楼座)"},
    {"All", "SELECT 1 FROM MM区域 WHERE 区号 > ALL (SELECT 区号 FROM MM楼座)"},
    {"Union", "SELECT 区号 FROM MM区域 UNION SELECT 区号 FROM MM楼座"},
    {"UnionAll", "SELECT 区号 FROM MM区域 UNION ALL SELECT 区号 FROM MM楼座"},
    {"UnionInSubquery", "SELECT 1 FROM MM区域 WHERE 区号 IN (SELECT 区号 FROM MM楼座 UNION SELECT 区号 FROM MM用户)"},
    {"Distinct", "SELECT DISTINCT 区号 FROM MM楼座"},
    {"DistinctRow", "SELECT DISTINCTROW 区号 FROM MM楼座"},
    {"SelectInto", "SELECT * INTO 新区域 FROM MM区域"},
    {"TransformPivot", "TRANSFORM Sum(层数) SELECT 区号 FROM MM楼座 GROUP BY 区号 PIVOT 楼号"},
    {"Parameters", "PARAMETERS [p] Text; SELECT * FROM MM区域 WHERE 区号 = [p]"},
    {"CreateTable", "CREATE TABLE 新表 (a TEXT(10))"},
    {"DropTable", "DROP TABLE MM区域"},
    {"CreateIndex", "CREATE INDEX ix ON MM区域 (名称)"},
    {"CreateUniqueIndex", "CREATE UNIQUE INDEX ix ON MM区域 (名称)"},
    {"TopPercent", "SELECT TOP 50 PERCENT * FROM MM区域"},
    {"TopPercentBeforeAName", "SELECT TOP 50 PERCENT 区号 FROM MM区域"},
    {"TopPercentAlone", "SELECT TOP 50 PERCENT FROM MM区域"},
    {"UpdateWithJoin", "UPDATE MM楼座 INNER JOIN MM区域 ON MM楼座.区号 = MM区域.区号 SET MM楼座.FFlag = 'N'"},
};

class RefusedConstruct : public ::testing::TestWithParam<Refused> {};

// The error category alone would not show how far the statement got, so the translated text must
// be empty too.
TEST_P(RefusedConstruct, IsASyntaxErrorBeforeSqlite)
{
    // Each case fills its own database, so a DROP TABLE wrongly accepted could not upset the next
    // case.
    DialectDb db;
    ASSERT_EQ("", buildFixtureF(db));
    const Outcome outcome = db.run(GetParam().sql);
    EXPECT_EQ("syntax", categoryText(outcome.error.category)) << outcome.error.description.toStdString();
    EXPECT_EQ("", outcome.translated);
}

// Names each instance by id instead of index, for example
// Dialect/RefusedConstruct.IsASyntaxErrorBeforeSqlite/Union.
INSTANTIATE_TEST_SUITE_P(Dialect, RefusedConstruct, ::testing::ValuesIn(refusedCases),
                         [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.id); });

} // namespace
} // namespace wy::db::test
