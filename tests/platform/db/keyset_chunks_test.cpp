// A list's keys read from a file a chunk at a time, each chunk a short read
// of its own seeking the rows after the last row read: the chunks are one
// read where no other workstation committed between them, and else leave
// each row once where a chunk found it.
#include "db_test_support.h"
#include "support/written_test_plant.h"
#include "test_database.h"

#include "platform/db/connection.h"
#include "platform/db/connection_access.h"
#include "platform/db/engine/key_order.h"
#include "platform/db/engine/keyset_read.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/jet_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using text::Value;

// The rows' cells as the statement gives them (the keys, then the sort values).
std::vector<std::vector<Value>> rowsOf(Connection& conn, const std::string& sql, const std::vector<Value>& parameters,
                                       long long most)
{
    Recordset rs;
    EXPECT_OK(rs.open(wy::db::Sql::asWritten(QString::fromStdString(sql), wy::db::Sql::Written::TestPlant{}), conn,
                      CursorType::ForwardOnly, LockType::ReadOnly, parameters));
    std::vector<std::vector<Value>> rows;
    for (; rs.isOpen() && !rs.eof() && (long long)rows.size() < most; wy::db::nextRow(rs)) {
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

// The row's values a range names, in the order of its parameters.
std::vector<Value> valuesOf(const KeyRange& range, const std::vector<Value>& row)
{
    std::vector<Value> values;
    for (const std::size_t cell : range.cells)
        values.push_back(row[cell]);
    return values;
}

// The first row the statements after a row give, read one after the other
// as a chunk reads them; empty after the last row.
std::vector<Value> rowAfter(Connection& conn, const KeyOrder& order, int keyCount, const std::vector<Value>& last)
{
    std::vector<bool> nullAt;
    for (const Value& v : last)
        nullAt.push_back(v.isNull());
    for (const KeyRange& range : orderedKeysAfter(order, keyCount, 1, &nullAt))
        if (const auto next = rowsOf(conn, range.sql, valuesOf(range, last), 1); !next.empty())
            return next.front();
    return {};
}

// The same through the row's ties: their statement from the row on, then
// the statements after its sort values.
std::vector<Value> rowAfterItsTies(Connection& conn, const KeyOrder& order, int keyCount,
                                   const std::vector<Value>& last)
{
    std::vector<bool> nullAt;
    for (const Value& v : last)
        nullAt.push_back(v.isNull());
    const KeyRange ties = orderedKeysAfter(order, keyCount, 1, &nullAt, After::TheTies).front();
    const auto keysOf = [keyCount](const std::vector<Value>& row) {
        return text(std::vector<Value>(row.begin(), row.begin() + keyCount));
    };
    bool met = false;
    for (const std::vector<Value>& row : rowsOf(conn, ties.sql, valuesOf(ties, last), 100000)) {
        if (met)
            return row;
        met = keysOf(row) == keysOf(last);
    }
    EXPECT_TRUE(met) << "the row is among its ties";
    for (const KeyRange& range : orderedKeysAfter(order, keyCount, 1, &nullAt, After::TheSortValues))
        if (const auto next = rowsOf(conn, range.sql, valuesOf(range, last), 1); !next.empty())
            return next.front();
    return {};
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
        ASSERT_OK(conn.execute(Sql::asWritten(QString::fromUtf8(sql), Sql::Written::TestPlant{})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyOrder order{c.select, c.terms};
        const auto whole = rowsOf(conn, orderedKeysAfter(order, c.keyCount, 1, nullptr).front().sql, {}, 1000);
        ASSERT_GT(whole.size(), 50u);
        std::vector<std::vector<Value>> chunked{whole.front()};
        while (chunked.size() <= whole.size()) {
            auto next = rowAfter(conn, order, c.keyCount, chunked.back());
            if (next.empty())
                break;
            chunked.push_back(std::move(next));
        }
        ASSERT_EQ(chunked.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(text(chunked[i]), text(whole[i])) << "row " << i;
        for (std::size_t i = 0; i + 1 < whole.size(); ++i)
            ASSERT_EQ(text(rowAfterItsTies(conn, order, c.keyCount, whole[i])), text(whole[i + 1]))
                << "through its ties, after row " << i;
        EXPECT_TRUE(rowAfterItsTies(conn, order, c.keyCount, whole.back()).empty());
    }
}

// A chunk that goes on inside a run of rows the order ties seeks its rows
// by the index (the tie's value equal, the key after the last), rather than
// reading the run again from its first row: each chunk costs its own rows.
TEST(KeysetChunks, AChunkGoesOnInsideATieByTheIndex)
{
    test::TestDatabase database(test::TestEngine::Sqlite);
    ASSERT_EQ(database.failure(), u""_s);
    Connection conn(nativeSqlite());
    ASSERT_OK(database.open(conn));
    ASSERT_OK(conn.execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER)"));
    ASSERT_OK(conn.execute(u"CREATE INDEX t_a ON t (a)"));
    const KeyOrder order{"SELECT id AS wy_key0, a AS wy_sort0 FROM t", {{false, {}, {}}}};
    const std::vector<bool> nullAt{false, false};
    const std::vector<KeyRange> ranges = orderedKeysAfter(order, 1, 1, &nullAt);
    ASSERT_EQ(ranges.size(), 2u);
    const auto plan = [&](const KeyRange& range) {
        std::string details;
        for (const auto& row :
             rowsOf(conn, "EXPLAIN QUERY PLAN " + range.sql, valuesOf(range, {Value(500), Value(7)}), 100))
            details += row.back().toText().toStdString() + "; ";
        return details;
    };
    EXPECT_EQ(plan(ranges[0]), "SEARCH t USING COVERING INDEX t_a (a=? AND rowid>?); ");
    EXPECT_EQ(plan(ranges[1]), "SEARCH t USING COVERING INDEX t_a (a>?); ");
    // Each names its parameters from the first on, none left out.
    EXPECT_EQ(ranges[0].cells, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(ranges[1].cells, (std::vector<std::size_t>{1}));
}

// Another workstation commits between the chunks, each chunk a read of 256
// rows: the reading goes on after the last row read, never in one long read.
// A row nobody wrote meanwhile is in its place once; a row read and then
// moved on past the chunks read stays where it was first met; a row moved
// back past them, or added there, is not in the list; one deleted before its
// chunk is not either. Asked to, the keys before stay without being read
// again, the findings read among them.
TEST(KeysetChunks, CommitsBetweenChunksLeaveEachRowOnceWhereAChunkMetIt)
{
    constexpr long long Rows = 2000;
    struct Case {
        const char* name;
        std::vector<const char*> firstWrites; // between the first two chunks
        const char* everyWrite;               // between any two chunks
        std::vector<long long> expected;      // the ids in the list's order
        bool among = false;                   // the findings read among the keys before, written before
    };
    std::vector<long long> inOrder;
    for (long long id = 1; id <= Rows; ++id)
        inOrder.push_back(id);
    std::vector<long long> torn;
    for (long long id = 1; id <= Rows; ++id)
        if (id != 1000 && id != 1500 && id != 1600)
            torn.push_back(id);
    torn.insert(torn.end(), {1600, 6000});
    const Case cases[] = {
        {"no commit", {}, nullptr, inOrder},
        {"rows moved, deleted and added after the first chunk",
         {"UPDATE t SET a = 5000 WHERE id = 1", "DELETE FROM t WHERE id = 1000", "UPDATE t SET a = 0 WHERE id = 1500",
          "UPDATE t SET a = 5500 WHERE id = 1600", "INSERT INTO t VALUES (6000, 6000, 0)",
          "INSERT INTO t VALUES (6001, -1, 0)"},
         nullptr,
         torn},
        {"a commit between every two chunks", {}, "UPDATE t SET b = b + 1 WHERE id = 7", inOrder},
        {"the findings among the keys before: a row added and a row moved meanwhile",
         {"INSERT INTO t VALUES (5500, 0, 0)", "UPDATE t SET a = 5000 WHERE id = 1"},
         nullptr,
         inOrder,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase database(test::TestEngine::Sqlite);
        ASSERT_EQ(database.failure(), u""_s);
        Connection conn(nativeSqlite());
        Connection other(nativeSqlite());
        ASSERT_OK(database.open(conn));
        ASSERT_OK(conn.execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, b INTEGER)"));
        ASSERT_OK(conn.execute(u"CREATE INDEX t_a ON t (a)"));
        ASSERT_OK(conn.execute(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000) "
                               "INSERT INTO t SELECT i, i, 0 FROM c"));
        ASSERT_OK(database.open(other));
        other.setBusyTimeout(1); // a reading that held the file between chunks would refuse the writes
        const KeyOrder order{"SELECT id AS wy_key0, a AS wy_sort0 FROM t", {{false, {}, {}}}};
        KeysetQuery query{{orderedKeys(order, 1), order}, 1, {}, {}, {}, nullptr};
        query.chunkTime = std::chrono::milliseconds(0); // 256 rows a chunk
        ConnectionCore& core = *ConnectionAccess::core(conn);
        if (c.among) {
            auto before = std::make_shared<Keyset>();
            ASSERT_OK(readKeyset(core, query, *before));
            query.before = before;
            query.findAmongBefore = true;
            // Rows of two findings, apart, next to each other and both: one set of runs. The second
            // binds values of its own.
            query.findings = {
                {{{"SELECT id AS wy_key0 FROM t WHERE id % 500 = 0", std::nullopt}, {}}, std::nullopt},
                {{{"SELECT id AS wy_key0 FROM t WHERE id BETWEEN ? AND ?", std::nullopt}, {Value(998), Value(1001)}},
                 std::nullopt}};
            for (const char* write : c.firstWrites)
                ASSERT_OK(other.execute(Sql::asWritten(QString::fromUtf8(write), Sql::Written::TestPlant{})));
        }
        int chunks = 0;
        query.betweenChunks = [&](const std::function<bool()>&) {
            if (++chunks == 1 && !c.among)
                for (const char* write : c.firstWrites)
                    EXPECT_OK(other.execute(Sql::asWritten(QString::fromUtf8(write), Sql::Written::TestPlant{})));
            if (c.everyWrite)
                EXPECT_OK(other.execute(Sql::asWritten(QString::fromUtf8(c.everyWrite), Sql::Written::TestPlant{})));
        };
        Keyset keys;
        ASSERT_OK(readKeyset(core, query, keys));
        EXPECT_EQ(chunks > 1, !c.among);
        EXPECT_EQ(keys.heldBefore, c.among);
        const Keyset& list = c.among ? *query.before : keys;
        std::vector<long long> ids;
        std::vector<RawCell> cells;
        for (Keyset::RowId row = 0; row < list.size; ++row) {
            RowStore::decode(list.keys.data(row), 1, cells);
            ids.push_back(cells[0].integer);
        }
        EXPECT_EQ(ids, c.expected);
        if (c.among) {
            EXPECT_EQ(keys.found, (RowOrder::Runs{{499, 499}, {997, 1000}, {1499, 1499}, {1999, 1999}}));
        }
    }
}

// A finding gives its own rows while the set's fence, read in the same read,
// stands where the list was shown, and once it has moved those of the
// statement leaving out the rows written since: on a file each chunk asks
// again, on a server the one read asks. Two rows are written here where the
// fence does not tell, so that which statement gave a chunk's rows shows.
// Each statement is bound to its own values, the second to one more than the
// first (as a fence is), whichever a chunk reads.
TEST(KeysetChunks, AFindingsOwnRowsAreReadWhileTheFenceStands)
{
    using test::TestEngine;
    struct Case {
        const char* name;
        TestEngine engine;
        bool movedBefore;               // the fence moved before the finding's read
        bool movedAfterFirstChunk;      // between its first two chunks
        bool onceWritten;               // a statement leaving out the rows written since is given
        std::vector<long long> missing; // the ids of the rows not found
    };
    const Case cases[] = {
        {"the fence standing, on a file", TestEngine::Sqlite, false, false, true, {}},
        {"the fence moved before, on a file", TestEngine::Sqlite, true, false, true, {10, 1510}},
        {"the fence moved after the first chunk, on a file", TestEngine::Sqlite, false, true, true, {1510}},
        {"the fence moved and no statement for written rows, on a file", TestEngine::Sqlite, true, false, false, {}},
        {"the fence standing, on a server", TestEngine::Postgres, false, false, true, {}},
        {"the fence moved before, on a server", TestEngine::Postgres, true, false, true, {10, 1510}},
    };
    constexpr long long Rows = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase database(c.engine);
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables(
            {u"CREATE TABLE t (id LONG NOT NULL PRIMARY KEY, a LONG, b LONG)"_s, u"CREATE TABLE f (n LONG)"_s}));
        ASSERT_OK(database.run({u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000) "
                                "INSERT INTO t SELECT i, i, 0 FROM c"_s,
                                u"INSERT INTO f VALUES (1)"_s}));
        Connection conn;
        ASSERT_OK(database.open(conn));
        ConnectionCore& core = *ConnectionAccess::core(conn);
        const KeyOrder order{"SELECT id AS wy_key0, a AS wy_sort0 FROM t WHERE id >= ?", {{false, {}, {}}}};
        KeysetQuery query{{orderedKeys(order, 1), order}, 1, {Value(1)}, "SELECT n FROM f", {}, nullptr};
        query.chunkTime = std::chrono::milliseconds(0); // 256 rows a chunk
        auto before = std::make_shared<Keyset>();
        ASSERT_OK(readKeyset(core, query, *before));
        query.before = before;
        query.findAmongBefore = true;
        query.shownFence = before->fence;
        const KeyOrder unwritten{"SELECT id AS wy_key0, a AS wy_sort0 FROM t WHERE id >= ? AND b <= ?", order.terms};
        FindingStatements finding{{query.keys, query.parameters}, std::nullopt};
        if (c.onceWritten)
            finding.onceWritten = FindingStatement{{orderedKeys(unwritten, 1), unwritten}, {Value(1), Value(0)}};
        query.findings = {finding};
        ASSERT_OK(database.run({u"UPDATE t SET b = 1 WHERE id IN (10, 1510)"_s}));
        if (c.movedBefore)
            ASSERT_OK(database.run({u"UPDATE f SET n = n + 1"_s}));
        int chunks = 0;
        query.betweenChunks = [&](const std::function<bool()>&) {
            if (++chunks == 1 && c.movedAfterFirstChunk)
                EXPECT_OK(database.run({u"UPDATE f SET n = n + 1"_s}));
        };
        Keyset found;
        ASSERT_OK(readKeyset(core, query, found));
        EXPECT_EQ(chunks > 1, c.engine == TestEngine::Sqlite);
        RowOrder::Runs expected;
        for (long long id = 1; id <= Rows; ++id) {
            const auto row = static_cast<Keyset::RowId>(id - 1);
            if (std::find(c.missing.begin(), c.missing.end(), id) != c.missing.end())
                continue;
            if (!expected.empty() && expected.back().second + 1 == row)
                expected.back().second = row;
            else
                expected.emplace_back(row, row);
        }
        EXPECT_EQ(found.found, expected);
    }
}

// The chunks ask the engine whether anything was committed since the chunk
// before, by a mark read inside each chunk's read: another workstation's
// commit between two marks changes it on either engine, a transaction open
// at the first and committed before the second included; on a file nothing
// else does (a server's mark may also move with other databases' work).
TEST(KeysetChunks, TheMarkBetweenChunksChangesWithAnotherWorkstationsCommit)
{
    struct Case {
        const char* name;
        test::TestEngine engine;
        const char* between; // what another workstation runs between the marks
        bool openAtFirst;    // in a transaction open at the first mark
        bool differs;
    };
    const Case cases[] = {
        {"nothing on a file", test::TestEngine::Sqlite, nullptr, false, false},
        {"a read on a file", test::TestEngine::Sqlite, "SELECT count(*) FROM t", false, false},
        {"a commit on a file", test::TestEngine::Sqlite, "UPDATE t SET a = a + 1", false, true},
        {"a write open at the first mark on a file", test::TestEngine::Sqlite, "UPDATE t SET a = a + 1", true, true},
        {"a commit on a server", test::TestEngine::Postgres, "UPDATE t SET a = a + 1", false, true},
        {"a write open at the first mark on a server", test::TestEngine::Postgres, "UPDATE t SET a = a + 1", true,
         true},
    };
    std::map<test::TestEngine, std::unique_ptr<test::TestDatabase>> databases; // one an engine
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<test::TestDatabase>& made = databases[c.engine];
        if (!made) {
            made = std::make_unique<test::TestDatabase>(c.engine);
            ASSERT_EQ(made->failure(), u""_s);
            ASSERT_OK(made->createTables({u"CREATE TABLE t (id LONG NOT NULL PRIMARY KEY, a LONG)"_s}));
            ASSERT_OK(made->run({u"INSERT INTO t VALUES (1, 1)"_s}));
        }
        const test::TestDatabase& database = *made;
        Connection reader;
        Connection other;
        ASSERT_OK(database.open(reader));
        ASSERT_OK(database.open(other));
        EngineConnection& engine = ConnectionAccess::core(reader)->engine();
        const auto mark = [&engine] {
            std::string read;
            EXPECT_OK(engine.beginOneMomentRead());
            EXPECT_OK(engine.commitMark(read));
            engine.endOneMomentRead();
            return read;
        };
        if (c.openAtFirst) {
            ASSERT_OK(other.beginTrans());
            ASSERT_OK(other.execute(Sql::asWritten(QString::fromUtf8(c.between), Sql::Written::TestPlant{})));
        }
        const std::string first = mark();
        if (c.openAtFirst)
            ASSERT_OK(other.commitTrans());
        else if (c.between)
            ASSERT_OK(other.execute(Sql::asWritten(QString::fromUtf8(c.between), Sql::Written::TestPlant{})));
        const std::string second = mark();
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first != second, c.differs) << first << " then " << second;
    }
}

