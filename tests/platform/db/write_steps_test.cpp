// A write of named steps: everything or nothing, the failing step named with
// the caller's separator, row counts checked, and no transaction left open on
// any path.
#include "platform/db/write_steps.h"

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/db_error_texts.h"
#include "platform/db/recordset.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::db {
namespace {

using text::Value;

class WriteStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = QDir(folder.path()).filePath(QStringLiteral("steps.db"));
        ASSERT_OK(Connection::createFile(path));
        ASSERT_OK(conn.openFile(path));
        ASSERT_OK(conn.execute(QStringLiteral("CREATE TABLE 户 (号 TEXT PRIMARY KEY, 名 TEXT)")));
        ASSERT_OK(conn.execute(QStringLiteral("INSERT INTO 户 VALUES ('1', '甲')")));
    }

    QString rows()
    {
        Recordset rs;
        EXPECT_OK(rs.open(QStringLiteral("SELECT 号 || '=' || 名 FROM 户 ORDER BY 号"), conn));
        QStringList lines;
        for (; !rs.eof(); rs.moveNext())
            lines << rs.value(0).toText();
        return lines.join(u',');
    }

    QTemporaryDir folder;
    QString path;
    Connection conn{nativeSqlite()};
};

TEST_F(WriteStepsTest, CommitsAllStepsWithBoundValues)
{
    WriteSteps steps(conn, QStringLiteral("begin"));
    EXPECT_TRUE(steps.run(QStringLiteral("add"), QStringLiteral("INSERT INTO 户 VALUES (?, ?)"),
                          {Value("2"), Value("O'Neil")}, 1));
    EXPECT_TRUE(steps.run(QStringLiteral("rename"), QStringLiteral("UPDATE 户 SET 名 = ? WHERE 号 = ?"),
                          {Value("乙"), Value("1")}, 1));
    EXPECT_TRUE(steps.perform(QStringLiteral("work"), [] { return QString(); }));
    EXPECT_EQ(steps.finish(QStringLiteral("commit")), QString());
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows(), QStringLiteral("1=乙,2=O'Neil"));
}

// Each way a step can fail rolls back what came before, names that step and
// skips the steps after it.
TEST_F(WriteStepsTest, FirstFailureNamesItsStepAndRollsEverythingBack)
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
         [](WriteSteps& s) { s.run(QStringLiteral("坏"), QStringLiteral("INSERT INTO 无此表 VALUES (1)")); },
         ErrorCategory::ObjectMissing,
         {}},
        {"key violation",
         [](WriteSteps& s) { s.run(QStringLiteral("坏"), QStringLiteral("INSERT INTO 户 VALUES ('1', '重')")); },
         ErrorCategory::KeyViolation,
         {}},
        {"row gone",
         [](WriteSteps& s) {
             s.run(QStringLiteral("坏"), QStringLiteral("UPDATE 户 SET 名 = '丙' WHERE 号 = ?"), {Value("9")}, 1);
         },
         ErrorCategory::RowChanged, QStringLiteral("坏\n\r") + gone},
        {"work", [](WriteSteps& s) { s.perform(QStringLiteral("坏"), [] { return QStringLiteral("算错了"); }); },
         ErrorCategory::Other, QStringLiteral("坏\n\r算错了")},
        {"own check", [](WriteSteps& s) { s.fail(QStringLiteral("坏"), QStringLiteral("值不对")); },
         ErrorCategory::Other, QStringLiteral("坏\n\r值不对")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSteps steps(conn, QStringLiteral("begin"), QStringLiteral("\n\r"));
        steps.run(QStringLiteral("add"), QStringLiteral("INSERT INTO 户 VALUES ('2', '乙')"));
        c.failingStep(steps);
        bool laterRan = false;
        EXPECT_FALSE(steps.perform(QStringLiteral("later"), [&] {
            laterRan = true;
            return QString();
        }));
        EXPECT_FALSE(laterRan);
        const QString failure = steps.finish(QStringLiteral("commit"));
        EXPECT_EQ(steps.failedStep(), QStringLiteral("坏"));
        EXPECT_EQ(steps.error().category, c.category);
        EXPECT_TRUE(failure.startsWith(QStringLiteral("坏\n\r"))) << failure.toStdString();
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(failure, c.failure);
        }
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(rows(), QStringLiteral("1=甲"));
    }
}

