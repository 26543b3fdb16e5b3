// What the program reads of a database's own description, and the version an
// account set is marked with, alike on both engines, whatever the dialect of
// the connection asking.
#include "platform/db/database_catalogue.h"

#include "db_test_support.h"
#include "platform/db/connection.h"
#include "test_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;

// Every test runs once per engine in the list at the end of the file. GoogleTest builds a new
// fixture for each run, so a table or version mark made through one fixture object is not carried
// over in its members to the next.
class DatabaseCatalogue : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // its database and an open connection.
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.open(conn));
    }

    // Starts from -1 so that a read which stores nothing cannot pass for the 0 of an unmarked set.
    // The check is EXPECT_OK because GoogleTest's fatal assertions cannot be used in a function
    // that returns a value.
    int version(Connection& connection)
    {
        int read = -1;
        EXPECT_OK(readSetVersion(connection, read));
        return read;
    }

    // Declared before the connection, so that it is destroyed after it: members go in reverse
    // order.
    test::TestDatabase database{GetParam()};
    Connection conn;
};

TEST_P(DatabaseCatalogue, TablesAndColumnsAreTheDatabasesOwn)
{
    ASSERT_OK(database.createTables({u"CREATE TABLE 户 (号 TEXT(10) COLLATE NOCASE PRIMARY KEY, 名 TEXT(20))"_s,
                                     // no key of its own
                                     u"CREATE TABLE 费 (号 TEXT(10), 金额 CURRENCY REAL, 日期 DATETIME)"_s}));
    ASSERT_OK(conn.execute(u"CREATE VIEW 户名 AS SELECT 名, 号 FROM 户"));
    ASSERT_OK(markSetVersion(conn, 3)); // the version's keeping is no table of the set

    QStringList tables;
    ASSERT_OK(readTableNames(conn, tables));
    // Sorting makes the comparison independent of the order the names come back in. QString
    // compares by code unit, so 户 (U+6237) comes before 费 (U+8D39).
    tables.sort();
    // The view 户名 must be missing here, although its columns can be read by name below.
    EXPECT_EQ(tables, QStringList({u"户"_s, u"费"_s}));

    // Columns are expected in declared order, and for the view in the order of its SELECT, so 名
    // precedes 号 there. A name that does not exist gives an empty list and no error.
    const struct {
        QString object;
        QStringList columns;
    } cases[] = {
        {u"户"_s, {u"号"_s, u"名"_s}},
        {u"费"_s, {u"号"_s, u"金额"_s, u"日期"_s}}, // the server's hidden row key left out
        {u"户名"_s, {u"名"_s, u"号"_s}},
        {u"无此表"_s, {}},
    };
    for (const auto& [object, expected] : cases) {
        // The entry left in the list shows that the call replaces its contents instead of
        // appending, even when it finds no such table.
        QStringList columns{u"left over"_s};
        EXPECT_OK(readTableColumns(conn, object, columns));
        EXPECT_EQ(columns, expected) << object.toStdString();
    }
    // A column another connection adds is read at once.
    Connection other;
    ASSERT_OK(database.open(other));
    ASSERT_OK(other.execute(u"ALTER TABLE 户 ADD COLUMN 备注 TEXT(50)"));
    QStringList columns;
    // This connection has already read the columns of 户 in the loop above, so an answer remembered
    // from then would lack 备注.
    ASSERT_OK(readTableColumns(conn, u"户"_s, columns));
    EXPECT_EQ(columns, QStringList({u"号"_s, u"名"_s, u"备注"_s}));
}

