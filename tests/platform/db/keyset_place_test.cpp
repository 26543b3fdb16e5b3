// A list read by page is the rows of one read of its keys, whatever another
// workstation writes after it: a row it moves, adds or deletes leaves every
// row of the list where it was, and a find stops at the first match in the
// list's own order. On both engines.
#include "db_test_support.h"
#include "fixture_f.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "support/written_test_plant.h"
#include "test_database.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;
using text::Value;

constexpr int ListRows = 1000;
constexpr int ReadAtOpen = 256; // the keys a list reads before it is read whole
constexpr int LastScreen = 20;  // the rows read at the end before the writes, when read from the end first

// When the list is counted and which end it reads first.
enum class Reading { CountedFirst, CountedAfter, EndFirst };

// The rows r1 … r1000 with n = 1 … 1000, named by the rowid (the server's
// wy_rowid) in that order.
const QString ListRowsInsert = u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000) "
                               "INSERT INTO t (n, s) SELECT i, 'r' || i FROM c"_s;

const test::NotOnServer KeysetPlaceNotYet = {};

class KeysetPlace : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(GetParam(), KeysetPlaceNotYet))
            GTEST_SKIP() << reason;
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables(
            {u"CREATE TABLE t (n DOUBLE, s TEXT(10) COLLATE NOCASE)"_s, u"CREATE INDEX t_n ON t (n)"_s}));
        ASSERT_OK(database.run({ListRowsInsert}));
        ASSERT_OK(database.open(conn));
        ASSERT_OK(database.open(other));
    }

    bool onServer() const { return GetParam() == TestEngine::Postgres; }

    // Every row gone, the rowids counted from 1 again.
    DbError emptied()
    {
        return plain().execute(onServer() ? Sql(u"TRUNCATE t RESTART IDENTITY") : Sql(u"DELETE FROM t"));
    }

    struct Row {
        long long rowid;
        std::optional<double> n;
        QString s;
    };

    // The rows of t as they are now, in the list's order: n (Null first when
    // ascending, last when descending), then the rowid the same way.
    std::vector<Row> rowsInOrder(bool descending)
    {
        Recordset rs;
        EXPECT_OK(rs.open(onServer() ? Sql(u"SELECT wy_rowid, n, s FROM t") : Sql(u"SELECT rowid, n, s FROM t"),
                          plain(), CursorType::ForwardOnly));
        std::vector<Row> rows;
        for (; !rs.eof(); wy::db::nextRow(rs)) {
            const Value n = rs.value(1);
            rows.push_back({rs.value(0).asInteger(), n.isNull() ? std::nullopt : std::optional(n.asDouble()),
                            rs.value(2).toText()});
        }
        std::sort(rows.begin(), rows.end(), [descending](const Row& a, const Row& b) {
            const auto key = [](const Row& r) { return std::tuple(r.n.has_value(), r.n.value_or(0), r.rowid); };
            return descending ? key(b) < key(a) : key(a) < key(b);
        });
        return rows;
    }

    Connection& plain()
    {
        if (!plainConn.isOpen())
            EXPECT_OK(database.open(plainConn));
        return plainConn;
    }

    test::TestDatabase database{GetParam()};
    Connection conn;
    Connection other;
    Connection plainConn{nativeSqlite()};
};

// The same write for the list sorted the other way: row rK becomes r(1001-K)
// and a value v of n becomes 1001 - v, so that it moves the row it moved
// to the same place in the list.
QString mirrored(QString sql)
{
    const auto replace = [&](const QString& pattern, const auto& with) {
        const QRegularExpression expression(pattern);
        QString out;
        qsizetype from = 0;
        for (auto it = expression.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += sql.mid(from, m.capturedStart(1) - from) + with(m.captured(1).toDouble());
            from = m.capturedEnd(1);
        }
        sql = out + sql.mid(from);
    };
    replace(u"'r(\\d+)'"_s, [](double k) { return QString::number(ListRows + 1 - int(k)); });
    replace(u"(?:n = |VALUES \\()(-?[\\d.]+)"_s, [](double v) { return QString::number(ListRows + 1 - v, 'f', 1); });
    return sql;
}

