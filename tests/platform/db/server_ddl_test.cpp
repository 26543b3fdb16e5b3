// The template's tables in the server's form: each declared type maps to its
// server type, every statement of the two table scripts runs on the test
// server and gives the tables SQLite makes of them (columns in order, keys,
// NOT NULL, defaults), the checks and the case-blind keys refuse what the
// file refuses, the fee rows' stamps are given as the file gives them, and
// the folded and ordered indexes serve the dialect's look-ups and order.
#include "db_test_support.h"
#include "platform/db/dialect/ddl_types.h"
#include "platform/db/forward_reader.h"
#include "platform/db/postgres/server_ddl.h"
#include "schema/schema_scripts.h"
#include "support/pg_test_database.h"
#include "support/written_test_plant.h"

#include <QTemporaryDir>

#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wy::db {
namespace {

using namespace Qt::StringLiterals;

// The collation is kept apart from the type word because the same word gives another column with
// it: MEMO TEXT becomes text COLLATE acc_nocase when nocase is set and text COLLATE "C" when it is
// not.
struct TypeCase {
    const char* declared;
    bool nocase;
    const char* server; // nullptr: refused
};

// The expected type is compared as an exact text, so spacing and quotes count. A refusal has to be
// a ServerDdlError; an exception of another type fails the case too.
TEST(ServerColumnType, MapsTheTemplateVocabulary)
{
    // The limits are tried on both sides: TEXT(255) is taken and TEXT(256) refused, 28 digits of
    // DECIMAL are taken and 29 refused.
    const TypeCase cases[] = {
        {"TEXT(50)", true, "varchar(50) COLLATE acc_nocase"},
        {"TEXT(255)", false, "varchar(255) COLLATE \"C\""},
        {"MEMO TEXT", true, "text COLLATE acc_nocase"},
        {"MEMO TEXT", false, "text COLLATE \"C\""},
        {"SHORT", false, "smallint"},
        {"LONG", false, "integer"},
        {"DOUBLE", false, "double precision"},
        {"SINGLE", false, "real"},
        {"CURRENCY REAL", false, "numeric(19,4)"},
        {"YESNO", false, "acc_yesno"},
        {"DATETIME", false, "timestamp(0) without time zone"},
        {"DECIMAL(18,4)", false, "numeric(18,4)"},
        {"DECIMAL BLOB(28,28)", false, "numeric(28,28)"}, // a file's every digit stored
        {"BYTE", false, "smallint"},
        {"LONGBINARY BLOB", false, "bytea"},
        {"LONGBINARY", false, "bytea"},
        {"TEXT", true, nullptr},           // a text has its length
        {"TEXT(256)", true, nullptr},      // longer than Jet's texts
        {"CURRENCY", false, nullptr},      // the file's form has its affinity word
        {"SHORT", true, nullptr},          // NOCASE on a number
        {"DECIMAL(29,0)", false, nullptr}, // beyond Jet's precision
        {"VARCHAR(10)", true, nullptr},    // not the template's word
        {"LONG UNSIGNED", false, nullptr},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.declared);
        // The null pointer is sorted out first, since it marks a refusal and cannot be compared as
        // a text.
        if (c.server)
            EXPECT_EQ(postgres::serverColumnType(c.declared, c.nocase), c.server);
        else
            EXPECT_THROW(postgres::serverColumnType(c.declared, c.nocase), postgres::ServerDdlError);
    }
}