// A Jet file is only read: its mark never moves.
TEST(KeysetChunks, AJetFilesMarkNeverChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"older.ZQ"_s);
    wy::test::jet::writeFile(path.toStdString(), {{"Books", {{"Id", wy::test::jet::Type::Long}}, {}, {}}});
    Connection connection;
    ASSERT_OK(connection.openFile(path));
    EngineConnection& engine = ConnectionAccess::core(connection)->engine();
    std::string first = "unread";
    std::string second = "unread";
    ASSERT_OK(engine.commitMark(first));
    ASSERT_OK(engine.commitMark(second));
    EXPECT_EQ(first, second);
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
    EXPECT_OK(writer.execute(u"UPDATE t SET a = 10 WHERE id = 2"));
    EXPECT_OK(writer.execute(u"INSERT INTO t VALUES (3, 3)"));
    EXPECT_OK(writer.execute(u"DELETE FROM t WHERE id = 1"));
    EXPECT_OK(writer.commitTrans());
    ASSERT_EQ(st->step(), EngineStatement::Step::Row);
    EXPECT_EQ(st->cell(1).integer, 2) << "the read sees its own moment";
    EXPECT_EQ(st->step(), EngineStatement::Step::Done);
    st.reset();
    core.engine().endOneMomentRead();
}

} // namespace
} // namespace wy::db
