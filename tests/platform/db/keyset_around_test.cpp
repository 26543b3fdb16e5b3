// A row found in a list read by page before its count is known at once with
// the rows around it: a page after it by the list's order, a page before it by
// the order turned, a stretch of its own between the first rows and those read
// from the end. Reading on from a stretch towards its neighbour, from either
// side, joins them, no row twice and none missing; the count places the rows
// between and keeps every bookmark, or, where another workstation wrote the
// rows known meanwhile, reads the list again.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/wait_until.h"
#include "test_database.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;

constexpr int AroundRows = 3000; // many more than the keys read at open, and than a page around a row

QString rowText(Recordset& rs, long long position)
{
    return rs.valueAt(position, 0).toText() + u'|' + rs.valueAt(position, 1).toText();
}

QStringList rowsKnown(Recordset& rs)
{
    QStringList rows;
    for (long long p = 0; p < rs.knownRecordCount(); ++p)
        rows << rowText(rs, p);
    return rows;
}

// A list: its rows, and its order.
struct ListOrder {
    Sql from;
    Sql orderBy;
    Sql list() const { return from + u" " + orderBy; }
};

class KeysAroundARowFound : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createTables({u"CREATE TABLE u (n DOUBLE NOT NULL, s TEXT(10) NOT NULL)"_s,
                                         u"CREATE INDEX u_n ON u (n)"_s, u"CREATE TABLE t (n DOUBLE, s TEXT(10))"_s}));
        // Three rows a value of n: runs of ties the keys order; t has every
        // tenth n Null.
        for (const char* table : {"u", "t"})
            ASSERT_OK(database.run({u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                    "INSERT INTO %2 (n, s) SELECT i / 3, 'r' || i FROM c"_s.arg(AroundRows)
                                        .arg(QString::fromLatin1(table))}));
        ASSERT_OK(database.run({u"UPDATE t SET n = NULL WHERE n - 10 * CAST(n / 10 AS INTEGER) = 0"_s}));
        ASSERT_OK(database.open(conn));
    }

    QStringList whole(const Sql& sql)
    {
        Recordset all;
        EXPECT_OK(all.open(sql, conn, CursorType::Keyset, LockType::Optimistic));
        EXPECT_OK(all.settleRecordCount());
        return rowsKnown(all);
    }

    void openPaged(Recordset& rs, const ListOrder& order)
    {
        ASSERT_OK(rs.open(order.list(), conn, CursorType::Keyset, LockType::Optimistic));
        ASSERT_TRUE(rs.recordCountPending());
    }

    // The list's first row whose s is the value, found before the count.
    Recordset::Around around(Recordset& rs, const ListOrder& order, const QString& s, Bookmark& found)
    {
        SqlFragment finding(order.from);
        finding.bind(u" WHERE s = ", text::Value(s));
        finding += u" " + order.orderBy;
        Recordset::Around where = Recordset::Around::Unplaced;
        EXPECT_OK(rs.knowRecordsAround(finding, 40, where, found));
        return where;
    }

    test::TestDatabase database{GetParam()};
    Connection conn;
};

const ListOrder Lists[] = {{u"SELECT n, s FROM u", u"ORDER BY n"},
                           {u"SELECT n, s FROM u", u"ORDER BY n DESC"},
                           {u"SELECT n, s FROM u", u"ORDER BY s DESC"},
                           {u"SELECT n, s FROM u", u"ORDER BY n DESC, s"}};
const ListOrder WithNulls{u"SELECT n, s FROM t", u"ORDER BY n DESC, s"};