// ALTER TABLE … ADD on a server: every type word of Jet's DDL.
TEST(ServerColumnType, EveryAccessTypeWordHasItsServerColumn)
{
    // The arguments are the numbers in brackets after the word: {10, 2} stands for numeric(10,2),
    // an empty list for a bare word. A null server type expects an empty result here, not the
    // exception that serverColumnType throws.
    struct DdlCase {
        const char* word;
        std::vector<long long> arguments;
        const char* server;
    };
    // Several rows pin down what a bare word is filled up with: text gets length 255, decimal
    // becomes numeric(18,0), and dec with the single argument 5 gets scale 0. The byte words carry
    // a CHECK because smallint, the server's smallest integer, would also take -1 or 256. TEXT in
    // capitals shows that the word's case does not matter.
    const DdlCase cases[] = {
        {"money", {}, "numeric(19,4)"},
        {"currency", {}, "numeric(19,4)"},
        {"memo", {}, "text COLLATE acc_nocase"},
        {"longtext", {}, "text COLLATE acc_nocase"},
        {"longchar", {}, "text COLLATE acc_nocase"},
        {"note", {}, "text COLLATE acc_nocase"},
        {"integer", {}, "integer"},
        {"long", {}, "integer"},
        {"int", {}, "integer"},
        {"integer4", {}, "integer"},
        {"short", {}, "smallint"},
        {"smallint", {}, "smallint"},
        {"integer2", {}, "smallint"},
        {"byte", {}, "smallint CHECK (\"c\" BETWEEN 0 AND 255)"},
        {"tinyint", {}, "smallint CHECK (\"c\" BETWEEN 0 AND 255)"},
        {"integer1", {}, "smallint CHECK (\"c\" BETWEEN 0 AND 255)"},
        {"single", {}, "real"},
        {"real", {}, "real"},
        {"float4", {}, "real"},
        {"double", {}, "double precision"},
        {"float", {}, "double precision"},
        {"float8", {}, "double precision"},
        {"number", {}, "double precision"},
        {"datetime", {}, "timestamp(0) without time zone"},
        {"date", {}, "timestamp(0) without time zone"},
        {"time", {}, "timestamp(0) without time zone"},
        {"bit", {}, "acc_yesno NOT NULL DEFAULT 0"},
        {"yesno", {}, "acc_yesno NOT NULL DEFAULT 0"},
        {"logical", {}, "acc_yesno NOT NULL DEFAULT 0"},
        {"logical1", {}, "acc_yesno NOT NULL DEFAULT 0"},
        {"longbinary", {}, "bytea"},
        {"image", {}, "bytea"},
        {"general", {}, "bytea"},
        {"oleobject", {}, "bytea"},
        {"text", {}, "varchar(255) COLLATE acc_nocase"},
        {"TEXT", {10}, "varchar(10) COLLATE acc_nocase"},
        {"varchar", {20}, "varchar(20) COLLATE acc_nocase"},
        {"char", {1}, "varchar(1) COLLATE acc_nocase"},
        {"string", {}, "varchar(255) COLLATE acc_nocase"},
        {"alphanumeric", {}, "varchar(255) COLLATE acc_nocase"},
        {"decimal", {}, "numeric(18,0)"},
        {"numeric", {10, 2}, "numeric(10,2)"},
        {"dec", {5}, "numeric(5,0)"},
        {"counter", {}, nullptr},
        {"text", {256}, nullptr},
    };
    for (const DdlCase& c : cases) {
        SCOPED_TRACE(c.word);
        // The column's name is handed in because a byte column's CHECK has to name it, as "c"
        // BETWEEN 0 AND 255.
        const std::optional<std::string> server = postgres::serverTypeOfDdl("c", c.word, c.arguments);
        if (c.server)
            EXPECT_EQ(server.value_or("(none)"), c.server);
        else
            EXPECT_FALSE(server.has_value());
    }
}