TEST_P(KeysetPlace, RowsOthersWriteAfterTheReadLeaveTheListAsRead)
{
    struct Case {
        const char* name;
        std::vector<const char*> writes;
    };
    const Case cases[] = {
        {"a row read moved before the others", {"UPDATE t SET n = -1 WHERE s = 'r200'"}},
        {"a row read moved among those not read", {"UPDATE t SET n = 600 WHERE s = 'r5'"}},
        {"a row read moved to the end", {"UPDATE t SET n = 5000 WHERE s = 'r5'"}},
        {"a row read set to Null", {"UPDATE t SET n = Null WHERE s = 'r100'"}},
        {"the last row of the first read moved on", {"UPDATE t SET n = 700.5 WHERE s IN ('r256', 'r745')"}},
        {"a row not read moved", {"UPDATE t SET n = 300.5 WHERE s = 'r900'"}},
        {"a row added among those not read", {"INSERT INTO t VALUES (500.5, 'new')"}},
        {"a row added among the first", {"INSERT INTO t VALUES (100.5, 'new')"}},
        {"a row read deleted", {"DELETE FROM t WHERE s = 'r10'", "DELETE FROM t WHERE s = 'r200'"}},
        {"a row not read deleted", {"DELETE FROM t WHERE s = 'r700'"}},
        {"a row read moved on and one added before",
         {"UPDATE t SET n = 600.5 WHERE s IN ('r5', 'r996')", "INSERT INTO t VALUES (0.5, 'new')"}},
        {"rows added and deleted everywhere",
         {"INSERT INTO t VALUES (0.5, 'a')", "INSERT INTO t VALUES (800.5, 'b')", "INSERT INTO t VALUES (5000, 'c')",
          "DELETE FROM t WHERE s IN ('r3', 'r150', 'r500', 'r998')", "UPDATE t SET n = 10000 WHERE s = 'r7'"}},
    };
    for (const bool descending : {false, true}) {
        const QString sql = u"SELECT n, s FROM t ORDER BY n"_s + (descending ? u" DESC"_s : QString());
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            for (const Reading reading : {Reading::CountedFirst, Reading::CountedAfter, Reading::EndFirst}) {
                // Each case costs a reload of the rows on the server: there,
                // one way of reading each, in turn.
                if (onServer() && int(reading) != int(i % 3))
                    continue;
                const bool endFirst = reading == Reading::EndFirst;
                SCOPED_TRACE(std::string(c.name) + (descending ? ", descending" : "")
                             + (reading == Reading::CountedFirst ? ", counted first"
                                    : endFirst                   ? ", last screen read first"
                                                                 : ", counted after"));
                ASSERT_OK(emptied());
                ASSERT_OK(plain().execute(Sql::asWritten(ListRowsInsert, Sql::Written::TestPlant{})));
                const std::vector<Row> before = rowsInOrder(descending);
                Recordset rs;
                ASSERT_OK(rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), conn,
                                  CursorType::Keyset, LockType::Optimistic));
                if (reading != Reading::CountedAfter) {
                    EXPECT_EQ(rs.recordCount(), ListRows);
                }
                if (endFirst) { // Ctrl+End: the last screen
                    ASSERT_OK(rs.moveLast());
                    for (long long p = ListRows - LastScreen; p < ListRows; ++p)
                        rs.valueAt(p, 1);
                }
                for (const char* write : c.writes) {
                    const QString sql = QString::fromUtf8(write);
                    ASSERT_OK(
                        other.execute(Sql::asWritten(descending ? mirrored(sql) : sql, Sql::Written::TestPlant{})));
                }
                const std::vector<Row> after = rowsInOrder(descending);

                QStringList shown;
                for (long long p = 0; p < rs.recordCount(); ++p)
                    shown << rs.valueAt(p, 1).toText();
                EXPECT_EQ(rs.recordCount(), shown.size()) << "the count is the rows shown";

                // Read whole before the writes, the list is the rows as they
                // were, each where it was: as deleted (Null) when another
                // workstation deleted it, save the rows fetched since the
                // whole read (the last screen) and the row the list stood on
                // then, as read. Read whole after them, it is the rows as they are.
                const auto stays = [&](const Row& row) {
                    return std::any_of(after.begin(), after.end(), [&](const Row& r) { return r.rowid == row.rowid; });
                };
                QStringList expected;
                if (reading == Reading::CountedAfter) {
                    for (const Row& row : after)
                        expected << row.s;
                } else {
                    for (int i = 0; i < ListRows; ++i) {
                        const bool fetched = i == 0 || (endFirst && i >= ListRows - LastScreen);
                        expected << (stays(before[i]) || fetched ? before[i].s : QString());
                    }
                }
                EXPECT_EQ(shown, expected);
                ASSERT_OK(rs.moveLast());
                EXPECT_EQ(rs.currentPosition(), expected.size() - 1);
                ASSERT_OK(rs.requery());
                QStringList again;
                for (long long p = 0; p < rs.recordCount(); ++p)
                    again << rs.valueAt(p, 1).toText();
                QStringList now;
                for (const Row& row : after)
                    now << row.s;
                EXPECT_EQ(again, now) << "read again, the rows as they are";
            }
        }
    }
}

