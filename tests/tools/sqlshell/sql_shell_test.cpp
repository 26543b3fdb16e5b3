/*
 * Runs scripted input through runSqlShell and compares the printed output as one exact text. Input
 * and output are streams over strings, so no terminal or process takes part. Two tests work on an
 * in-memory SQLite database, the third on a Jet file that it writes first. Statements in one input
 * share the connection, so later lines read what earlier ones left, and their order fixes the
 * expected output.
 */
#include "sql_shell.h"
#include "support/jet_writer.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

using namespace Qt::StringLiterals;

namespace wy::tools {
namespace {

// Wraps the two strings in text streams and hands them to the shell. The shell's count of failed
// lines goes to failures when a caller wants it; the printed text is returned either way.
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
    // The tab in 'b\tc' is a real one by the time the shell reads it, while the expected output
    // has a backslash and a t: a tab inside a value must not look like the tab between two
    // columns.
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
    // CREATE gives 0, the inserts 1 and 1, the update 2, and the blank line prints nothing. The
    // SELECT and the bare name t then print the same two rows.
    EXPECT_EQ(output,
              u"0\n1\n1\n2\n"
              "a\t2\t2024-03-15\t0x0aff\n"
              "b\\tc\t2\tNULL\tNULL\n"
              "a\t2\t2024-03-15\t0x0aff\n"
              "b\\tc\t2\tNULL\tNULL\n"
              "error: object missing: Cannot find the input table or query '无此表'.\n"_s);
    // The error is printed among the results and counted as well; the blank line is no failure.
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
    // The DELETE takes away the row with 1, so the tabbed SELECT prints 2. UPDATE[t x] then
    // reports 1 changed row, and both the bare name and SELECT*FROM print 99.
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

// A Jet file opens read-only and each of its tables reads whole, its values
// printed as the other engines' are: money and dates exactly, an empty text
// apart from Null, bytes in hex; anything else is refused.
TEST(SqlShell, ReadsEveryTableOfAJetFile)
{
    using test::jet::Type;
    using test::jet::Value;
    // Declared before the connection, so it is destroyed after it: the folder is removed once the
    // connection is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"old.ZQ"_s);
    // Currency counts ten-thousandths in 64 bits, so the largest value prints as
    // 922337203685477.5807. A double on the way would lose its last digits.
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    test::jet::writeFile(
        path.toStdString(),
        {{"交费",
          {{"户号", Type::Text, 20},
           {"金额", Type::Currency},
           {"日期", Type::DateTime},
           {"已交", Type::YesNo},
           {"图", Type::OleObject}},
          {{Value::text("A-101"), Value::currency(most), Value::date(test::jet::serialOf(1899, 12, 29, 6)),
            Value::whole(1), Value::binary("\x0a\xff")},
           {Value::text(""), Value::currency(-most), Value::date(test::jet::serialOf(2026, 1, 2, 3, 4, 5)),
            Value::whole(0), Value::null()},
           {Value::null(), Value::currency(1), Value::null(), Value::whole(0), Value::null()}},
          {}},
         {"空表", {{"n", Type::Long}}, {}, {}}});
    db::Connection connection;
    ASSERT_FALSE(connection.openFile(path).isError());
    int failures = 0;
    // The empty table adds no line to the output, and the DELETE is the one failure.
    const QString output = run(connection, u"SELECT * FROM [交费]\n空表\nDELETE FROM [交费]\n"_s, &failures);
    // The second row begins with a tab because its text is empty, where the third begins with
    // NULL. Its currency of 1 is one ten-thousandth, 0.0001.
    EXPECT_EQ(output,
              u"A-101\t922337203685477.5807\t1899-12-29 06:00:00\tTrue\t0x0aff\n"
              "\t-922337203685477.5807\t2026-01-02 03:04:05\tFalse\tNULL\n"
              "NULL\t0.0001\tNULL\tFalse\tNULL\n"
              "error: syntax: A Jet file is read a whole table at a time: SELECT * FROM [table].\n"_s);
    EXPECT_EQ(failures, 1);
}

} // namespace
} // namespace wy::tools
