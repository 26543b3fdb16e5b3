// A write of named steps: everything or nothing, the failing step named with
// the caller's separator, row counts checked, and no transaction left open on
// any path. On both engines.
#include "platform/db/write_steps.h"
#include "support/written_test_plant.h"

#include "db_test_support.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/db_error_texts.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;
using text::Value;

const test::NotOnServer WriteStepsNotYet = {};

class WriteStepsTest : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(GetParam(), WriteStepsNotYet))
            GTEST_SKIP() << reason;
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.open(conn));
        ASSERT_OK(conn.execute(u"CREATE TABLE 户 (号 TEXT PRIMARY KEY, 名 TEXT)"));
        ASSERT_OK(conn.execute(u"INSERT INTO 户 VALUES ('1', '甲')"));
    }

    QString rows()
    {
        Recordset rs;
        EXPECT_OK(rs.open(u"SELECT 号 || '=' || 名 FROM 户 ORDER BY 号", conn));
        QStringList lines;
        for (; !rs.eof(); wy::db::nextRow(rs))
            lines << rs.value(0).toText();
        return lines.join(u',');
    }

    test::TestDatabase database{GetParam()};
    Connection conn{nativeSqlite()};
};

TEST_P(WriteStepsTest, CommitsAllStepsWithBoundValues)
{
    WriteSteps steps(conn, u"begin"_s);
    EXPECT_TRUE(steps.run(u"add"_s, u"INSERT INTO 户 VALUES (?, ?)", {Value("2"), Value("O'Neil")}, 1));
    EXPECT_TRUE(steps.run(u"rename"_s, u"UPDATE 户 SET 名 = ? WHERE 号 = ?", {Value("乙"), Value("1")}, 1));
    EXPECT_TRUE(steps.perform(u"work"_s, [] { return QString(); }));
    EXPECT_EQ(steps.finish(u"commit"_s), QString());
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows(), u"1=乙,2=O'Neil"_s);
}

// Each way a step can fail rolls back what came before, names that step and
// skips the steps after it.
TEST_P(WriteStepsTest, FirstFailureNamesItsStepAndRollsEverythingBack)
{
    struct Case {
        const char* name;
        std::function<void(WriteSteps&)> failingStep;
        ErrorCategory category;
        QString failure; // empty: only the step and separator are checked
    };
    const QString gone = rowChangedError().description;
    const std::vector<Case> cases = {
        {"statement error",
         [](WriteSteps& s) { s.run(u"坏"_s, u"INSERT INTO 无此表 VALUES (1)"); },
         ErrorCategory::ObjectMissing,
         {}},
        {"key violation",
         [](WriteSteps& s) { s.run(u"坏"_s, u"INSERT INTO 户 VALUES ('1', '重')"); },
         ErrorCategory::KeyViolation,
         {}},
        {"row gone", [](WriteSteps& s) { s.run(u"坏"_s, u"UPDATE 户 SET 名 = '丙' WHERE 号 = ?", {Value("9")}, 1); },
         ErrorCategory::RowChanged, u"坏\n\r"_s + gone},
        // The WHERE no longer states one row: the rows the step added meet it too.
        {"more rows than stated",
         [](WriteSteps& s) { s.run(u"坏"_s, u"UPDATE 户 SET 名 = '丙' WHERE 号 >= ?", {Value("1")}, 1); },
         ErrorCategory::RowChanged, u"坏\n\r"_s + gone},
        {"work", [](WriteSteps& s) { s.perform(u"坏"_s, [] { return u"算错了"_s; }); }, ErrorCategory::Other,
         u"坏\n\r算错了"_s},
        {"own check", [](WriteSteps& s) { s.fail(u"坏"_s, u"值不对"_s); }, ErrorCategory::Other, u"坏\n\r值不对"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSteps steps(conn, u"begin"_s, u"\n\r"_s);
        steps.run(u"add"_s, u"INSERT INTO 户 VALUES ('2', '乙')");
        c.failingStep(steps);
        bool laterRan = false;
        EXPECT_FALSE(steps.perform(u"later"_s, [&] {
            laterRan = true;
            return QString();
        }));
        EXPECT_FALSE(laterRan);
        const QString failure = steps.finish(u"commit"_s);
        EXPECT_EQ(steps.error().category, c.category);
        EXPECT_TRUE(failure.startsWith(u"坏\n\r"_s)) << failure.toStdString();
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(failure, c.failure);
        }
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(rows(), u"1=甲"_s);
    }
}