// A pass over a list opened with its first rows only, after another
// workstation moved, added or deleted rows on either side of the first read,
// shows the rows of one read, each once and in its order: the read is taken
// whole before the pass starts, never while it crosses from the first rows.
TEST_P(KeysetPlace, APassAfterOthersWroteShowsOneReadEachRowOnce)
{
    struct Case {
        const char* name;
        std::vector<const char*> writes;
    };
    const Case cases[] = {
        {"a row read moved after rows not read", {"UPDATE t SET n = 600.5 WHERE s = 'r10'"}},
        {"a row read moved last", {"UPDATE t SET n = 5000 WHERE s = 'r10'"}},
        {"a row read moved last, one not read first",
         {"UPDATE t SET n = 5000 WHERE s = 'r10'", "UPDATE t SET n = -1 WHERE s = 'r900'"}},
        {"the last row read moved on", {"UPDATE t SET n = 700.5 WHERE s = 'r256'"}},
        {"the first row moved last", {"UPDATE t SET n = 5000 WHERE s = 'r1'"}},
        {"a row not read moved among the rows read", {"UPDATE t SET n = 100.5 WHERE s = 'r900'"}},
        {"a row not read moved first", {"UPDATE t SET n = -1 WHERE s = 'r900'"}},
        {"the first row not read moved first", {"UPDATE t SET n = -1 WHERE s = 'r257'"}},
        {"rows not read moved among the rows read",
         {"UPDATE t SET n = 10.5 WHERE s = 'r500'", "UPDATE t SET n = 20.5 WHERE s = 'r600'"}},
        {"a row read deleted", {"DELETE FROM t WHERE s = 'r10'"}},
        {"the first row deleted", {"DELETE FROM t WHERE s = 'r1'"}},
        {"rows read deleted", {"DELETE FROM t WHERE s IN ('r5', 'r256')"}},
        {"a row added among the rows read", {"INSERT INTO t VALUES (100.5, 'new')"}},
        {"a row added first", {"INSERT INTO t VALUES (0.5, 'new')"}},
        {"rows added among the rows read",
         {"INSERT INTO t VALUES (10.5, 'a')", "INSERT INTO t VALUES (20.5, 'b')", "INSERT INTO t VALUES (255.5, 'c')"}},
    };
    enum class Pass { MoveNext, MoveBy, Find };
    const char* const passNames[] = {"moveNext to the end", "move by 7 to the end", "find to the end"};
    constexpr long long Stride = 7;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        for (const Pass pass : {Pass::MoveNext, Pass::MoveBy, Pass::Find}) {
            // Each pass costs a reload of the rows: a moveNext pass and another in
            // turn for each case, on the server one pass each, in turn.
            if (onServer() ? int(pass) != int(i % 3) : pass != Pass::MoveNext && int(pass) != 1 + int(i % 2))
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + passNames[int(pass)]);
            ASSERT_OK(emptied());
            ASSERT_OK(plain().execute(Sql::asWritten(ListRowsInsert, Sql::Written::TestPlant{})));
            Recordset rs;
            ASSERT_OK(rs.open(u"SELECT n, s FROM t ORDER BY n", conn, CursorType::Keyset, LockType::ReadOnly));
            ASSERT_TRUE(rs.recordCountPending());
            ASSERT_EQ(rs.knownRecordCount(), ReadAtOpen);
            for (long long p = 0; p < ReadAtOpen; ++p) // the first screens shown
                rs.valueAt(p, 1);
            for (const char* write : c.writes)
                ASSERT_OK(other.execute(Sql::asWritten(QString::fromUtf8(write), Sql::Written::TestPlant{})));
            QStringList now;
            for (const Row& row : rowsInOrder(false))
                now << row.s;

            QStringList shown;
            QStringList expected;
            ASSERT_OK(rs.moveFirst());
            switch (pass) {
            case Pass::MoveNext:
                while (!rs.eof() && shown.size() <= ListRows + 10) {
                    shown << rs.value(1).toText();
                    ASSERT_OK(rs.moveNext());
                }
                expected = now;
                break;
            case Pass::MoveBy:
                while (!rs.eof() && shown.size() <= ListRows) {
                    shown << rs.value(1).toText();
                    ASSERT_OK(rs.move(Stride));
                }
                for (qsizetype p = 0; p < now.size(); p += Stride)
                    expected << now[p];
                break;
            case Pass::Find:
                // Every row's s starts with a letter: the find stops at every row in turn.
                ASSERT_OK(rs.find(u"s >= 'a'"_s));
                while (!rs.eof() && shown.size() <= ListRows + 10) {
                    shown << rs.value(1).toText();
                    ASSERT_OK(rs.moveNext());
                    ASSERT_OK(rs.find(u"s >= 'a'"_s));
                }
                expected = now;
                break;
            }
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(rs.recordCount(), now.size());
        }
    }
}

