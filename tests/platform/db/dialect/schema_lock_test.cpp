// While another workstation holds the file's write lock past the busy
// timeout, a statement that must read the schema reports the lock, not a
// missing table, and nothing it failed to read is held: once the lock is gone
// the same statement runs.
#include "platform/db/connection.h"
#include "platform/db/fixture_f.h"
#include "platform/db/recordset.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db::test {
namespace {

TEST(SchemaLock, AStatementWhileAnotherHoldsTheLockReportsTheLockAndRunsOnceItIsGone)
{
    FixtureF fixture;
    ASSERT_EQ(fixture.failure(), "");
    Connection& access = fixture.connection();
    access.setBusyTimeout(50);
    const struct {
        const char* statement;
        bool schemaChanged; // the other workstation changed the schema before it took the lock
    } cases[] = {
        {"SELECT 用户编号, 本期金额 FROM 交费 WHERE 期间 = 202405", false},
        {"SELECT Count(*) FROM MM用户", true},
        {"SELECT 取费名称 FROM MM收费项目 ORDER BY 取费代码", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const QString statement = QString::fromUtf8(c.statement);
        if (c.schemaChanged) {
            ASSERT_FALSE(fixture.plainExecute(u"CREATE TABLE IF NOT EXISTS 另表 (x LONG)").isError());
        }
        ASSERT_FALSE(fixture.plainExecute(u"BEGIN EXCLUSIVE").isError());
        Recordset locked;
        const DbError error = locked.open(wy::db::Sql::asWritten(statement, wy::db::Sql::Written::TestPlant{}), access,
                                          CursorType::Keyset);
        EXPECT_EQ(error.category, ErrorCategory::Locked) << error.description.toStdString();
        ASSERT_FALSE(fixture.plainExecute(u"COMMIT").isError());
        Recordset free;
        const DbError again =
            free.open(wy::db::Sql::asWritten(statement, wy::db::Sql::Written::TestPlant{}), access, CursorType::Keyset);
        EXPECT_FALSE(again.isError()) << again.description.toStdString();
        EXPECT_FALSE(free.eof());
        ASSERT_FALSE(fixture.plainExecute(u"DROP TABLE IF EXISTS 另表").isError());
    }
}

} // namespace
} // namespace wy::db::test