TEST_P(WriteStepsTest, RowChangedIsTheOneErrorOfItsKind)
{
    WriteSteps steps(conn, u"begin"_s);
    steps.run(u"改"_s, u"DELETE FROM 户 WHERE 号 = '1'", {}, 2);
    steps.finish(u"commit"_s);
    EXPECT_EQ(steps.error().number, -2147217864);
    EXPECT_EQ(steps.error().description, rowChangedError().description);
    EXPECT_EQ(steps.failure(), u"改\r\n"_s + rowChangedError().description); // the default separator
}

// Work that writes its own full message is reported as it stands.
TEST_P(WriteStepsTest, StepWithoutTextReportsTheDescriptionAlone)
{
    WriteSteps steps(conn, QString());
    steps.perform(QString(), [] { return u"更新帐套设置表失败！\r\n期间已变"_s; });
    EXPECT_EQ(steps.finish(QString()), u"更新帐套设置表失败！\r\n期间已变"_s);
}

TEST_P(WriteStepsTest, RunnerLeftWithoutFinishRollsBack)
{
    {
        WriteSteps steps(conn, u"begin"_s);
        steps.run(u"add"_s, u"INSERT INTO 户 VALUES ('2', '乙')");
        ASSERT_TRUE(conn.inTransaction());
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows(), u"1=甲"_s);
}

// Another workstation holds the write lock: the begin step is named, nothing
// runs, and the other's transaction is left alone.
TEST_P(WriteStepsTest, BeginThatCannotTakeTheLockIsTheFailingStep)
{
    Connection other(nativeSqlite());
    ASSERT_OK(database.open(other));
    ASSERT_OK(other.beginTrans());
    conn.setBusyTimeout(50);
    WriteSteps steps(conn, u"开始失败"_s);
    EXPECT_FALSE(steps.run(u"add"_s, u"INSERT INTO 户 VALUES ('2', '乙')"));
    EXPECT_TRUE(steps.finish(u"commit"_s).startsWith(u"开始失败\r\n"_s));
    EXPECT_TRUE(other.inTransaction());
    ASSERT_OK(other.rollbackTrans());
    EXPECT_EQ(rows(), u"1=甲"_s);
}

