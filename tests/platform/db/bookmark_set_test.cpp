// Marks held as runs of bookmarks must name exactly the rows a plain set of
// bookmarks names, whatever the operations, and the rows another
// workstation added among those a list read from its end
// had not read yet (which stand out of the order of their bookmarks).
#include "db_test_support.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/written_test_plant.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

// The fixed cases use position 39 as the last row, so they hold just for 40 rows.
constexpr int Rows = 40;
constexpr int LongRows = 1000; // read from the end, the middle stays unread

// The random tests cast a number from 0 to 8 to this type, so an operation added here needs the 9
// raised in both of them, and a case in apply.
enum class Op { Mark, Unmark, MarkRange, UnmarkRange, Toggle, All, Invert, Unite, Clear };
// Both ends of a range belong to it. Operations on a single row read from alone; All, Invert and
// Clear read neither.
struct Step {
    Op op;
    int from = 0; // positions of the rows as they stand before the step
    int to = 0;
};

// Holds the same marks twice, as runs in marks and row by row in plain. apply changes both by the
// same step, and expectSameRows then compares them, plain being the one taken as right.
class BookmarkSetTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }

    // Rows 1 to count (n = 10 times the row) read by page as the lists read
    // theirs, none marked. With rows to add, the list is counted and its last
    // screen read (Ctrl+End) before another workstation adds them, then read again.
    void fresh(int count = Rows, const std::vector<int>& added = {})
    {
        // The recordset closes before its connection, and both sets are emptied because their
        // bookmarks belong to the old list.
        rs.close();
        EXPECT_FALSE(conn.close().isError());
        marks.clear();
        plain.clear();
        // createFile refuses a file that exists, so each call takes a new number.
        const QString path = dir.filePath(u"rows%1.ZQ"_s.arg(++files));
        ASSERT_OK(Connection::createFile(path));
        Connection setup{nativeSqlite()};
        ASSERT_OK(setup.openFile(path));
        ASSERT_OK(setup.execute(u"CREATE TABLE t (n INTEGER)"));
        // With count 40, c runs from 1 to 40 and n from 10 to 400. The gaps of ten leave room for
        // values such as 5005 between two rows.
        ASSERT_OK(setup.execute(Sql::asWritten(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                               "WHERE i < %1) INSERT INTO t SELECT 10 * i FROM c"_s.arg(count),
                                               Sql::Written::TestPlant{})));
        ASSERT_OK(conn.openFile(path));
        // Ordered by n, a row added later stands by its value and not by when it was inserted.
        ASSERT_OK(rs.open(u"SELECT n FROM t ORDER BY n", conn, CursorType::Keyset, LockType::Optimistic));
        if (added.empty())
            return;
        ASSERT_EQ(rows(), count);
        ASSERT_OK(rs.moveLast());
        // For 1000 rows this reads positions 980 to 999. A caller that adds rows needs a count of
        // at least 20, or p would start below 0.
        for (int p = count - 20; p < count; ++p)
            rs.valueAt(p, 0);
        for (const int n : added)
            ASSERT_OK(setup.execute(Sql::asWritten(u"INSERT INTO t VALUES (%1)"_s.arg(n), Sql::Written::TestPlant{})));
        ASSERT_EQ(rows(), count) << "rows others add join the list when it is read again";
        // For three rows added to 1000 the count goes to 1003 here, and positions after the first
        // of them shift.
        ASSERT_OK(rs.requery());
        ASSERT_EQ(rows(), count + int(added.size()));
    }

    Bookmark at(int position) const { return rs.bookmarkAt(position); }
    int rows() const { return int(rs.recordCount()); }

    // Each case changes marks through the operations of BookmarkSet and plain by plain loops over
    // positions, so that a mistake in the runs is not repeated in the expected set.
    void apply(const Step& step)
    {
        const int last = rows() - 1;
        switch (step.op) {
        case Op::Mark:
            marks.insert(at(step.from));
            plain.insert(at(step.from));
            break;
        case Op::Unmark:
            marks.erase(at(step.from));
            plain.erase(at(step.from));
            break;
        case Op::MarkRange:
        case Op::UnmarkRange:
            if (step.op == Op::MarkRange)
                marks |= rs.bookmarksBetween(step.from, step.to);
            else
                for (const BookmarkSet::Run& run : rs.bookmarksBetween(step.from, step.to).runs())
                    marks.erase(run.first, run.last);
            // The casts to void give both branches one type, as insert and erase return different
            // ones.
            for (int p = step.from; p <= step.to; ++p)
                step.op == Op::MarkRange ? (void)plain.insert(at(p)) : (void)plain.erase(at(p));
            break;
        case Op::Toggle:
            if (marks.contains(at(step.from)))
                marks.erase(at(step.from));
            else
                marks.insert(at(step.from));
            // erase gives the number of bookmarks removed: 0 means that the row was not marked, so
            // it is marked now.
            if (!plain.erase(at(step.from)))
                plain.insert(at(step.from));
            break;
        case Op::All:
            marks |= rs.bookmarksBetween(0, last);
            for (int p = 0; p <= last; ++p)
                plain.insert(at(p));
            break;
        case Op::Invert: {
            // The complement needs a bound, here all the rows of the list; plain is built anew
            // from the rows it does not hold.
            marks = marks.complementWithin(rs.bookmarksBetween(0, last));
            std::set<Bookmark> inverse;
            for (int p = 0; p <= last; ++p)
                if (!plain.count(at(p)))
                    inverse.insert(at(p));
            plain = inverse;
            break;
        }
        case Op::Unite: {
            // Every third row from the first position to the second, as a pass finds them.
            std::vector<Bookmark> found;
            for (int p = step.from; p <= step.to; p += 3)
                found.push_back(at(p));
            // Turned round, the bookmarks reach BookmarkSet::of from the last to the first, which
            // shows that it takes them out of order. From 0 to 30 that is 30, 27 and so on down to
            // 0.
            std::reverse(found.begin(), found.end());
            marks |= BookmarkSet::of(found);
            plain.insert(found.begin(), found.end());
            break;
        }
        case Op::Clear:
            marks.clear();
            plain.clear();
            break;
        }
    }

    // Asks the marks in three ways, which must agree with plain: contains for each row,
    // positionsOf for the runs of positions and rowsIn for the number of rows.
    void expectSameRows(const std::string& where) const
    {
        std::vector<long long> expected;
        for (int p = 0; p < rows(); ++p) {
            EXPECT_EQ(marks.contains(at(p)), plain.count(at(p)) == 1) << where << ", row " << p;
            if (plain.count(at(p)))
                expected.push_back(p);
        }
        std::vector<long long> named;
        // The end of a position run is not part of it. As the vectors are compared in order,
        // positionsOf must also give its runs ascending and without a row twice.
        for (const Recordset::PositionRun& run : rs.positionsOf(marks))
            for (long long p = run.begin; p < run.end; ++p)
                named.push_back(p);
        EXPECT_EQ(named, expected) << where;
        EXPECT_EQ(rs.rowsIn(marks), (long long)plain.size()) << where;
    }

    // Declared first and so destroyed last: the recordset and the connection are gone before the
    // directory is removed.
    QTemporaryDir dir;
    int files = 0;
    Connection conn;
    Recordset rs;
    BookmarkSet marks;
    std::set<Bookmark> plain;
};