TEST_P(DatabaseCatalogue, ColumnsAreDescribedWithTheirTypesAndNullability)
{
    ASSERT_OK(database.createTables(
        {u"CREATE TABLE 费 (号 TEXT(10) NOT NULL, 金额 CURRENCY REAL, 日期 DATETIME, 次 LONG NOT NULL, 备注 MEMO TEXT)"_s}));
    QList<ColumnDescription> columns;
    ASSERT_OK(readColumnDescriptions(conn, u"费"_s, columns));
    // The last value of each entry is true when the column accepts null: only 号 and 次 are declared
    // NOT NULL. TEXT(10) reports its declared length of 10, while LONG reports 4.
    EXPECT_EQ(columns,
              (QList<ColumnDescription>{{u"号"_s, {AdoType::VarWChar, 10}, false},
                                        {u"金额"_s, {AdoType::Currency, 8}, true},
                                        {u"日期"_s, {AdoType::Date, 8}, true},
                                        {u"次"_s, {AdoType::Integer, 4}, false},
                                        {u"备注"_s, {AdoType::LongVarWChar, 536870910}, true}}));
    // The list still holds the five descriptions from the read above, so finding it empty shows
    // that it was cleared.
    ASSERT_OK(readColumnDescriptions(conn, u"无此表"_s, columns));
    EXPECT_TRUE(columns.isEmpty());
}

TEST_P(DatabaseCatalogue, TheSetVersionIsZeroUntilMarkedAndGoesWithTheWrite)
{
    EXPECT_EQ(version(conn), 0);
    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(markSetVersion(conn, 5));
    // The mark is visible inside its own transaction before the commit, and the rollback below
    // takes it back to 0.
    EXPECT_EQ(version(conn), 5);
    ASSERT_OK(conn.rollbackTrans());
    EXPECT_EQ(version(conn), 0);

    ASSERT_OK(conn.beginTrans());
    ASSERT_OK(markSetVersion(conn, 5));
    ASSERT_OK(conn.commitTrans());
    ASSERT_OK(markSetVersion(conn, 6)); // a mark replaces the one before
    // Opened with different options from the fixture's connection, it must still read the same
    // mark, on either engine.
    Connection native(nativeSqlite());
    ASSERT_OK(database.open(native));
    EXPECT_EQ(version(native), 6);

    ConnectionOptions readOnly;
    readOnly.readOnly = true;
    Connection reader(readOnly);
    ASSERT_OK(database.open(reader));
    EXPECT_EQ(version(reader), 6);
    // The refused mark must also leave the stored version alone, which the next read checks
    // through the writable connection.
    EXPECT_TRUE(markSetVersion(reader, 7).isError());
    EXPECT_EQ(version(conn), 6);
}