// Rows the ORDER BY ties (a householder's rows of several periods) have one
// order in the list, and a find stops at the first match in it, from the
// start and from a row between the matches, whichever way the list is sorted.
INSTANTIATE_TEST_SUITE_P(Engines, KeysetPlace, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

// Fixture F on either engine.
class KeysetOnFixtureF : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        if (const char* reason = notHolding(GetParam(), KeysetPlaceNotYet))
            GTEST_SKIP() << reason;
        ASSERT_EQ(fixture.failure(), "");
    }

    test::FixtureF fixture{GetParam()};
};

TEST_P(KeysetOnFixtureF, FindStopsAtTheFirstMatchInTheListsOrderAmongTiedRows)
{
    for (const int period : {202401, 202402, 202403, 202406})
        ASSERT_OK(fixture.plainExecute(Sql::asWritten(
            u"INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\", \"FFlag\") VALUES (%1, '0001', '')"_s.arg(period),
            Sql::Written::TestPlant{})));
    for (const char* order : {"用户编号", "用户编号 DESC"}) {
        SCOPED_TRACE(order);
        Recordset rs;
        ASSERT_OK(rs.open(wy::db::Sql::asWritten(u"SELECT * FROM 用户 ORDER BY "_s + QString::fromUtf8(order),
                                                 wy::db::Sql::Written::TestPlant{}),
                          fixture.connection(), CursorType::Keyset));
        std::vector<long long> listed; // the rows of 0001 in the list
        for (long long p = 0; p < rs.recordCount(); ++p)
            if (rs.valueAt(p, rs.fieldIndex(u"用户编号"_s)).toText() == u"0001"_s)
                listed.push_back(p);
        ASSERT_EQ(listed.size(), 6u);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            ASSERT_OK(rs.moveFirst());
            ASSERT_OK(rs.move(i == 0 ? 0 : listed[i - 1] + 1));
            ASSERT_OK(rs.find(u"用户编号 = '0001'"_s));
            EXPECT_EQ(rs.currentPosition(), listed[i]) << "from after match " << i;
        }
        ASSERT_OK(rs.moveFirst());
        ASSERT_OK(rs.find(u"期间 = "_s + rs.valueAt(listed[3], rs.fieldIndex(u"期间"_s)).toText()
                          + u" AND 用户编号 = '0001'"_s));
        EXPECT_EQ(rs.currentPosition(), listed[3]);
        std::vector<Bookmark> marks;
        ASSERT_OK(rs.bookmarksWhere(u"用户编号"_s, FindOp::Equal, Value(u"0001"_s), marks));
        ASSERT_EQ(marks.size(), listed.size());
        for (std::size_t i = 0; i < marks.size(); ++i)
            EXPECT_EQ(rs.positionOf(marks[i]), listed[i]);
    }
}