TEST_F(WriteStepsTest, RowChangedIsTheOneErrorOfItsKind)
{
    WriteSteps steps(conn, QStringLiteral("begin"));
    steps.run(QStringLiteral("改"), QStringLiteral("DELETE FROM 户 WHERE 号 = '1'"), {}, 2);
    steps.finish(QStringLiteral("commit"));
    EXPECT_EQ(steps.error().number, -2147217864);
    EXPECT_EQ(steps.error().description, rowChangedError().description);
    EXPECT_EQ(steps.failure(), QStringLiteral("改\r\n") + rowChangedError().description); // the default separator
}

// Work that writes its own full message is reported as it stands.
TEST_F(WriteStepsTest, StepWithoutTextReportsTheDescriptionAlone)
{
    WriteSteps steps(conn, QString());
    steps.perform(QString(), [] { return QStringLiteral("更新帐套设置表失败！\r\n期间已变"); });
    EXPECT_EQ(steps.finish(QString()), QStringLiteral("更新帐套设置表失败！\r\n期间已变"));
}

TEST_F(WriteStepsTest, RunnerLeftWithoutFinishRollsBack)
{
    {
        WriteSteps steps(conn, QStringLiteral("begin"));
        steps.run(QStringLiteral("add"), QStringLiteral("INSERT INTO 户 VALUES ('2', '乙')"));
        ASSERT_TRUE(conn.inTransaction());
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows(), QStringLiteral("1=甲"));
}

// Another workstation holds the write lock: the begin step is named, nothing
// runs, and the other's transaction is left alone.
TEST_F(WriteStepsTest, BeginThatCannotTakeTheLockIsTheFailingStep)
{
    Connection other(nativeSqlite());
    ASSERT_OK(other.openFile(path));
    ASSERT_OK(other.beginTrans());
    conn.setBusyTimeout(50);
    WriteSteps steps(conn, QStringLiteral("开始失败"));
    EXPECT_FALSE(steps.run(QStringLiteral("add"), QStringLiteral("INSERT INTO 户 VALUES ('2', '乙')")));
    EXPECT_TRUE(steps.finish(QStringLiteral("commit")).startsWith(QStringLiteral("开始失败\r\n")));
    EXPECT_TRUE(other.inTransaction());
    ASSERT_OK(other.rollbackTrans());
    EXPECT_EQ(rows(), QStringLiteral("1=甲"));
}

// The guard reads the state inside the transaction: a state another
// connection moved and committed before the write began refuses the write
// with the guard's words under the begin step, and no step runs.
TEST_F(WriteStepsTest, GuardRefusesTheWriteOnceAnotherConnectionMovedTheState)
{
    ASSERT_OK(conn.execute(QStringLiteral("CREATE TABLE 设置 (期 INTEGER)")));
    ASSERT_OK(conn.execute(QStringLiteral("INSERT INTO 设置 VALUES (202612)")));
    const WriteGuard guard{
        QStringLiteral("SELECT 期 FROM 设置 WHERE 期 = ?"), {Value(202612)}, QStringLiteral("期间已变")};
    {
        WriteSteps steps(conn, QStringLiteral("开始"), guard);
        EXPECT_FALSE(steps.refused());
        steps.run(QStringLiteral("add"), QStringLiteral("INSERT INTO 户 VALUES ('2', '乙')"), {}, 1);
        EXPECT_EQ(steps.finish(QStringLiteral("commit")), QString());
    }
    Connection other(nativeSqlite());
    ASSERT_OK(other.openFile(path));
    ASSERT_OK(other.execute(QStringLiteral("UPDATE 设置 SET 期 = 202701")));

    WriteSteps steps(conn, QStringLiteral("开始"), guard, QStringLiteral("\n\r"));
    bool ran = false;
    EXPECT_FALSE(steps.perform(QStringLiteral("add"), [&] {
        ran = true;
        return QString();
    }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(steps.refused());
    EXPECT_EQ(steps.error().category, ErrorCategory::RowChanged);
    EXPECT_EQ(steps.finish(QStringLiteral("commit")), QStringLiteral("开始\n\r期间已变"));
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows(), QStringLiteral("1=甲,2=乙"));
}

// Work returning the database's error keeps its category for the caller.
TEST_F(WriteStepsTest, WorkReturningADatabaseErrorKeepsItsCategory)
{
    WriteSteps steps(conn, QStringLiteral("begin"));
    steps.perform(QStringLiteral("锁"), [] { return DbError::make(ErrorCategory::Locked, QStringLiteral("locked")); });
    steps.finish(QStringLiteral("commit"));
    EXPECT_EQ(steps.error().category, ErrorCategory::Locked);
    EXPECT_FALSE(steps.refused());
}

} // namespace
} // namespace wy::db