// A table of the program's form has its key and indexes read back as made; one of another's making tells
// what runs or computes in it.
TEST_P(DatabaseCatalogue, ATablesShapeIsItsKeyIndexesAndWhatItIsMadeWith)
{
    ASSERT_OK(database.createTables({u"CREATE TABLE 户 (号 TEXT(10) COLLATE NOCASE NOT NULL, 期 LONG NOT NULL, "
                                     "名 TEXT(20) COLLATE NOCASE, 级 BYTE, PRIMARY KEY (号, 期))"_s,
                                     u"CREATE INDEX 户_名 ON 户 (名 COLLATE acc_text)"_s,
                                     u"CREATE UNIQUE INDEX 户_级 ON 户 (级)"_s}));
    TableShape made;
    ASSERT_OK(readTableShape(conn, u"户"_s, made));
    // The key spans two columns, and their order within it is part of what is compared.
    EXPECT_EQ(made.primaryKey, QStringList({u"号"_s, u"期"_s}));
    // The first flag is true for the index created as UNIQUE. The primary key does not appear
    // among the indexes.
    EXPECT_EQ(made.indexes,
              QList<TableIndex>({{u"户_名"_s, {u"名"_s}, false, false}, {u"户_级"_s, {u"级"_s}, true, false}}));
    // The joined list is empty only if all five lists are, so one comparison covers them.
    EXPECT_EQ(made.defaulted + made.generated + made.checked + made.foreignKeys + made.triggers, QStringList());
    EXPECT_FALSE(made.tableChecked);

    const bool onServer = GetParam() == TestEngine::Postgres;
    // Each engine gets statements in its own syntax, and only the server has rules and policies.
    // The extra column e on SQLite puts unbalanced parentheses and the words CHECK ( inside quoted
    // text, so counting parentheses without skipping quotes would cut its condition in the wrong
    // place.
    ASSERT_OK(database.run(
        onServer ? QStringList{u"CREATE TABLE 父 (x integer PRIMARY KEY)"_s,
                               u"CREATE TABLE 码 (a integer DEFAULT 1, b integer CHECK (b > 0), "
                               "c integer GENERATED ALWAYS AS (a + 1) STORED, d integer REFERENCES 父 (x), "
                               "CHECK (a < b))"_s,
                               u"CREATE TRIGGER 码_触发 BEFORE UPDATE ON 码 FOR EACH ROW "
                               "EXECUTE FUNCTION suppress_redundant_updates_trigger()"_s,
                               u"CREATE RULE 码_规则 AS ON DELETE TO 码 DO INSTEAD NOTHING"_s,
                               u"CREATE POLICY 码_策略 ON 码 USING (true)"_s}
                 : QStringList{u"CREATE TABLE 父 (x INTEGER PRIMARY KEY)"_s,
                               u"CREATE TABLE 码 (a INTEGER DEFAULT 1, b INTEGER CHECK (b > 0), "
                               "c INTEGER AS (a + 1), d INTEGER REFERENCES 父 (x), "
                               "e TEXT(8) CHECK (trim(e, ')') NOT GLOB '(*' AND \"e\" <> 'CHECK ('), CHECK (a < b))"_s,
                               u"CREATE TRIGGER 码_触发 AFTER UPDATE ON 码 BEGIN SELECT 1; END"_s}));
    TableShape code;
    ASSERT_OK(readTableShape(conn, u"码"_s, code));
    EXPECT_EQ(code.defaulted, QStringList{u"a"_s});
    EXPECT_EQ(code.generated, QStringList{u"c"_s});
    // Only checks written on a column are listed by column. CHECK (a < b) stands on its own in the
    // table and shows up as tableChecked instead.
    EXPECT_EQ(code.checked, onServer ? QStringList{u"b"_s} : QStringList({u"b"_s, u"e"_s}));
    EXPECT_TRUE(code.tableChecked);
    // A file's CHECKs as written, parentheses and quoted texts inside them whole.
    EXPECT_EQ(code.conditions,
              onServer ? QStringList()
                       : QStringList({u"b > 0"_s, u"trim(e, ')') NOT GLOB '(*' AND \"e\" <> 'CHECK ('"_s, u"a < b"_s}));
    // The column that holds the reference is reported, not the table 父 it points to.
    EXPECT_EQ(code.foreignKeys, QStringList{u"d"_s});
    EXPECT_EQ(code.triggers, QStringList{u"码_触发"_s});
    EXPECT_EQ(code.rules, onServer ? QStringList{u"码_规则"_s} : QStringList());
    EXPECT_EQ(code.policies, onServer ? QStringList{u"码_策略"_s} : QStringList());
    EXPECT_EQ(code.primaryKey, QStringList());
}

TEST_P(DatabaseCatalogue, AClosedConnectionReadsNothing)
{
    ASSERT_OK(database.createTables({u"CREATE TABLE 户 (号 TEXT(10) PRIMARY KEY)"_s}));
    ASSERT_OK(conn.close());
    QStringList names{u"left over"_s};
    int read = -1;
    EXPECT_TRUE(readTableNames(conn, names).isError());
    // A failed read still empties the caller's list, so old names cannot be taken for an answer.
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(readTableColumns(conn, u"户"_s, names).isError());
    EXPECT_TRUE(readSetVersion(conn, read).isError());
    EXPECT_TRUE(markSetVersion(conn, 1).isError());
}

// The generator puts the engine's name in the test name in place of GoogleTest's default index, so
// a failure shows which engine it came from.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseCatalogue, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