TEST_F(BookmarkSetTest, NamesTheRowsAPlainSetNames)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The first case goes from 2-5 and 7-9 to 2-9 once 6 is marked. Taking out 3-8 leaves 2 and 9,
    // adding 0-1 makes 0-2 and 9, and the last step, wider than what is marked, empties the set.
    const std::vector<Case> cases = {
        {"ranges that touch merge, and a range taken out of one splits it",
         {{Op::MarkRange, 2, 5},
          {Op::MarkRange, 7, 9},
          {Op::MarkRange, 6, 6},
          {Op::UnmarkRange, 3, 8},
          {Op::MarkRange, 0, 1},
          {Op::UnmarkRange, 0, 39}}},
        {"Ctrl+click toggles, next to each other and apart",
         {{Op::Toggle, 3}, {Op::Toggle, 4}, {Op::Toggle, 5}, {Op::Toggle, 4}, {Op::Toggle, 3}, {Op::Toggle, 20}}},
        {"all, a few unmarked at the ends and within, inverted twice",
         {{Op::All}, {Op::Toggle, 0}, {Op::Toggle, 39}, {Op::Unmark, 17}, {Op::Invert}, {Op::Invert}}},
        {"marks made in any order, repeated", {{Op::Mark, 9}, {Op::Mark, 1}, {Op::Mark, 9}, {Op::Mark, 8}}},
        {"a pass's rows united with ranges", {{Op::MarkRange, 10, 12}, {Op::Unite, 0, 30}, {Op::Invert}}},
        {"cleared, then the last row alone", {{Op::All}, {Op::Clear}, {Op::Mark, 39}, {Op::Invert}}},
    };
    // Each case starts on a new file with nothing marked, and the sets are compared after each
    // step, so a failure names the step that caused it.
    for (const Case& c : cases) {
        fresh();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            apply(c.steps[i]);
            expectSameRows(std::string(c.name) + ", step " + std::to_string(i + 1));
        }
    }
}