// Five statements go in and six come out: a key that holds a case-blind text needs a unique index
// of its own beside the table.
TEST(ServerTableStatements, KeysAndIndexesTakeTheServerForm)
{
    // The statements are translated as one list because an index depends on the table before it:
    // whether k is wrapped in a function or n is left bare follows from the types that CREATE
    // TABLE t declared.
    const std::vector<std::string> statements = postgres::serverTableStatements({
        "CREATE TABLE t (k TEXT(4) COLLATE NOCASE NOT NULL, n LONG NOT NULL DEFAULT -1, "
        "f YESNO NOT NULL DEFAULT 0 CHECK (f IN (-1, 0)), PRIMARY KEY (n, k))",
        "CREATE TABLE log (note MEMO TEXT COLLATE NOCASE DEFAULT '', n SHORT CHECK (n BETWEEN 1 AND 9))",
        "CREATE INDEX t_order ON t (k COLLATE acc_text, n)",
        "CREATE INDEX t_k ON t (k)",
        "INSERT INTO log (n) VALUES (1)",
    });
    // The order of the input is kept, with the folded key directly after its table. The CHECK on f
    // is gone, its rule being left to acc_yesno, while the CHECK on log's n stays. As log declares
    // no key, it is given wy_rowid. On the same column k, COLLATE acc_text turns into acc_text_key
    // and no collation into acc_fold, the column being NOCASE.
    EXPECT_EQ(statements,
              (std::vector<std::string>{
                  "CREATE TABLE \"t\" (\n"
                  "  \"k\" varchar(4) COLLATE acc_nocase NOT NULL,\n"
                  "  \"n\" integer NOT NULL DEFAULT -1,\n"
                  "  \"f\" acc_yesno NOT NULL DEFAULT 0,\n"
                  "  PRIMARY KEY (\"n\", \"k\")\n)",
                  "CREATE UNIQUE INDEX \"t_folded_key\" ON \"t\" (\"n\", acc_fold(\"k\"))",
                  "CREATE TABLE \"log\" (\n"
                  "  \"note\" text COLLATE acc_nocase DEFAULT '',\n"
                  "  \"n\" smallint CHECK (\"n\" BETWEEN 1 AND 9),\n"
                  "  \"wy_rowid\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY\n)",
                  "CREATE INDEX \"t_order\" ON \"t\" (acc_text_key(\"k\"), \"n\")",
                  "CREATE INDEX \"t_k\" ON \"t\" (acc_fold(\"k\"))",
                  "INSERT INTO \"log\" (\"n\") VALUES (1)",
              }));
}

// A CHECK in the server's words: GLOB as an anchored regular expression,
// SQLite's char() and trim() as PostgreSQL's chr() and btrim().
TEST(ServerTableStatements, ChecksTakeTheServersWords)
{
    // GLOB matches the whole value, hence the ^ and $. In 'A?.*' the ? becomes a dot, the literal
    // dot is escaped and * becomes .*, which gives ^A.\..*$. A bracket set is carried over
    // unchanged, a leading ] being literal in both languages. SQLite's char(32, 9) makes two
    // characters at once, but chr() takes one code, so two calls are joined. The capital A still
    // finds column a.
    const std::pair<const char*, const char*> cases[] = {
        {"a GLOB 'A?.*'", "\"a\" ~ '^A.\\..*$'"},
        {"a NOT GLOB '[^0-9]x[]a]'", "\"a\" !~ '^[^0-9]x[]a]$'"},
        {"a GLOB '(1+1)$'", "\"a\" ~ '^\\(1\\+1\\)\\$$'"},
        {"trim(replace(A, char(8203), ''), char(32, 9)) <> ''",
         "btrim(replace(\"a\", chr(8203), ''), (chr(32) || chr(9))) <> ''"},
        {"trim(a) IS NOT NULL AND a IN ('x', 'y')", "btrim(\"a\") IS NOT NULL AND \"a\" IN ('x', 'y')"},
    };
    for (const auto& [check, server] : cases) {
        SCOPED_TRACE(check);
        // Each check is wrapped in a TEXT(9) column named a, the one column it may speak of. The
        // column has no NOCASE, so the expected type has COLLATE "C".
        EXPECT_EQ(postgres::serverColumnDefinition("a", "TEXT(9) CHECK (" + std::string(check) + ")"),
                  "varchar(9) COLLATE \"C\" CHECK (" + std::string(server) + ")");
    }
}

