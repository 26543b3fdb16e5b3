#include "sql_shell.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::tools {
namespace {

QString run(db::Connection& connection, const QString& input, int* failures = nullptr)
{
    QString inText = input;
    QString outText;
    QTextStream in(&inText);
    QTextStream out(&outText);
    const int failed = runSqlShell(connection, in, out);
    if (failures)
        *failures = failed;
    return outText;
}

TEST(SqlShell, PrintsRowsCountsAndErrorsLineByLine)
{
    db::Connection connection(db::nativeSqlite());
    ASSERT_FALSE(connection.openInMemory().isError());
    int failures = 0;
    const QString output = run(connection,
                               u"CREATE TABLE t (k TEXT(4), n LONG, d DATETIME, b LONGBINARY)\n"
                               "INSERT INTO t VALUES ('a', 1, '2024-03-15', x'0aff')\n"
                               "\n"
                               "INSERT INTO t VALUES ('b\tc', NULL, NULL, NULL)\n"
                               "UPDATE t SET n = 2\n"
                               "SELECT * FROM t ORDER BY k\n"
                               "t\n"
                               "SELECT * FROM 无此表\n"_s,
                               &failures);
    EXPECT_EQ(output,
              u"0\n1\n1\n2\n"
              "a\t2\t2024-03-15\t0x0aff\n"
              "b\\tc\t2\tNULL\tNULL\n"
              "a\t2\t2024-03-15\t0x0aff\n"
              "b\\tc\t2\tNULL\tNULL\n"
              "error: object missing: Cannot find the input table or query '无此表'.\n"_s);
    EXPECT_EQ(failures, 1);
}

// Tabs separate words as blanks do, and a statement without blanks is still
// a statement: each runs and reports its count instead of being taken for a
// table name. Only a name alone reads a table.
TEST(SqlShell, OnlyANameAloneIsATable)
{
    db::Connection connection(db::nativeSqlite());
    ASSERT_FALSE(connection.openInMemory().isError());
    int failures = 0;
    const QString output = run(connection,
                               u"CREATE TABLE [t x] (n LONG)\n"
                               "INSERT INTO [t x] VALUES (1)\n"
                               "INSERT INTO [t x] VALUES (2)\n"
                               "DELETE\tFROM\t[t x]\tWHERE n = 1\n"
                               "SELECT\tn FROM [t x]\n"
                               "UPDATE[t x]SET[n]=99\n"
                               "[t x]\n"
                               "SELECT*FROM[t x]\n"_s,
                               &failures);
    EXPECT_EQ(output, u"0\n1\n1\n1\n2\n1\n99\n99\n"_s);
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace wy::tools