// Read on from the stretch around the row found, up to the first rows and
// down to the last rows read from the end (or the list's end), the stretches
// join: the rows known are the list's, and the count reads none again.
TEST_P(KeysAroundARowFound, TheStretchAroundARowFoundJoinsItsNeighboursFromEitherSide)
{
    std::vector<ListOrder> orders(std::begin(Lists), std::end(Lists));
    if (GetParam() == TestEngine::Sqlite) // a server places Null otherwise: not read from the end
        orders.push_back(WithNulls);
    for (const ListOrder& order : orders)
        for (const bool lastRead : {false, true})
            for (const bool fromTheFirst : {false, true}) {
                SCOPED_TRACE(order.list().text().toStdString() + (lastRead ? " last rows read" : "")
                             + (fromTheFirst ? " read on from the first" : " read on from the row found"));
                const QStringList expected = whole(order.list());
                Recordset rs;
                openPaged(rs, order);
                if (lastRead)
                    ASSERT_OK(rs.knowLastRecords(40));
                const long long first = rs.knownRecordCount() - rs.knownRecordsFromTheEnd();
                Bookmark found;
                ASSERT_EQ(around(rs, order, u"r1500"_s, found), Recordset::Around::Found);
                const long long at = rs.positionOf(found);
                EXPECT_EQ(rs.valueAt(at, 1).toText(), u"r1500"_s);
                const long long sought = expected.indexOf(rowText(rs, at));
                ASSERT_GE(sought, first);
                const std::vector<Recordset::KnownStretch> stretches = rs.knownStretches();
                ASSERT_EQ(stretches.size(), lastRead ? 3u : 2u);
                const Recordset::KnownStretch amid = stretches[1];
                EXPECT_GE(at - amid.begin, 40) << "a page before it";
                EXPECT_GE(amid.end - at, 40) << "a page after it";
                EXPECT_EQ(rowsKnown(rs).mid(amid.begin, amid.end - amid.begin),
                          expected.mid(sought - (at - amid.begin), amid.end - amid.begin));
                // Up to the first rows, from the row found or from them.
                for (int read = 0; read < AroundRows && !rs.knownStretches()[0].meetsNext; ++read) {
                    const long long before = rs.knownRecordCount();
                    ASSERT_OK(fromTheFirst ? rs.knowMoreRecords(100) : rs.knowRecordsBefore(found, 100));
                    ASSERT_GT(rs.knownRecordCount(), before);
                }
                // Down to the last rows, or to the list's end.
                for (int read = 0; read < AroundRows && rs.knownRecordCount() < AroundRows; ++read) {
                    const long long before = rs.knownRecordCount();
                    const Bookmark last = rs.bookmarkAt(rs.knownRecordCount() - 1);
                    ASSERT_OK(fromTheFirst || !lastRead ? rs.knowRecordsAfter(found, 100)
                                                        : rs.knowRecordsBefore(last, 100));
                    ASSERT_GT(rs.knownRecordCount(), before);
                }
                ASSERT_TRUE(rs.recordCountPending()) << "read without counting";
                EXPECT_EQ(rowsKnown(rs), expected) << "no row twice, none missing";
                EXPECT_EQ(rowText(rs, rs.positionOf(found)), expected[sought]);
                for (const Recordset::KnownStretch& stretch : rs.knownStretches())
                    EXPECT_TRUE(stretch.meetsNext || stretch.end == AroundRows);
                ASSERT_OK(rs.knowRecordsAfter(found, 100));
                ASSERT_OK(rs.knowRecordsBefore(found, 100));
                ASSERT_OK(rs.knowMoreRecords(100));
                EXPECT_EQ(rs.knownRecordCount(), AroundRows) << "joined, nothing is read on";
                bool reset = false;
                QObject::connect(&rs, &Recordset::rowsReset, [&reset] { reset = true; });
                ASSERT_OK(rs.settleRecordCount());
                QCoreApplication::processEvents();
                EXPECT_FALSE(reset) << "the rows known are the whole read's";
                EXPECT_EQ(rowsKnown(rs), expected);
                EXPECT_EQ(rs.positionOf(found), sought);
            }
}