TEST(ServerTableStatements, RefusesWhatItDoesNotKnow)
{
    // This table goes ahead of each refused statement, so that an index on t fails for its own
    // fault and not for want of a table. The cases rely on k being a case-blind text and n a
    // number.
    const std::string table = "CREATE TABLE t (k TEXT(4) COLLATE NOCASE NOT NULL PRIMARY KEY, n LONG)";
    // Some of these are refused only because of what stands before them: t is already declared,
    // elsewhere is not, and n is no text that acc_text could order. The last name has 60 letters,
    // within PostgreSQL's 63 bytes, but an index name built on it with a suffix such as
    // _folded_key would have 71.
    const std::string refused[] = {
        "CREATE TRIGGER x AFTER INSERT ON t BEGIN SELECT 1; END",
        "CREATE VIEW v AS SELECT 1",
        "CREATE INDEX i ON elsewhere (k)",
        "CREATE INDEX i ON t (missing)",
        "CREATE INDEX i ON t (n COLLATE acc_text)",
        "CREATE INDEX i ON t (k COLLATE NOCASE)",
        "CREATE TABLE u (a LONG CHECK (a LIKE '1%'))",
        "CREATE TABLE u (a TEXT(9) CHECK (lower(a) = a))",
        "CREATE TABLE u (a LONG CHECK (b = 1))",
        "CREATE TABLE u (a TEXT(9) CHECK (a GLOB b))",
        "CREATE TABLE u (a LONG REFERENCES t (n))",
        "CREATE TABLE u (a LONG DEFAULT (1 + 1))",
        "CREATE TABLE u (a LONG PRIMARY KEY, b LONG PRIMARY KEY)",
        "CREATE TABLE t (a LONG)",
        "INSERT INTO t (k) SELECT 1",
        "CREATE TABLE " + std::string(60, 'x') + " (a LONG PRIMARY KEY, b TEXT(1) COLLATE NOCASE UNIQUE)",
    };
    for (const std::string& statement : refused) {
        SCOPED_TRACE(statement);
        // The accepted table is in the same call, so the exception also shows that one unknown
        // statement fails the whole list: no shortened list comes back.
        EXPECT_THROW(postgres::serverTableStatements({table, statement}), postgres::ServerDdlError);
    }
}

// A test server database with the template's and the workstation's tables in
// the server's form, and an SQLite file with them in the file's form.
class ServerTables : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test's body from running, so the tests may count on both
    // databases being complete.
    void SetUp() override
    {
        ASSERT_FALSE(server_.connectionString().isEmpty());
        Connection functions; // the Access dialect installs its functions at open
        ASSERT_OK(functions.openServer(server_.connectionString()));
        // This connection is used for the tables only once the functions are there: the server's
        // statements name acc_fold, acc_text_key, acc_nocase and acc_yesno, and PostgreSQL refuses
        // a table or index that uses an unknown one.
        ASSERT_OK(onServer.openServer(server_.connectionString()));
        const QString path = dir_.filePath(u"template.ZQ"_s);
        ASSERT_OK(Connection::createFile(path));
        ASSERT_OK(onFile.openFile(path));
        for (const schema::SchemaScript script :
             {schema::SchemaScript::TemplateTables, schema::SchemaScript::PosConfigTables}) {
            // Each script is run twice, in its server form and in its file form. The server's
            // failure prints the statement as well, since the error alone would not tell which of
            // the many it was.
            for (const QString& statement : schema::serverSchemaStatements(script)) {
                const DbError error = onServer.execute(Sql::asWritten(statement, Sql::Written::TestPlant{}));
                ASSERT_FALSE(error.isError()) << statement.toStdString() << "\n" << error.description.toStdString();
            }
            for (const QString& statement : schema::schemaStatements(script))
                ASSERT_OK(onFile.execute(Sql::asWritten(statement, Sql::Written::TestPlant{})));
        }
    }

    // Members are destroyed in reverse order, so both connections are gone before the folder that
    // holds the file and before the server database. Keep the connections declared last.
    wy::test::PgTestDatabase server_;
    QTemporaryDir dir_;
    Connection onServer{nativeSqlite()};
    Connection onFile{nativeSqlite()};
};

