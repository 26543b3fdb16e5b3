// A statement's "?" marks and bracketed names are rewritten for the server
// only where its lexer reads them as such: never inside a text (plain, E'…'
// with backslash escapes, dollar-quoted), a quoted name or a comment (nested
// block comments, line comments ended by either line break), and a bracket
// the server reads as its own (a subscript, ARRAY […], "[]") stays.
#include "platform/db/postgres/statement_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace wy::db {
namespace {

TEST(ServerStatementText, RewritesMarksAndNamesOnlyWhereTheServerReadsThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT ? , ?2", "SELECT $1 , $2"},
        {"SELECT 'a''?' || ?", "SELECT 'a''?' || $1"},
        {"SELECT E'\\'?' || ?", "SELECT E'\\'?' || $1"},
        {"SELECT e'\\\\' || ? || '\\'", "SELECT e'\\\\' || $1 || '\\'"},
        {"SELECT name'?' || ?", "SELECT name'?' || $1"}, // "nameE'" is no E-text: only "E'" opening a token is
        {"SELECT $$?$$ || ?", "SELECT $$?$$ || $1"},
        {"SELECT $q$ $$ ? $q$ || ?", "SELECT $q$ $$ ? $q$ || $1"},
        {"SELECT a$b$ || ? || $1", "SELECT a$b$ || $1 || $1"},
        {"SELECT /* a /* b */ ? */ 1 || ?", "SELECT /* a /* b */ ? */ 1 || $1"},
        {"SELECT ? -- ?\r, ?", "SELECT $1 -- ?\r, $2"},
        {"SELECT \"a?\"\"[b]\" FROM t WHERE x = ?", "SELECT \"a?\"\"[b]\" FROM t WHERE x = $1"},
        {"SELECT [a b], t.[c]]d] FROM [t]", "SELECT \"a b\", t.\"c]d\" FROM \"t\""},
        {"SELECT 1+[a b]", "SELECT 1+\"a b\""},
        {"SELECT [say \"hi\"]", "SELECT \"say \"\"hi\"\"\""},
        {"SELECT ARRAY [7,8], ARRAY[?], a[1], f(x)[2], \"q\"[3], ?::int[]",
         "SELECT ARRAY [7,8], ARRAY[$1], a[1], f(x)[2], \"q\"[3], $2::int[]"},
        {"SELECT 'unclosed ?", "SELECT 'unclosed ?"},
        {"SELECT /* unclosed ?", "SELECT /* unclosed ?"},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(postgresStatement(sql), expected) << sql;
}

// Random statements of pieces whose rewrite is known one by one: the whole
// rewrites as its pieces do, whatever stands beside them.
TEST(ServerStatementText, RandomStatementsRewriteAsTheirPieces)
{
    struct Piece {
        std::string sql;
        std::string rewritten; // "$#" stands for the next mark's number
    };
    const std::vector<Piece> pieces = {
        {"?", "$#"},
        {"'?'", "'?'"},
        {"E'\\'?'", "E'\\'?'"},
        {"$$?$$", "$$?$$"},
        {"$t$?$$$t$", "$t$?$$$t$"},
        {"/* /* ? */ ? */", "/* /* ? */ ? */"},
        {"-- ?\r", "-- ?\r"},
        {"-- ?\n", "-- ?\n"},
        {"\"?\"", "\"?\""},
        {"[a?]", "\"a?\""},
        {"ARRAY [1]", "ARRAY [1]"},
        {"||", "||"},
        {"(", "("},
        {")", ")"},
        {",", ","},
    };
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int round = 0; round < 2000; ++round) {
        std::string sql = "SELECT";
        std::string expected = "SELECT";
        int marks = 0;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) {
            const Piece& piece = pieces[random() % pieces.size()];
            sql += ' ' + piece.sql;
            std::string rewritten = piece.rewritten;
            if (const std::size_t at = rewritten.find("$#"); at != std::string::npos)
                rewritten.replace(at, 2, '$' + std::to_string(++marks));
            expected += ' ' + rewritten;
        }
        ASSERT_EQ(postgresStatement(sql), expected) << "seed " << seed << ": " << sql;
    }
}

TEST(ServerStatementText, AStatementThatMakesAnObjectOnlyItsConnectionSeesIsKnown)
{
    const std::pair<const char*, bool> cases[] = {
        {"CREATE TEMP VIEW v AS SELECT 1", true},
        {"DO $$BEGIN CREATE TEMPORARY TABLE t (a int); END$$", true},
        {"INSERT INTO pg_temp.stash VALUES (1)", true},
        {"CREATE VIEW attempt AS SELECT 1 AS temp", false},
        {"SELECT * FROM pg_temp.stash", false},
        {"CREATE OR REPLACE TEMP VIEW v AS SELECT 1", true},
        {"CREATE LOCAL TEMPORARY TABLE t (a int)", true},
        {"SELECT a INTO TEMP t FROM s", true},
        {"DELETE FROM \"pg_temp\" . stash", true},
        {"DO $wy$ BEGIN PERFORM 1; CREATE TEMP VIEW v AS SELECT 1; END $wy$", true},
        {"DO 'BEGIN CREATE TEMP TABLE t (a int); END'", true},
        // The word in a text, a comment, a name, or a DO block's own text.
        {"INSERT INTO t VALUES ('TEMP x')", false},
        {"INSERT INTO t VALUES (E'\\' TEMP x')", false},
        {"UPDATE t SET a = 1 -- TEMP note", false},
        {"UPDATE t SET a = 1 /* CREATE TEMP VIEW */", false},
        {"UPDATE t SET temp = 1 WHERE \"TEMP\" = 2", false},
        {"UPDATE t SET a = $q$CREATE TEMP VIEW v$q$", false},
        {"INSERT INTO pg_temp_note VALUES ('pg_temp.x')", false},
        {"DO $$BEGIN INSERT INTO t VALUES ('CREATE TEMP VIEW v'); END$$", false},
    };
    for (const auto& [sql, temporary] : cases)
        EXPECT_EQ(statementKind(sql).createsTemporary, temporary) << sql;
}

TEST(ServerStatementText, AStatementOnlyReadsWhenNoPartOfItWrites)
{
    const std::pair<const char*, bool> cases[] = {
        {"SELECT 1", true},
        {"/* note */ (SELECT 1) UNION SELECT 2", true},
        {"WITH c AS (SELECT 1) SELECT * FROM c", true},
        {"WITH c AS (SELECT 'DELETE' AS \"update\") SELECT * FROM c -- insert", true},
        {"WITH d AS (DELETE FROM t RETURNING id) SELECT count(*) FROM d", false},
        {"WITH c AS (SELECT 1 AS id) DELETE FROM t WHERE id IN (SELECT id FROM c)", false},
        {"with c as (select 1) insert into t select * from c", false},
        {"SELECT * INTO copy FROM t", false},
        {"UPDATE t SET a = 1", false},
        {"BEGIN", false},
    };
    for (const auto& [sql, onlyReads] : cases)
        EXPECT_EQ(statementKind(sql).onlyReads, onlyReads) << sql;
}

} // namespace
} // namespace wy::db