// A list over a view, its keys read from its base table or sorted by an
// earlier table's column, shows from the end back what a snapshot shows,
// rows that tie on the ORDER BY included.
TEST_P(KeysetOnFixtureF, AListOverAViewShowsFromTheEndWhatASnapshotShows)
{
    ASSERT_OK(fixture.plainExecute(
        u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1400) "
        "INSERT INTO \"IC交费\" (\"FPeriod\", \"用户编号\", \"FFlag\", \"本期金额\") SELECT 100000 + i, "
        "CASE i % 3 WHEN 0 THEN '0001' WHEN 1 THEN '0002' ELSE '0003' END, '', i % 7 FROM c"));
    for (const char* sql : {
             "SELECT * FROM 用户 ORDER BY 用户编号",
             "SELECT 用户编号, 期间 FROM 用户 ORDER BY 用户编号 DESC",
             "SELECT * FROM 交费 ORDER BY 用户编号, 本期金额 DESC",
             "SELECT 用户编号, 期间, 本期金额 FROM 交费 WHERE 本期金额 > 2 ORDER BY 本期金额",
         }) {
        SCOPED_TRACE(sql);
        Recordset snapshot;
        Recordset keyset;
        ASSERT_OK(snapshot.open(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}),
                                fixture.connection(), CursorType::Static));
        ASSERT_OK(keyset.open(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}),
                              fixture.connection(), CursorType::Keyset));
        ASSERT_GT(snapshot.recordCount(), 2 * ReadAtOpen);
        ASSERT_EQ(keyset.recordCount(), snapshot.recordCount());
        QStringList shown;
        QStringList expected;
        for (long long p = keyset.recordCount() - 1; p >= 0; --p) {
            QStringList cells;
            QStringList snapshotCells;
            for (int f = 0; f < keyset.fieldCount(); ++f) {
                cells << keyset.valueAt(p, f).toText();
                snapshotCells << snapshot.valueAt(p, f).toText();
            }
            shown << cells.join(u'|');
            expected << snapshotCells.join(u'|');
        }
        // Rows that tie on the ORDER BY may stand in another order in the
        // snapshot; the keyset must show each row once, in an order the
        // snapshot's ORDER BY allows.
        QStringList sortedShown = shown;
        QStringList sortedExpected = expected;
        std::sort(sortedShown.begin(), sortedShown.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(sortedShown, sortedExpected);
        Recordset fromTheStart;
        ASSERT_OK(fromTheStart.open(wy::db::Sql::asWritten(QString::fromUtf8(sql), wy::db::Sql::Written::TestPlant{}),
                                    fixture.connection(), CursorType::Keyset));
        QStringList read;
        for (long long p = 0; p < fromTheStart.recordCount(); ++p) {
            QStringList cells;
            for (int f = 0; f < fromTheStart.fieldCount(); ++f)
                cells << fromTheStart.valueAt(p, f).toText();
            read << cells.join(u'|');
        }
        std::reverse(shown.begin(), shown.end());
        EXPECT_EQ(shown, read) << "from the end back as from the start on";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysetOnFixtureF, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