// What the catalogue says of a table: each column as "name notnull default"
// in order, the default as the value it gives; then the key's columns.
std::string describedOnFile(Connection& file, const QString& table)
{
    // An error is returned as the description itself, so the caller's comparison fails and shows
    // its text.
    std::string description;
    ForwardReader columns;
    if (DbError error = columns.open(u"SELECT name, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid",
                                     file, {text::Value(table)});
        error.isError())
        return error.description.toStdString();
    // SQLite's pk is the column's place in the key, counted from 1, and 0 outside it. The map
    // sorts by that place because the rows come in table order: with columns k, n and PRIMARY KEY
    // (n, k) the result is "key: n k".
    std::map<long long, std::string> key;
    while (columns.next()) {
        const std::string name = columns.value(0).toText().toStdString();
        // The catalogue holds the default as an expression, which the two databases may spell
        // differently. Running it through SELECT leaves only its value to compare; a column
        // without a default gives "none".
        const std::string value = columns.isNull(2) ? "none" : rowsOf(file, u"SELECT "_s + columns.value(2).toText());
        description += name + (columns.integer(1) ? " not null " : " ") + value + "\n";
        if (columns.integer(3))
            key[columns.integer(3)] = name;
    }
    // A table without a key ends in exactly "key:", which HoldTheFilesColumnsKeysAndDefaults looks
    // for.
    description += "key:";
    for (const auto& [position, name] : key)
        description += " " + name;
    return description;
}