// The count places the rows between: the row found, the cursor on it, the
// marks among its stretch and across the stretches stay on their rows.
TEST_P(KeysAroundARowFound, TheCountKeepsTheRowsAroundTheRowFound)
{
    const ListOrder order = Lists[3];
    const QStringList expected = whole(order.list());
    Recordset rs;
    openPaged(rs, order);
    ASSERT_OK(rs.knowLastRecords(40));
    Bookmark found;
    ASSERT_EQ(around(rs, order, u"r1500"_s, found), Recordset::Around::Found);
    const long long at = rs.positionOf(found);
    const QString foundLine = rowText(rs, at);
    const long long sought = expected.indexOf(foundLine);
    const BookmarkSet marks = rs.bookmarksBetween(at - 5, at + 5);
    const long long knownThen = rs.knownRecordCount();
    const BookmarkSet acrossTheGaps = rs.bookmarksBetween(0, knownThen - 1);
    ASSERT_OK(rs.setBookmark(found));
    ASSERT_OK(rs.settleRecordCount());
    EXPECT_EQ(rs.recordCount(), AroundRows);
    EXPECT_EQ(rowsKnown(rs), expected);
    EXPECT_EQ(rs.positionOf(found), sought);
    EXPECT_EQ(rs.bookmark(), found) << "the cursor stays on its row";
    EXPECT_EQ(rs.currentPosition(), sought);
    const std::vector<Recordset::PositionRun> marked = rs.positionsOf(marks);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].begin, sought - 5);
    EXPECT_EQ(marked[0].end, sought + 6);
    EXPECT_EQ(rs.rowsIn(acrossTheGaps), knownThen) << "the rows known then, not those between";
}

// A row already known is found where it is; a value no row has finds none;
// a second row found apart from every stretch is left to the count, where
// its place among them is not certain; one next to a stretch joins it.
TEST_P(KeysAroundARowFound, RowsKnownMissingOrOfUncertainPlace)
{
    const ListOrder order = Lists[0];
    const QStringList expected = whole(order.list());
    Recordset rs;
    openPaged(rs, order);
    Bookmark found;
    ASSERT_EQ(around(rs, order, u"r10"_s, found), Recordset::Around::Found);
    EXPECT_EQ(rs.knownStretches().size(), 1u) << "among the first rows";
    EXPECT_EQ(rs.valueAt(rs.positionOf(found), 1).toText(), u"r10"_s);
    EXPECT_EQ(around(rs, order, u"none"_s, found), Recordset::Around::Missing);
    ASSERT_EQ(around(rs, order, u"r1500"_s, found), Recordset::Around::Found);
    ASSERT_EQ(rs.knownStretches().size(), 2u);
    Bookmark next;
    EXPECT_EQ(around(rs, order, u"r2500"_s, next), Recordset::Around::Unplaced) << "before or after r1500's?";
    const long long amidEnd = rs.knownStretches()[1].end;
    ASSERT_EQ(around(rs, order, u"r%1"_s.arg(1500 + (amidEnd - rs.positionOf(found)) + 20), next),
              Recordset::Around::Found);
    const std::vector<Recordset::KnownStretch> stretches = rs.knownStretches();
    ASSERT_EQ(stretches.size(), 3u);
    EXPECT_TRUE(stretches[1].meetsNext) << "it joins the stretch before it";
    const QStringList rows = rowsKnown(rs);
    const long long from = expected.indexOf(rows[stretches[1].begin]);
    EXPECT_EQ(rows.mid(stretches[1].begin), expected.mid(from, stretches[2].end - stretches[1].begin));
    ASSERT_OK(rs.settleRecordCount());
    EXPECT_EQ(rowsKnown(rs), expected);
}

