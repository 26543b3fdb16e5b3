/*
 * Checks how a script text is cut into single statements, first on small hand-written scripts and
 * then on the scripts built into the program. The small cases give a script and the exact list
 * expected from splitSqlScript. The built-in ones go through schemaStatements and are checked only
 * for giving statements and for not starting with a comment.
 */
#include "schema/schema_scripts.h"
#include "schema/sql_script.h"

#include <gtest/gtest.h>

namespace wy::schema {

using namespace Qt::StringLiterals;
namespace {

struct SplitCase {
    // It becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* script;
    // Statements are expected without their closing semicolon and without blanks around them, but
    // with the line breaks and comments inside them kept.
    QStringList expected;
};

// No state is needed: the parameter holds both input and result.
class SplitSqlScript : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitSqlScript, GivesTheStatements)
{
    EXPECT_EQ(splitSqlScript(QString::fromUtf8(GetParam().script)), GetParam().expected);
}

// A semicolon ends a statement except inside quoted text, a trigger's BEGIN to END, or a $$ body.
// Thus 'it''s; ok' stays whole, since the doubled quote does not close the text, and the x after
// it counts as a statement though nothing ends it. Lines beginning with dashes between statements
// are dropped, while 7--2 keeps its dashes. Blank pieces give no statement.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSqlScript,
    testing::Values(
        SplitCase{"two", "CREATE TABLE a (x);\nCREATE TABLE b (y);\n", {"CREATE TABLE a (x)", "CREATE TABLE b (y)"}},
        SplitCase{"semicolonInText", "INSERT INTO t VALUES ('a;b');", {"INSERT INTO t VALUES ('a;b')"}},
        SplitCase{"doubledQuote", "INSERT INTO t VALUES ('it''s; ok');x", {"INSERT INTO t VALUES ('it''s; ok')", "x"}},
        SplitCase{"commentLines", "-- heading; with a semicolon\n  -- indented\nSELECT 1;", {"SELECT 1"}},
        SplitCase{"dashesInsideText",
                  "INSERT INTO t VALUES ('line\n-- not a comment');",
                  {"INSERT INTO t VALUES ('line\n-- not a comment')"}},
        SplitCase{"minusMinusMidLine", "SELECT 7--2;", {"SELECT 7--2"}},
        SplitCase{"statementOverLines",
                  "CREATE TABLE a (\n  x LONG, -- not at line start\n  y LONG\n);",
                  {"CREATE TABLE a (\n  x LONG, -- not at line start\n  y LONG\n)"}},
        SplitCase{"triggerBody",
                  "CREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW\nBEGIN\n  UPDATE b SET n = n + 1;\n  "
                  "UPDATE a SET s = ';' WHERE rowid = NEW.rowid;\nEND;\nSELECT 1;",
                  {"CREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW\nBEGIN\n  UPDATE b SET n = n + 1;\n  "
                   "UPDATE a SET s = ';' WHERE rowid = NEW.rowid;\nEND",
                   "SELECT 1"}},
        SplitCase{"dollarQuotedBody",
                  "CREATE FUNCTION f() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n-- it's; a comment\n"
                  "  RETURN NEW;\nEND $$;\nSELECT '$$';",
                  {"CREATE FUNCTION f() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n-- it's; a comment\n"
                   "  RETURN NEW;\nEND $$",
                   "SELECT '$$'"}},
        SplitCase{"triggerCallingAFunction",
                  "CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW EXECUTE FUNCTION f();\nSELECT 1;",
                  {"CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW EXECUTE FUNCTION f()", "SELECT 1"}},
        SplitCase{"blankAndEmpty", " ;\n;\n\n", {}}, SplitCase{"commentAtEnd", "SELECT 1;\n-- last", {"SELECT 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemaStatements, EveryFileIsBuiltInAndSplits)
{
    // A script added to the enumeration has to be added to this list as well to be checked.
    for (SchemaScript script : {SchemaScript::TemplateTables, SchemaScript::TemplateViews, SchemaScript::TemplateRows,
                                SchemaScript::PosConfigTables, SchemaScript::PosConfigRows, SchemaScript::DemoBaseData,
                                SchemaScript::DemoFeeItems, SchemaScript::DemoReadings, SchemaScript::ServerTriggers}) {
        const QStringList statements = schemaStatements(script);
        // The fatal form stops at an empty script, and the number printed is its place in the
        // enumeration.
        ASSERT_FALSE(statements.isEmpty()) << int(script);
        for (const QString& statement : statements)
            EXPECT_FALSE(statement.startsWith(u"--"_s)) << statement.toStdString();
    }
}

} // namespace
} // namespace wy::schema
