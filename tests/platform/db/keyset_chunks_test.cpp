// A list's keys read from a file a chunk at a time, each chunk a short read
// of its own: the chunks go on after the last row read, and are one read
// only where no other workstation committed between them.
#include "db_test_support.h"
#include "test_database.h"

#include "platform/db/connection.h"
#include "platform/db/connection_access.h"
#include "platform/db/engine/key_order.h"
#include "platform/db/engine/keyset_read.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

// The rows' cells as the statement gives them (the keys, then the sort values).
std::vector<std::vector<Value>> rowsOf(Connection& conn, const std::string& sql, const std::vector<Value>& parameters,
                                       long long most)
{
    Recordset rs;
    EXPECT_OK(rs.open(QString::fromStdString(sql), conn, CursorType::ForwardOnly, LockType::ReadOnly, parameters));
    std::vector<std::vector<Value>> rows;
    for (; rs.isOpen() && !rs.eof() && (long long)rows.size() < most; rs.moveNext()) {
        std::vector<Value>& row = rows.emplace_back();
        for (int f = 0; f < rs.fieldCount(); ++f)
            row.push_back(rs.value(f));
    }
    return rows;
}

std::string text(const std::vector<Value>& row)
{
    std::string out;
    for (const Value& v : row)
        out += (v.isNull() ? std::string("<Null>") : v.toText().toStdString()) + ' ';
    return out;
}

