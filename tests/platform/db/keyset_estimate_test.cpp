// Until a list is counted it is taken to hold the rows its connection last
// counted of the same statement and values, else, on a server, the rows the
// planner expects, read with the rows ahead; a file keeps no estimate worth
// showing, and the rows known stand for the list. Once counted, a server's
// list has its last page read ahead, so that going to its last row reads
// nothing then; a row written after that read shows as read, as any row
// read ahead does, and one written before it as written.
#include "db_test_support.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/wait_until.h"
#include "support/written_test_plant.h"
#include "test_database.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

using test::TestEngine;

constexpr int Rows = 3000; // many more than the keys read at open, and pages more than a list keeps
constexpr int LastPage = 64;
constexpr char16_t ListOfIds[] = u"SELECT id, s FROM t WHERE id > ? ORDER BY id";

class KeysetEstimate : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_OK(database.createIdTable(Rows));
        if (onServer())
            ASSERT_OK(database.run({u"ANALYZE t"_s}));
        ASSERT_OK(database.open(conn));
        ASSERT_OK(database.open(other));
    }

    bool onServer() const { return GetParam() == TestEngine::Postgres; }

    // Opens the list of the ids after `after`, its reader ahead made (on a server).
    void openList(Recordset& rs, int after)
    {
        ASSERT_OK(rs.open(ListOfIds, conn, CursorType::Keyset, LockType::ReadOnly, {text::Value(after)}));
        ASSERT_TRUE(rs.recordCountPending());
        ASSERT_EQ(rs.readsAheadApart(), onServer());
    }

    // Waits for the reads ahead to be done and taken in.
    static void awaitReadAhead(Recordset& rs)
    {
        EXPECT_TRUE(wy::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return !rs.readingAhead();
        })) << "the rows read ahead never came";
        QCoreApplication::processEvents();
    }

    // Another workstation's write, made of the test's numbers.
    DbError otherWrites(const QString& sql) { return other.execute(Sql::asWritten(sql, Sql::Written::TestPlant{})); }

    test::TestDatabase database{GetParam()};
    Connection conn;
    Connection other{nativeSqlite()};
};

TEST_P(KeysetEstimate, AListStandsOnTheCountLastTakenOfTheSameStatementAndValues)
{
    constexpr int Remaining = Rows - 10; // after another workstation's delete
    {
        Recordset counted;
        openList(counted, 100);
        EXPECT_EQ(counted.recordCount(), Rows - 100);
    }
    ASSERT_OK(otherWrites(u"DELETE FROM t WHERE id > %1"_s.arg(Remaining)));
    struct Case {
        const char* name;
        int after;
        long long estimated; // -1: the rows known, or on a server the planner's
    };
    const Case cases[] = {
        {"the same values", 100, Rows - 100},
        {"other values", 200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        bool told = false;
        QObject::connect(&rs, &Recordset::recordEstimateArrived, [&told] { told = true; });
        openList(rs, c.after);
        awaitReadAhead(rs);
        if (c.estimated >= 0) {
            EXPECT_EQ(rs.estimatedRecordCount(), c.estimated) << "as counted, others' writes since or not";
            EXPECT_FALSE(told) << "no estimate read where a count stands";
        } else if (onServer()) {
            EXPECT_TRUE(told);
            EXPECT_GT(rs.estimatedRecordCount(), rs.knownRecordCount());
        } else {
            EXPECT_FALSE(told);
            EXPECT_EQ(rs.estimatedRecordCount(), rs.knownRecordCount());
        }
        EXPECT_EQ(rs.recordCount(), Remaining - c.after);
        EXPECT_EQ(rs.estimatedRecordCount(), Remaining - c.after) << "counted, the count";
    }
    Recordset again;
    openList(again, 100);
    EXPECT_EQ(again.estimatedRecordCount(), Remaining - 100) << "the count taken last";
}

// A file keeps no estimate: its planner, without statistics, guesses.
class KeysetEstimateOnServer : public KeysetEstimate {};

TEST_P(KeysetEstimateOnServer, TheRowsArePlannedWithTheValuesBound)
{
    for (const int after : {200, Rows - 500}) {
        SCOPED_TRACE(after);
        Recordset rs;
        openList(rs, after);
        awaitReadAhead(rs);
        const long long rows = Rows - after;
        EXPECT_GE(rs.estimatedRecordCount(), std::max<long long>(rows / 2, rs.knownRecordCount()));
        EXPECT_LE(rs.estimatedRecordCount(), rows * 2);
    }
}

TEST_P(KeysetEstimate, OnceCountedTheLastPageIsReadAhead)
{
    struct Case {
        const char* name;
        bool writtenBeforeTheCount;
        const char* lastRow;
    };
    const Case cases[] = {
        {"written before the count", true, "new"},
        {"written after the last page was read", false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_OK(other.execute(u"UPDATE t SET s = 'old'"));
        Recordset rs;
        openList(rs, 0);
        if (c.writtenBeforeTheCount)
            ASSERT_OK(otherWrites(u"UPDATE t SET s = 'new' WHERE id = %1"_s.arg(Rows)));
        ASSERT_OK(rs.settleRecordCount());
        awaitReadAhead(rs);
        ASSERT_OK(otherWrites(u"UPDATE t SET s = 'new' WHERE id IN (%1, %2)"_s.arg(Rows).arg(Rows - LastPage)));
        for (const int position : {Rows - LastPage, Rows - 1})
            EXPECT_EQ(rs.holdsRow(rs.bookmarkAt(position)), onServer()) << "row " << position;
        EXPECT_EQ(rs.valueAt(Rows - 1, 1).toText(), onServer() ? QString::fromUtf8(c.lastRow) : u"new"_s);
        EXPECT_FALSE(rs.holdsRow(rs.bookmarkAt(Rows - LastPage - 1))) << "the last page only";
    }
}

// Paging on from the first rows lets go of the oldest pages; the last page,
// let go of among them, is read ahead again (a file reads it at the key, a
// few lookups).
TEST_P(KeysetEstimateOnServer, TheLastPageLetGoOfIsReadAheadAgain)
{
    Recordset rs;
    openList(rs, 0);
    ASSERT_OK(rs.settleRecordCount());
    awaitReadAhead(rs);
    ASSERT_TRUE(rs.holdsRow(rs.bookmarkAt(Rows - 1)));
    for (int first = 0; first < Rows - LastPage; first += LastPage) {
        rs.readAhead(first, first + LastPage - 1);
        awaitReadAhead(rs);
    }
    EXPECT_TRUE(rs.holdsRow(rs.bookmarkAt(Rows - 1)));
    EXPECT_TRUE(rs.holdsRow(rs.bookmarkAt(Rows - LastPage)));
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysetEstimate, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });
INSTANTIATE_TEST_SUITE_P(Engines, KeysetEstimateOnServer, ::testing::Values(TestEngine::Postgres),
                         [](const auto& info) { return test::engineName(info.param); });

} // namespace
} // namespace wy::db