// Another workstation's writes before the count: a row added between the
// first rows and the row found comes with the count, the rows around it
// keeping their bookmarks; a row around it deleted has the list read again.
TEST_P(KeysAroundARowFound, WritesBeforeTheCount)
{
    const ListOrder order = Lists[0];
    struct Case {
        const char* name;
        QString write;
        bool readAgain;
    } cases[] = {
        {"a row added between", u"INSERT INTO u (n, s) VALUES (300.5, 'new')"_s, false},
        {"a row around it deleted", u"DELETE FROM u WHERE s = 'r1501'"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        openPaged(rs, order);
        Bookmark found;
        ASSERT_EQ(around(rs, order, u"r1500"_s, found), Recordset::Around::Found);
        const QString foundLine = rowText(rs, rs.positionOf(found));
        ASSERT_OK(database.run({c.write}));
        bool reset = false;
        QObject::connect(&rs, &Recordset::rowsReset, [&reset] { reset = true; });
        ASSERT_OK(rs.settleRecordCount());
        QCoreApplication::processEvents();
        EXPECT_EQ(reset, c.readAgain);
        const QStringList expected = whole(order.list());
        EXPECT_EQ(rowsKnown(rs), expected);
        if (!c.readAgain) {
            EXPECT_EQ(rowText(rs, rs.positionOf(found)), foundLine);
        }
        ASSERT_OK(database.run({u"DELETE FROM u WHERE s = 'new'"_s}));
        ASSERT_OK(database.run({u"INSERT INTO u (n, s) SELECT 500, 'r1501' WHERE NOT EXISTS "
                                "(SELECT 1 FROM u WHERE s = 'r1501')"_s}));
    }
}

// The row and the rows around it are read on the reader apart, on a file
// too (one read of the file, which is free again once it is over), taken in
// between events, as read at the key, with the rows of a screen either way
// of the row found: showing it reads nothing.
TEST_P(KeysAroundARowFound, TheyAreReadApart)
{
    const ListOrder order = Lists[3];
    const QStringList expected = whole(order.list());
    Recordset rs;
    openPaged(rs, order);
    SqlFragment finding(order.from);
    finding.bind(u" WHERE s = ", text::Value(u"r1500"_s));
    finding += u" " + order.orderBy;
    std::optional<std::pair<Recordset::Around, Bookmark>> told;
    QObject::connect(&rs, &Recordset::recordsAroundKnown,
                     [&told](Recordset::Around around, Bookmark found) { told.emplace(around, found); });
    ASSERT_TRUE(rs.knowRecordsAroundApart(finding, 40));
    EXPECT_EQ(rs.knownStretches().size(), 1u) << "taken in between events only";
    ASSERT_TRUE(wy::test::waitUntil([&told] {
        QCoreApplication::processEvents();
        return told.has_value();
    })) << "the rows read apart never came";
    ASSERT_EQ(told->first, Recordset::Around::Found);
    const long long at = rs.positionOf(told->second);
    for (long long p = at - 20; p <= at + 20; ++p)
        EXPECT_TRUE(rs.holdsRow(rs.bookmarkAt(p))) << "row " << p - at << " from the row found";
    EXPECT_EQ(rs.valueAt(at, 1).toText(), u"r1500"_s);
    ASSERT_TRUE(wy::test::waitUntil([&rs] {
        QCoreApplication::processEvents();
        return !rs.readingAhead();
    })) << "the reader never ended its reads";
    Connection writer;
    ASSERT_OK(database.open(writer));
    writer.setBusyTimeout(0); // a read lock left behind fails the write at once
    EXPECT_OK(writer.execute(u"UPDATE t SET n = n WHERE s = 'r1'"));
    const Recordset::KnownStretch amid = rs.knownStretches().at(1);
    const long long sought = expected.indexOf(rowText(rs, rs.positionOf(told->second)));
    EXPECT_EQ(rowsKnown(rs).mid(amid.begin, amid.end - amid.begin),
              expected.mid(sought - (rs.positionOf(told->second) - amid.begin), amid.end - amid.begin));
    ASSERT_OK(rs.settleRecordCount());
    EXPECT_EQ(rowsKnown(rs), expected);
    EXPECT_EQ(rs.positionOf(told->second), sought);
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysAroundARowFound, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
