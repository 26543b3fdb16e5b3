#include "platform/db/query_only.h"

#include "db_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wy::db {
namespace {

using text::Value;

// Statements made of stored definitions and typed values run only when they
// are one SELECT that writes nothing; the values cannot change the statement.
TEST(QueryOnly, RunsOneReadingSelectWithItsValuesAndRefusesTheRest)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Q.ZQ"));
    ASSERT_OK(Connection::createFile(file));
    {
        Connection native(nativeSqlite());
        ASSERT_OK(native.openFile(file));
        for (const char* sql :
             {"CREATE TABLE 行 (n LONG, 名称 TEXT(10) COLLATE NOCASE)", "INSERT INTO 行 VALUES (1, 'a')",
              "INSERT INTO 行 VALUES (2, 'b''s')", "INSERT INTO 行 VALUES (3, 'c')", "INSERT INTO 行 VALUES (5, 'e')"})
            ASSERT_OK(native.execute(QString::fromUtf8(sql)));
    }
    Connection conn;
    ASSERT_OK(conn.openFile(file));

    Recordset rs;
    ASSERT_OK(openQuery(rs, QStringLiteral("SELECT n FROM 行 WHERE n > ? AND 名称 <> ? AND 名称 <> '?' ORDER BY n"),
                        {Value(1), Value("c")}, conn));
    QStringList seen;
    for (; !rs.eof(); rs.moveNext())
        seen << rs.value(0).toText();
    EXPECT_EQ(seen.join(u','), "2,5");
    ASSERT_OK(openQuery(rs, QStringLiteral("SELECT n FROM 行 WHERE 名称 = ?"), {Value("b's")}, conn));
    EXPECT_EQ(rs.recordCount(), 1);
    ASSERT_OK(openQuery(rs, QStringLiteral("SELECT n FROM 行 WHERE 名称 = ?"), {Value("x' OR 'a'='a")}, conn));
    EXPECT_EQ(rs.recordCount(), 0) << "a value stays one value";

    struct Refused {
        const char* sql;
        std::vector<Value> values;
    };
    for (const Refused& refused : std::vector<Refused>{
             {"DELETE FROM 行", {}},
             {"INSERT INTO 行 (n) SELECT n FROM 行", {}},
             {"SELECT n FROM 行; DELETE FROM 行", {}},
             {"CREATE VIEW v AS SELECT n FROM 行", {}},
             {"UPDATE 行 SET n = ?", {Value(1)}},
             {"SELECT n FROM 行 WHERE n = ?", {}},
         }) {
        Recordset other;
        EXPECT_TRUE(openQuery(other, QString::fromUtf8(refused.sql), refused.values, conn).isError()) << refused.sql;
        EXPECT_FALSE(other.isOpen()) << refused.sql;
    }
    ASSERT_OK(openQuery(rs, QStringLiteral("SELECT COUNT(*) FROM 行"), {}, conn));
    EXPECT_EQ(rs.value(0).toText(), "4") << "nothing was written";
}

TEST(QueryOnly, WritesEachValueAsALiteralOfItsKind)
{
    EXPECT_EQ(withLiterals(QStringLiteral("a=? b=? c=? d=? e='?' [f?]=? g=?"),
                           {Value("it's"), Value(2.5), Value(true), Value::null(), Value(7)}),
              "a='it''s' b=2.5 c=-1 d=NULL e='?' [f?]=7 g=?");
}

} // namespace
} // namespace wy::db