// The text has to match describedOnFile's letter for letter, so a change of format belongs in
// both.
std::string describedOnServer(Connection& server, const QString& table)
{
    std::string description;
    ForwardReader columns;
    // quote_ident is needed because a regclass cast folds an unquoted name to lower case, so
    // MMEmployee would be sought as mmemployee. Attribute numbers above 0 leave out PostgreSQL's
    // system columns.
    if (DbError error = columns.open(u"SELECT a.attname, a.attnotnull::int, pg_get_expr(d.adbin, d.adrelid) "
                                     "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid "
                                     "AND d.adnum = a.attnum WHERE a.attrelid = quote_ident(?)::regclass "
                                     "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                                     server, {text::Value(table)});
        error.isError())
        return error.description.toStdString();
    while (columns.next()) {
        const std::string name = columns.value(0).toText().toStdString();
        // The cast to text makes the value print plainly, whatever type the default's expression
        // has.
        const std::string value =
            columns.isNull(2) ? "none" : rowsOf(server, u"SELECT ("_s + columns.value(2).toText() + u")::text"_s);
        description += name + (columns.integer(1) ? " not null " : " ") + value + "\n";
    }
    // WITH ORDINALITY keeps the key's own column order, which may differ from the table's. Only
    // the primary index is read, so the unique index on the folded key does not show up as a
    // second key.
    description += "key:"
        + rowsOf(server,
                 u"SELECT string_agg(' ' || a.attname, '' ORDER BY k.n) FROM pg_index i "
                 "CROSS JOIN unnest(i.indkey) WITH ORDINALITY k(attnum, n) JOIN pg_attribute a "
                 "ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
                 "WHERE i.indrelid = quote_ident(?)::regclass AND i.indisprimary"_s,
                 {text::Value(table)});
    return description;
}

TEST_F(ServerTables, HoldTheFilesColumnsKeysAndDefaults)
{
    ForwardReader tables;
    // The file's tables lead the comparison; a table that only the server had would not be noticed
    // here.
    ASSERT_OK(tables.open(u"SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", onFile));
    int count = 0;
    while (tables.next()) {
        const QString table = tables.value(0).toText();
        SCOPED_TRACE(table.toStdString());
        // For a table without a key the last four characters, "key:", give way to the line of
        // wy_rowid and a key naming it. That column stands last on the server, and its default
        // reads "none" because PostgreSQL keeps no default expression for an identity column.
        std::string expected = describedOnFile(onFile, table);
        if (expected.ends_with("key:")) // the server's stand-in for the rowid
            expected.replace(expected.size() - 4, 4, "wy_rowid not null none\nkey: wy_rowid");
        EXPECT_EQ(describedOnServer(onServer, table), expected);
        ++count;
    }
    // Without the count, a query that returned no tables would pass. It has to be changed along
    // with the tables in either script.
    EXPECT_EQ(count, 26);
}

// Each write in turn on the file and on the server: both take it or both
// refuse it.
TEST_F(ServerTables, RefuseWhatTheFileRefuses)
{
    // One expectation serves both databases, so they can't agree on a wrong answer unnoticed.
    struct Write {
        const char* sql;
        bool taken;
    };
    // The order matters, as rows taken earlier stay: 'A01' is refused because 'a01' is there, and
    // ADAM because of Adam. The row with 状态 -1 can reuse code '01' only because the one with 1 was
    // refused. Full-width letters, a zero-width space or padding do not get a form of admin
    // through, while 'admins' is taken. MMFieldInfo takes the same row twice.
    const Write writes[] = {
        {"INSERT INTO \"MM辅助收费项目\" (\"取费代码\") VALUES ('a01')", true},
        {"INSERT INTO \"MM辅助收费项目\" (\"取费代码\") VALUES ('A01')", false},
        {"INSERT INTO \"MMEmployee\" (\"FNo\", \"FName\") VALUES ('01', 'Adam')", true},
        {"INSERT INTO \"MMEmployee\" (\"FNo\", \"FName\") VALUES ('02', 'ADAM')", false},
        {"INSERT INTO \"MMEmployee\" (\"FNo\", \"FName\") VALUES ('03', 'ＡｄＭｉｎ')", false},
        {"INSERT INTO \"MMEmployee\" (\"FNo\", \"FName\") VALUES ('04', ' ad\u200bmіn　')", false},
        {"INSERT INTO \"MMEmployee\" (\"FNo\", \"FName\") VALUES ('05', 'admins')", true},
        {"INSERT INTO \"MM收费项目\" (\"取费代码\", \"状态\") VALUES ('01', 1)", false},
        {"INSERT INTO \"MM收费项目\" (\"取费代码\", \"状态\") VALUES ('01', -1)", true},
        {"INSERT INTO \"MM单据编号\" (\"FID\") VALUES (2)", false},
        {"INSERT INTO \"MMAisSet\" (\"FCtDate\") VALUES ('2024-02-03 10:11:12')", true},
        {"INSERT INTO \"MMAisSet\" (\"FCtDate\") VALUES ('2024-02-03x')", false},
        {"INSERT INTO \"MMFieldInfo\" (\"Table_Name\", \"Field_Name\", \"HZ_XX\") VALUES ('t', 'f', 'h')", true},
        {"INSERT INTO \"MMFieldInfo\" (\"Table_Name\", \"Field_Name\", \"HZ_XX\") VALUES ('t', 'f', 'h')", true},
        {"INSERT INTO \"DBUser\" (\"FUserName\", \"FUserPassword\") VALUES ('x', 'Hash')", true},
        {"UPDATE \"DBUser\" SET \"FUserLevel\" = '1' WHERE \"FUserPassword\" = 'hash'", true},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.sql);
        const QString sql = QString::fromUtf8(write.sql);
        // No transaction is open, so a refused write undoes only itself and the next one still
        // runs; inside a transaction PostgreSQL would refuse everything after the first error.
        EXPECT_EQ(!onFile.execute(Sql::asWritten(sql, Sql::Written::TestPlant{})).isError(), write.taken)
            << "on the file";
        EXPECT_EQ(!onServer.execute(Sql::asWritten(sql, Sql::Written::TestPlant{})).isError(), write.taken)
            << "on the server";
    }
    // The UPDATE above counts as taken even when it matches no row, so its effect is read here. A
    // case-blind comparison would have matched 'Hash' with 'hash' and set the level to 1.
    const QString levels = u"SELECT \"FUserLevel\" FROM \"DBUser\""_s;
    EXPECT_EQ(rowsOf(onServer, levels), rowsOf(onFile, levels)) << "a password hash compares with its case";
    // The equality above would also hold if both databases had matched the row; Null shows that
    // neither did.
    EXPECT_EQ(rowsOf(onServer, levels), "Null");
}