TEST_F(BookmarkSetTest, LongRandomSequencesNameTheSameRows)
{
    // The fixed seed gives the same sequence in each run, so a failing step can be repeated.
    std::mt19937 random(55);
    for (int i = 0; i < 400 && rows() > 2; ++i) {
        const int a = int(random() % unsigned(rows()));
        const int b = int(random() % unsigned(rows()));
        const Op op = Op(random() % 9);
        // The two positions are put in order, since the range steps count upward from the first to
        // the second.
        apply({op, std::min(a, b), std::max(a, b)});
        expectSameRows("step " + std::to_string(i));
        // Each step builds on the marks before it, so after a first failure the later ones would
        // tell nothing new.
        if (HasFailure())
            return;
    }
}

TEST_F(BookmarkSetTest, RowsAddedAmongThoseNotReadAreMarkedWhereTheyStand)
{
    // n = 5005 stands at 500, 5015 at 502 and 6005 at 603, after the rows
    // their bookmarks follow; 5000 stands at 499 and 10000 last, at 1002.
    const std::vector<int> added = {5005, 5015, 6005};
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"all, inverted, and again with a row added unmarked",
         {{Op::All}, {Op::Invert}, {Op::Invert}, {Op::Toggle, 500}, {Op::Invert}, {Op::Invert}}},
        {"ranges that begin, end and hold rows added",
         {{Op::MarkRange, 500, 500},
          {Op::MarkRange, 495, 499},
          {Op::MarkRange, 502, 610},
          {Op::UnmarkRange, 501, 603},
          {Op::Invert},
          {Op::UnmarkRange, 0, 500}}},
        {"the rows in turn around the rows added",
         {{Op::MarkRange, 499, 499}, {Op::MarkRange, 501, 501}, {Op::Mark, 1002}, {Op::Invert}}},
        {"a pass's rows united", {{Op::Unite, 450, 650}, {Op::Invert}, {Op::UnmarkRange, 600, 700}}},
    };
    for (const Case& c : cases) {
        fresh(LongRows, added);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            apply(c.steps[i]);
            expectSameRows(std::string(c.name) + ", step " + std::to_string(i + 1));
        }
    }
    std::mt19937 random(55);
    fresh(LongRows, added);
    for (int i = 0; i < 150; ++i) {
        // Mostly about the rows added.
        const auto near = [&] { return int(std::min<unsigned>(490 + random() % 120, unsigned(rows() - 1))); };
        const int a = random() % 3 ? near() : int(random() % unsigned(rows()));
        const int b = random() % 3 ? near() : int(random() % unsigned(rows()));
        const Op op = Op(random() % 9);
        apply({op, std::min(a, b), std::max(a, b)});
        expectSameRows("random step " + std::to_string(i));
        if (HasFailure())
            return;
    }
}

// Checks the number of runs, which the comparison of rows cannot see: a set split into needless
// runs would still name the right rows.
TEST_F(BookmarkSetTest, EveryRowMarkedIsOneRun)
{
    // The first pass uses the 40 rows from SetUp, the second a new list of 1003.
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added ? "with rows added among those not read" : "");
        if (added)
            fresh(LongRows, {5005, 5015, 6005});
        const BookmarkSet every = rs.bookmarksBetween(0, rows() - 1);
        marks = every;
        EXPECT_EQ(marks.runs().size(), 1u);
        EXPECT_EQ(marks.complementWithin(every).runs().size(), 0u);
        // Taking position 10 out of the one run leaves a run on each side of it, and the
        // complement is that row alone, hence one run.
        marks.erase(at(10));
        EXPECT_EQ(marks.runs().size(), 2u);
        EXPECT_EQ(marks.complementWithin(every).runs().size(), 1u);
    }
}

} // namespace
} // namespace wy::db