// The guard reads the state inside the transaction: a state another
// connection moved and committed before the write began refuses the write
// with the guard's words under the begin step, and no step runs.
TEST_P(WriteStepsTest, GuardRefusesTheWriteOnceAnotherConnectionMovedTheState)
{
    ASSERT_OK(conn.execute(u"CREATE TABLE 设置 (期 INTEGER)"));
    ASSERT_OK(conn.execute(u"INSERT INTO 设置 VALUES (202612)"));
    const WriteGuard guard{u"SELECT 期 FROM 设置 WHERE 期 = ?", {Value(202612)}, u"期间已变"_s};
    {
        WriteSteps steps(conn, u"开始"_s, guard);
        EXPECT_FALSE(steps.refused());
        steps.run(u"add"_s, u"INSERT INTO 户 VALUES ('2', '乙')", {}, 1);
        EXPECT_EQ(steps.finish(u"commit"_s), QString());
    }
    Connection other(nativeSqlite());
    ASSERT_OK(database.open(other));
    ASSERT_OK(other.execute(u"UPDATE 设置 SET 期 = 202701"));

    WriteSteps steps(conn, u"开始"_s, guard, u"\n\r"_s);
    bool ran = false;
    EXPECT_FALSE(steps.perform(u"add"_s, [&] {
        ran = true;
        return QString();
    }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(steps.refused());
    EXPECT_EQ(steps.error().category, ErrorCategory::RowChanged);
    EXPECT_EQ(steps.finish(u"commit"_s), u"开始\n\r期间已变"_s);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows(), u"1=甲,2=乙"_s);
}

// A value short (its mark would stay NULL) or one over is refused before
// anything runs, by every door a write goes through, in both dialects (the
// Access one numbers the marks it keeps).
TEST_P(WriteStepsTest, ValuesThatDoNotMatchTheMarksAreRefusedByEveryWrite)
{
    Connection access;
    ASSERT_OK(database.open(access));
    struct Case {
        const char* name;
        Connection* connection;
        std::vector<Value> values;
        QString description;
    };
    const std::vector<Case> cases = {
        {"fewer, the engine's own", &conn, {Value("乙")}, u"语句有 2 个参数，却给出了 1 个值。"_s},
        {"more, the engine's own",
         &conn,
         {Value("乙"), Value("1"), Value("丙")},
         u"语句有 2 个参数，却给出了 3 个值。"_s},
        {"fewer, Access", &access, {Value("乙")}, u"语句有 2 个参数，却给出了 1 个值。"_s},
        {"more, Access", &access, {Value("乙"), Value("1"), Value("丙")}, u"语句有 2 个参数，却给出了 3 个值。"_s},
        {"none for one", &access, {}, u"语句有 1 个参数，却给出了 0 个值。"_s},
    };
    using Door = std::function<DbError(Connection&, const QString&, const std::vector<Value>&)>;
    const std::pair<const char*, Door> doors[] = {
        {"steps",
         [](Connection& connection, const QString& sql, const std::vector<Value>& values) {
             WriteSteps steps(connection, u"begin"_s);
             steps.run(u"改名"_s, wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), values);
             EXPECT_EQ(steps.finish(u"commit"_s), u"改名\r\n"_s + steps.error().description);
             return steps.error();
         }},
        {"bound once",
         [](Connection& connection, const QString& sql, const std::vector<Value>& values) {
             return executeBound(connection, Sql::asWritten(sql, Sql::Written::TestPlant{}), values);
         }},
        {"reused",
         [](Connection& connection, const QString& sql, const std::vector<Value>& values) {
             ReusedStatements statements(connection);
             return statements.execute(Sql::asWritten(sql, Sql::Written::TestPlant{}), values);
         }},
        {"prepared",
         [](Connection& connection, const QString& sql, const std::vector<Value>& values) {
             PreparedStatement statement;
             DbError error = connection.prepare(Sql::asWritten(sql, Sql::Written::TestPlant{}), statement);
             if (!error.isError())
                 error = statement.bindAll(values);
             return error.isError() ? error : statement.execute();
         }},
    };
    for (const auto& [door, write] : doors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(door) + ", " + c.name);
            const QString sql = c.values.empty() ? u"UPDATE 户 SET 名 = ?"_s : u"UPDATE 户 SET 名 = ? WHERE 号 = ?"_s;
            const DbError error = write(*c.connection, sql, c.values);
            EXPECT_EQ(error.category, ErrorCategory::Parameter);
            EXPECT_EQ(error.description, c.description);
            EXPECT_EQ(rows(), u"1=甲"_s);
        }
    }
    // A statement run without values has no mark to leave Null either.
    for (Connection* connection : {&conn, &access})
        EXPECT_EQ(connection->execute(u"UPDATE 户 SET 名 = ?").description, u"语句有 1 个参数，却给出了 0 个值。"_s);
    EXPECT_EQ(rows(), u"1=甲"_s);
    WriteSteps steps(access, u"begin"_s);
    EXPECT_TRUE(steps.run(u"改名"_s, u"UPDATE 户 SET 名 = ? WHERE 号 = ?", {Value("乙"), Value("1")}, 1));
    EXPECT_EQ(steps.finish(u"commit"_s), QString());
    EXPECT_EQ(rows(), u"1=乙"_s);
}

// Work returning the database's error keeps its category for the caller.
TEST_P(WriteStepsTest, WorkReturningADatabaseErrorKeepsItsCategory)
{
    WriteSteps steps(conn, u"begin"_s);
    steps.perform(u"锁"_s, [] { return DbError::make(ErrorCategory::Locked, u"locked"_s); });
    steps.finish(u"commit"_s);
    EXPECT_EQ(steps.error().category, ErrorCategory::Locked);
    EXPECT_FALSE(steps.refused());
}

INSTANTIATE_TEST_SUITE_P(Engines, WriteStepsTest, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