TEST_F(ServerTables, StampFeeRowsAsTheFileDoes)
{
    // Traced through: the inserts take stamps 1 and 2, the new amount moves 0001 to 3, the price
    // leaves 0002 at 2, and the 0 written by hand is replaced by 4.
    const char* writes[] = {
        "INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\") VALUES (1, '0001')",
        "INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\") VALUES (1, '0002')",
        "UPDATE \"IC交费\" SET \"本期金额\" = 5 WHERE \"用户编号\" = '0001'",
        "UPDATE \"IC交费\" SET \"单价1\" = 2 WHERE \"用户编号\" = '0002'", // an item's value: no new stamp
        "UPDATE \"IC交费\" SET \"FStamp\" = 0 WHERE \"用户编号\" = '0002'",
    };
    // The order is fixed because PostgreSQL may return an updated row in another place than
    // before.
    const QString stamps = u"SELECT \"用户编号\", \"FStamp\" FROM \"IC交费\" ORDER BY 1"_s;
    const QString counter = u"SELECT \"FLastStamp\" FROM \"IC交费变更\""_s;
    // Both the stamps and the counter are compared after each write, so a difference shows at the
    // statement that caused it and not only at the end.
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        ASSERT_OK(onFile.execute(Sql::asWritten(QString::fromUtf8(write), Sql::Written::TestPlant{})));
        ASSERT_OK(onServer.execute(Sql::asWritten(QString::fromUtf8(write), Sql::Written::TestPlant{})));
        EXPECT_EQ(rowsOf(onServer, stamps), rowsOf(onFile, stamps));
        EXPECT_EQ(rowsOf(onServer, counter), rowsOf(onFile, counter));
    }
    // A fixed result catches the case where file and server go wrong in the same way.
    EXPECT_EQ(rowsOf(onServer, stamps), "0001|3;0002|4");
}

// The dialect finds a householder by acc_fold(用户编号) = acc_fold(?), its
// value bound, and
// reads the first screens of a list in acc_text_key order: both read an index.
TEST_F(ServerTables, FoldedAndOrderedLookUpsReadAnIndex)
{
    // The codes run from 000001 to 005000, enough rows for reading the first 100 from an index to
    // differ from sorting the whole table.
    ASSERT_OK(onServer.execute(u"INSERT INTO \"MM用户\" (\"用户编号\") "
                               "SELECT lpad(i::text, 6, '0') FROM generate_series(1, 5000) i"));
    // ANALYZE gives the planner the table's real size and values at once, instead of leaving it to
    // guesses or to a later autovacuum.
    ASSERT_OK(onServer.execute(u"ANALYZE \"MM用户\""));
    // This makes a sequential scan a last resort, so the test asks whether an index can serve the
    // query, not whether the planner prefers it at this size. The setting belongs to the session,
    // so the EXPLAINs have to run on this same connection.
    ASSERT_OK(onServer.execute(u"SET enable_seqscan = off"));
    // EXPLAIN plans without running, so it does not matter that no inserted code equals 0001. The
    // index can serve only if the query's expression is the one it was built on: a bare "用户编号" = ?
    // would not fit an index on acc_fold.
    EXPECT_THAT(rowsOf(onServer,
                       u"EXPLAIN SELECT \"用户名称\" FROM \"MM用户\" "
                       "WHERE acc_fold(\"用户编号\") = acc_fold(?)"_s,
                       {text::Value(u"0001"_s)}),
                ::testing::HasSubstr("\"MM用户_folded_key\""));
    // Reading through the ordering index means the first 100 rows come out already sorted; another
    // index followed by a sort would fail the check.
    EXPECT_THAT(rowsOf(onServer,
                       u"EXPLAIN SELECT \"用户编号\" FROM \"MM用户\" ORDER BY acc_text_key(\"用户编号\") "
                       "LIMIT 100"_s),
                ::testing::HasSubstr("Scan using \"MM用户_用户编号顺序\""));
    // Here a filter and an order have to be served together: with the period fixed by equality, an
    // index on period and then number yields that period's rows in order without a sort.
    EXPECT_THAT(rowsOf(onServer,
                       u"EXPLAIN SELECT * FROM \"IC交费\" WHERE \"FPeriod\" = 1 "
                       "ORDER BY acc_text_key(\"用户编号\") "
                       "LIMIT 100"_s),
                ::testing::HasSubstr("Scan using \"IC交费_期间用户编号顺序\""));
}

} // namespace
} // namespace wy::db