// The rows after any row, in the list's order, are the rows the whole read
// gives after it, whatever its values (ties, Nulls, a descending term, a
// collation, a key of two columns): read here a row a chunk.
TEST(KeysetChunks, ARowAChunkReadsTheListAsOneReadDoes)
{
    struct Case {
        const char* name;
        const char* select; // the keys, then wy_sortN
        std::vector<SortTerm> terms;
        int keyCount;
    };
    const Case cases[] = {
        {"a column with ties and Nulls", "SELECT id AS wy_key0, a AS wy_sort0 FROM t", {{false, {}, {}}}, 1},
        {"descending", "SELECT id AS wy_key0, a AS wy_sort0 FROM t", {{true, {}, {}}}, 1},
        {"a text without regard to case, then a number descending",
         "SELECT id AS wy_key0, s AS wy_sort0, a AS wy_sort1 FROM t",
         {{false, " COLLATE NOCASE", {}}, {true, {}, {}}},
         1},
        {"a text descending with Nulls, then a number",
         "SELECT id AS wy_key0, s AS wy_sort0, a AS wy_sort1 FROM t",
         {{true, " COLLATE NOCASE", {}}, {false, {}, {}}},
         1},
        {"a key of two columns, one of them text",
         "SELECT k1 AS wy_key0, k2 AS wy_key1, a AS wy_sort0 FROM p",
         {{false, {}, {}}},
         2},
        {"the keys alone", "SELECT k1 AS wy_key0, k2 AS wy_key1 FROM p", {}, 2},
    };
    test::TestDatabase database(test::TestEngine::Sqlite);
    ASSERT_EQ(database.failure(), u""_s);
    Connection conn(nativeSqlite());
    ASSERT_OK(database.open(conn));
    for (const char* sql :
         {"CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, s TEXT)",
          "CREATE TABLE p (k1 TEXT COLLATE NOCASE, k2 INTEGER, a INTEGER, PRIMARY KEY (k1, k2))",
          "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 120) INSERT INTO t SELECT i, "
          "CASE WHEN i % 7 = 0 THEN NULL ELSE i % 5 END, CASE WHEN i % 11 = 0 THEN NULL WHEN i % 2 = 0 THEN 'x' || "
          "(i % 4) ELSE 'X' || (i % 3) END FROM c",
          "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 60) INSERT INTO p SELECT "
          "CASE WHEN i % 2 = 0 THEN 'k' ELSE 'K' END || (i % 3), i, CASE WHEN i % 9 = 0 THEN NULL ELSE i % 4 END "
          "FROM c"})
        ASSERT_OK(conn.execute(QString::fromUtf8(sql)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyOrder order{c.select, c.terms};
        const auto whole = rowsOf(conn, orderedKeysAfter(order, c.keyCount, 1, nullptr), {}, 1000);
        ASSERT_GT(whole.size(), 50u);
        std::vector<std::vector<Value>> chunked{whole.front()};
        while (chunked.size() <= whole.size()) {
            const std::vector<Value>& last = chunked.back();
            std::vector<bool> nullAt;
            std::vector<Value> values;
            for (const Value& v : last) {
                nullAt.push_back(v.isNull());
                values.push_back(v);
            }
            while (!values.empty() && values.back().isNull()) // a Null cell takes no parameter
                values.pop_back();
            const auto next = rowsOf(conn, orderedKeysAfter(order, c.keyCount, 1, &nullAt), values, 1);
            if (next.empty())
                break;
            chunked.push_back(next.front());
        }
        ASSERT_EQ(chunked.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(text(chunked[i]), text(whole[i])) << "row " << i;
    }
}

// Another workstation commits between the chunks: the keys are read again,
// each row once as the file is then; where every reading is torn they are
// read in one, or, when asked, the keys before stay and the findings are
// read among them; asked to, they stay without being read again.
TEST(KeysetChunks, ACommitBetweenChunksHasTheKeysReadAgainOrKept)
{
    constexpr int Rows = 2000;
    struct Case {
        const char* name;
        std::vector<const char*> firstWrites; // between the first two chunks
        const char* everyWrite;               // between any two chunks
        bool keep;
        std::vector<long long> expected; // the ids in the list's order
        bool kept;
        bool among = false; // the findings read among the keys before, written before
    };
    std::vector<long long> inOrder;
    for (long long id = 1; id <= Rows; ++id)
        inOrder.push_back(id);
    std::vector<long long> moved;
    for (long long id = 2; id <= Rows; ++id)
        if (id != 1000)
            moved.push_back(id);
    moved.push_back(1);
    const Case cases[] = {
        {"no commit", {}, nullptr, false, inOrder, false},
        {"a row moved last and one deleted after the first chunk",
         {"UPDATE t SET a = 5000 WHERE id = 1", "DELETE FROM t WHERE id = 1000"},
         nullptr,
         false,
         moved,
         false},
        {"a commit between every two chunks: read in one",
         {},
         "UPDATE t SET b = b + 1 WHERE id = 7",
         false,
         inOrder,
         false},
        {"a commit between every two chunks: the keys before kept",
         {},
         "UPDATE t SET b = b + 1 WHERE id = 7",
         true,
         inOrder,
         true},
        {"the findings among the keys before: a row added and a row moved meanwhile",
         {"INSERT INTO t VALUES (5500, 0, 0)", "UPDATE t SET a = 5000 WHERE id = 1"},
         nullptr,
         true,
         inOrder,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase database(test::TestEngine::Sqlite);
        ASSERT_EQ(database.failure(), u""_s);
        Connection conn(nativeSqlite());
        Connection other(nativeSqlite());
        ASSERT_OK(database.open(conn));
        ASSERT_OK(conn.execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, b INTEGER)"_s));
        ASSERT_OK(conn.execute(u"CREATE INDEX t_a ON t (a)"_s));
        ASSERT_OK(conn.execute(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000) "
                               "INSERT INTO t SELECT i, i, 0 FROM c"_s));
        ASSERT_OK(database.open(other));
        const KeyOrder order{"SELECT id AS wy_key0, a AS wy_sort0 FROM t", {{false, {}, {}}}};
        KeysetQuery query{{orderedKeys(order, 1), order}, 1, {}, {}, {}, nullptr};
        query.chunkTime = std::chrono::milliseconds(0); // 256 rows a chunk
        ConnectionCore& core = *ConnectionAccess::core(conn);
        if (c.keep) {
            auto before = std::make_shared<Keyset>();
            ASSERT_OK(readKeyset(core, query, *before));
            query.before = before;
            query.keepBeforeWhenTorn = true;
            query.findAmongBefore = c.among;
            query.findings = {{"SELECT id AS wy_key0 FROM t WHERE id % 500 = 0", std::nullopt}};
        }
        int chunks = 0;
        query.betweenChunks = [&] {
            if (++chunks == 1 && !c.among)
                for (const char* write : c.firstWrites)
                    EXPECT_OK(other.execute(QString::fromUtf8(write)));
            if (c.everyWrite)
                EXPECT_OK(other.execute(QString::fromUtf8(c.everyWrite)));
        };
        if (c.among)
            for (const char* write : c.firstWrites)
                ASSERT_OK(other.execute(QString::fromUtf8(write)));
        Keyset keys;
        ASSERT_OK(readKeyset(core, query, keys));
        EXPECT_EQ(chunks > 1, !c.among);
        EXPECT_EQ(keys.keptBefore, c.kept);
        const Keyset& list = c.kept ? *query.before : keys;
        std::vector<long long> ids;
        std::vector<RawCell> cells;
        for (Keyset::RowId row = 0; row < list.size; ++row) {
            RowStore::decode(list.keys.data(row), 1, cells);
            ids.push_back(cells[0].integer);
        }
        EXPECT_EQ(ids, c.expected);
        if (c.kept) {
            ASSERT_EQ(keys.found.size(), 1u);
            EXPECT_EQ(keys.found[0], (std::vector<Keyset::RowId>{499, 999, 1499, 1999}));
        }
    }
}

// On a server a list's read is a snapshot that takes no lock a writer waits
// for: another workstation's write made while a read of one moment is open
// commits without waiting (a wait would fail at once: the writer waits a
// millisecond at most).
TEST(KeysetChunks, OnAServerAReadHoldsUpNoWriter)
{
    test::TestDatabase database(test::TestEngine::Postgres);
    ASSERT_EQ(database.failure(), u""_s);
    ASSERT_OK(database.createTables({u"CREATE TABLE t (id LONG NOT NULL PRIMARY KEY, a LONG)"_s}));
    ASSERT_OK(database.run({u"INSERT INTO t VALUES (1, 1)"_s, u"INSERT INTO t VALUES (2, 2)"_s}));
    Connection reader;
    Connection writer;
    ASSERT_OK(database.open(reader));
    ASSERT_OK(database.open(writer));
    writer.setBusyTimeout(1);
    ConnectionCore& core = *ConnectionAccess::core(reader);
    ASSERT_OK(core.engine().beginOneMomentRead());
    StatementHandle st;
    ASSERT_OK(core.prepare("SELECT id, a FROM t ORDER BY id", st));
    ASSERT_EQ(st->step(), EngineStatement::Step::Row);
    ASSERT_OK(writer.beginTrans());
    EXPECT_OK(writer.execute(u"UPDATE t SET a = 10 WHERE id = 2"_s));
    EXPECT_OK(writer.execute(u"INSERT INTO t VALUES (3, 3)"_s));
    EXPECT_OK(writer.execute(u"DELETE FROM t WHERE id = 1"_s));
    EXPECT_OK(writer.commitTrans());
    ASSERT_EQ(st->step(), EngineStatement::Step::Row);
    EXPECT_EQ(st->cell(1).integer, 2) << "the read sees its own moment";
    EXPECT_EQ(st->step(), EngineStatement::Step::Done);
    st.reset();
    core.engine().endOneMomentRead();
}

} // namespace
} // namespace wy::db
