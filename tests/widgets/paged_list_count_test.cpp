// A paged list shows its first screens before it has counted its rows: the
// grid draws them at once and the rows are counted apart after that first
// frame, the grid taking keys meanwhile, a key past the rows known reading
// the keys after them rather than the count.
// Whatever comes first (the paint, a key, a move of the recordset, a write)
// the grid then shows every row, once, with filler and trailing rows in
// their places.
#include "support/numbered_list.h"
#include "support/right_after_queued_call.h"
#include "widgets/count_keeps_rows_in_view.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

using namespace wy::widgets;
using wy::widgets::test::expectCountKeepsRowsInView;

namespace {

constexpr int ListRows = 1000; // many more than the keys read at open

class PagedListCount : public ::testing::Test, public NumberedList {
public:
    void SetUp() override { open(ListRows); }
};

TEST_F(PagedListCount, TheFirstFrameShowsTheRowsReadAndAllFollowAfterIt)
{
    ASSERT_TRUE(model.countPending());
    const int shownFirst = model.rowCount();
    EXPECT_GT(shownFirst, 0);
    EXPECT_LT(shownFirst, ListRows);
    model.setMinimumRows(shownFirst + 5); // filler rows below the rows shown first
    model.setTrailingRows({TrailingRow{{u"合计"_s}, {}, {}}});
    view.setCurrentRow(3);
    QSignalSpy counted(&model, &RecordsetTableModel::recordsCounted);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    view.repaint();
    EXPECT_TRUE(model.countPending()) << "counted after the frame, not before it";
    ASSERT_TRUE(counted.size() == 1 || counted.wait(10000)) << "counted apart, then taken in";

    EXPECT_FALSE(model.countPending());
    EXPECT_EQ(counted.size(), 1);
    EXPECT_EQ(reset.size(), 0) << "the rows follow on; the grid keeps its place";
    EXPECT_EQ(model.recordCount(), ListRows);
    EXPECT_EQ(model.rowCount(), ListRows + 1) << "the filler rows are records now";
    EXPECT_TRUE(model.isRecordRow(ListRows - 1));
    EXPECT_EQ(model.text(ListRows - 1, 0), QString::number(ListRows));
    ASSERT_NE(model.trailingRowAt(ListRows), nullptr);
    EXPECT_EQ(model.text(ListRows, 0), u"合计"_s);
    EXPECT_EQ(view.currentRow(), 3);
    EXPECT_EQ(rs.value(0).toText(), u"4"_s);
    int insertedRows = 0;
    for (const QList<QVariant>& call : inserted)
        insertedRows += call[2].toInt() - call[1].toInt() + 1;
    EXPECT_EQ(insertedRows, ListRows - (shownFirst + 5));
}

// While the count is on its way (here it waits for another workstation's
// lock) the grid pages on the rows it knows; the count then arrives.
TEST_F(PagedListCount, TheGridTakesKeysWhileTheRowsAreCounted)
{
    wy::db::Connection locking{wy::db::nativeSqlite()};
    ASSERT_FALSE(locking.openFile(conn.dataSource()).isError());
    ASSERT_FALSE(locking.execute(u"BEGIN EXCLUSIVE").isError());
    QSignalSpy counted(&model, &RecordsetTableModel::recordsCounted);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    view.repaint();
    QApplication::processEvents();
    ASSERT_TRUE(model.countPending());

    QTest::keyClick(&view, Qt::Key_PageDown);
    QTest::keyClick(&view, Qt::Key_PageDown);
    view.repaint();
    EXPECT_GT(view.currentRow(), 2);
    EXPECT_TRUE(model.countPending());
    EXPECT_EQ(counted.size(), 0);

    const int current = view.currentRow();
    ASSERT_FALSE(locking.execute(u"ROLLBACK").isError());
    ASSERT_TRUE(counted.wait(10000));
    EXPECT_EQ(model.recordCount(), ListRows);
    EXPECT_EQ(view.currentRow(), current);
}

// Before the list is counted, what reaches past the rows known has the keys
// after them read, not the count; what needs the last row counts them first.
TEST_F(PagedListCount, WhatReachesPastTheRowsKnownReadsTheKeysAfterThem)
{
    struct Case {
        const char* name;
        std::function<void(PagedListCount&)> act;
        int reached;    // a row known after it
        int currentRow; // the grid's current row after it
        bool counted;
    };
    const Case cases[] = {
        {"the recordset moved to its last row", [](PagedListCount& t) { ASSERT_FALSE(t.rs.moveLast().isError()); },
         ListRows - 1, ListRows - 1, true},
        {"the grid's current row set past the rows known", [](PagedListCount& t) { t.view.setCurrentRow(900); }, 900,
         900, false},
        {"the grid's top row set past the rows known", [](PagedListCount& t) { t.view.setTopRow(700); }, 700, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(rs.requery().isError());
        ASSERT_TRUE(model.countPending());
        QSignalSpy counted(&model, &RecordsetTableModel::recordsCounted);
        c.act(*this);
        EXPECT_EQ(!model.countPending(), c.counted);
        EXPECT_EQ(counted.size(), c.counted ? 1 : 0);
        EXPECT_GT(model.recordCount(), c.reached);
        EXPECT_EQ(model.rowCount(), model.recordCount());
        EXPECT_EQ(view.currentRow(), c.currentRow);
        EXPECT_EQ(model.currentRow(), c.currentRow);
        for (const int row : {c.reached, model.recordCount() - 1})
            EXPECT_EQ(model.text(row, 0), QString::number(row + 1)) << "row " << row;
    }
}

// Page downs go on past the rows read at open, a page of keys after the last
// at a time, while the count has not come.
TEST_F(PagedListCount, PageDownsPastTheRowsReadAtOpenWaitForNoCount)
{
    ASSERT_TRUE(model.countPending());
    const int known = model.recordCount();
    view.setCurrentRow(0);
    QSignalSpy counted(&model, &RecordsetTableModel::recordsCounted);
    for (int press = 0; press < ListRows && view.currentRow() <= known + 20; ++press)
        QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_GT(view.currentRow(), known + 20);
    EXPECT_TRUE(model.countPending());
    EXPECT_EQ(counted.size(), 0);
    EXPECT_LT(model.recordCount(), ListRows) << "the keys read on are a page's, not every row's";
    for (const int row : {known - 1, known, view.currentRow(), model.recordCount() - 1})
        EXPECT_EQ(model.text(row, 0), QString::number(row + 1)) << "row " << row;

    // The count, once it comes, finds the rows known in their places.
    model.settleCount();
    ASSERT_FALSE(model.countPending());
    EXPECT_EQ(model.recordCount(), ListRows);
    EXPECT_EQ(model.text(ListRows - 1, 0), QString::number(ListRows));
}

// Ctrl+End before the count reads the last rows from the end and counts
// nothing; page ups from there read the rows above them; the count, when it
// comes, places the rows between above them, the rows in view staying; and
// Ctrl+Home goes back to the first row without it.
TEST_F(PagedListCount, CtrlEndReadsTheLastRowsWithoutTheCount)
{
    // The count comes when the test settles it, not apart after a frame.
    QObject::disconnect(&view, &GridView::framePainted, &model, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    ASSERT_TRUE(model.countPending());
    view.setCurrentRow(2);
    QSignalSpy counted(&model, &RecordsetTableModel::recordsCounted);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(model.countPending()) << "the key counts nothing";
    EXPECT_EQ(view.currentRow(), model.recordCount() - 1);
    EXPECT_EQ(model.text(view.currentRow(), 0), QString::number(ListRows));
    // Each row shown is the list's row as far from its end.
    const auto fromTheEnd = [this](int row) { return QString::number(ListRows - (model.recordCount() - 1 - row)); };
    for (int press = 0; press < 12; ++press) {
        QTest::keyClick(&view, Qt::Key_PageUp);
        QCoreApplication::processEvents(); // the frame, and the rows above read after it
        for (const int row : {view.currentRow(), view.topRow()})
            ASSERT_EQ(model.text(row, 0), fromTheEnd(row)) << "row " << row << " after " << press + 1 << " page ups";
    }
    EXPECT_TRUE(model.countPending());
    ASSERT_NO_FATAL_FAILURE(expectCountKeepsRowsInView(view, model, ListRows));
    EXPECT_EQ(counted.size(), 1);
    EXPECT_EQ(model.currentRow(), view.currentRow());

    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.currentRow(), 0);
}

// A row found before the count shows at once with the rows around it,
// current; page downs and ups from there read on from its stretch; the count,
// when it comes, places the rows between, the rows in view staying.
TEST_F(PagedListCount, ARowFoundBeforeTheCountShowsAtOnceAndStaysInViewOnceCounted)
{
    QObject::disconnect(&view, &GridView::framePainted, &model, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    view.setCurrentRow(2);
    wy::db::SqlFragment finding(wy::db::Sql(u"SELECT n, s FROM t WHERE n = "));
    finding.bind(wy::text::Value(800));
    finding += wy::db::Sql(u" ORDER BY n");
    const std::optional<int> found = model.showRowsAround(finding, view.visibleRowCount());
    ASSERT_TRUE(found.has_value());
    ASSERT_GE(*found, 0);
    ASSERT_FALSE(rs.setBookmark(rs.bookmarkAt(*found)).isError());
    ASSERT_TRUE(model.countPending()) << "found without the count";
    EXPECT_EQ(view.currentRow(), *found);
    EXPECT_EQ(model.text(view.currentRow(), 0), u"800"_s);
    view.setFocus();
    // The rows in view are one stretch of the list: numbered one after another.
    const auto inOrder = [this] {
        return model.text(view.topRow(), 0).toInt() + (view.currentRow() - view.topRow())
            == model.text(view.currentRow(), 0).toInt();
    };
    const int firstKnown = model.text(int(rs.knownStretches().at(1).begin), 0).toInt();
    for (int press = 0; press < 80; ++press) {
        QTest::keyClick(&view, press < 10 ? Qt::Key_PageDown : Qt::Key_PageUp);
        QCoreApplication::processEvents(); // the frame, and the rows beside it read after it
        ASSERT_TRUE(inOrder()) << "after " << press + 1 << " keys at row " << view.currentRow();
    }
    ASSERT_TRUE(model.countPending());
    EXPECT_LT(model.text(view.currentRow(), 0).toInt(), firstKnown) << "up past the rows read around it";
    ASSERT_NO_FATAL_FAILURE(expectCountKeepsRowsInView(view, model, ListRows));
    for (int row = 0; row < ListRows; row += 37)
        ASSERT_EQ(model.text(row, 0), QString::number(row + 1));
}

// A window's own pass over the list (a command reading every row) counts it
// without a word to the grid: the rows the grid reads on next from its first
// rows came between every stretch it shows, and stand where the count places
// them, the rows in view staying.
TEST_F(PagedListCount, RowsReadOnAfterACountNotToldStandWhereTheCountPlacesThem)
{
    QObject::disconnect(&view, &GridView::framePainted, &model, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    wy::db::SqlFragment finding(wy::db::Sql(u"SELECT n, s FROM t WHERE n = "));
    finding.bind(wy::text::Value(800));
    finding += wy::db::Sql(u" ORDER BY n");
    const std::optional<int> found = model.showRowsAround(finding, view.visibleRowCount());
    ASSERT_TRUE(found.has_value() && *found >= 0);
    view.setCurrentRow(*found);
    const int firstRows = int(rs.knownStretches().at(0).end);
    const QString top = model.text(view.topRow(), 0);
    ASSERT_EQ(rs.recordCount(), ListRows);
    ASSERT_TRUE(model.countPending()) << "the grid was not told";
    model.showRowsThrough(firstRows + 1);
    ASSERT_FALSE(model.countPending());
    EXPECT_EQ(model.text(view.currentRow(), 0), u"800"_s);
    EXPECT_EQ(model.text(view.topRow(), 0), top);
    EXPECT_EQ(view.currentRow(), 799);
}

TEST_F(PagedListCount, CtrlHomeFromTheLastRowsNeedsNoCount)
{
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(model.countPending());
    EXPECT_EQ(view.currentRow(), 0);
    EXPECT_EQ(model.text(0, 0), u"1"_s);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(model.countPending());
    EXPECT_EQ(model.text(view.currentRow(), 0), QString::number(ListRows));
}

// The count read apart comes in by a queued call: a paint and a key handled
// right after it, before anything posted since, find the rows in view where
// they were (the last rows read from the end, the rows around a row found),
// the views told of the count in the event that took it in.
TEST_F(PagedListCount, APaintOrAKeyRightAfterTheCountComesInShowsTheRowsInView)
{
    struct Case {
        const char* name;
        std::function<int(PagedListCount&)> stand; // stands on a row read apart: its number
    };
    const Case cases[] = {
        {"the last rows read from the end",
         [](PagedListCount& t) {
             QTest::keyClick(&t.view, Qt::Key_End, Qt::ControlModifier);
             return ListRows;
         }},
        {"the rows around a row found",
         [](PagedListCount& t) {
             wy::db::SqlFragment finding(wy::db::Sql(u"SELECT n, s FROM t WHERE n = "));
             finding.bind(wy::text::Value(800));
             finding += wy::db::Sql(u" ORDER BY n");
             const std::optional<int> found = t.model.showRowsAround(finding, t.view.visibleRowCount());
             EXPECT_TRUE(found.has_value() && *found >= 0);
             t.view.setCurrentRow(found.value_or(0));
             return 800;
         }},
    };
    // The count starts when the test asks for it, not apart after a frame.
    QObject::disconnect(&view, &GridView::framePainted, &model, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(rs.requery().isError());
        ASSERT_TRUE(model.countPending());
        view.setCurrentRow(2);
        const int number = c.stand(*this);
        ASSERT_EQ(model.text(view.currentRow(), 0), QString::number(number));
        ASSERT_TRUE(model.amongRowsReadApart(view.currentRow())) << "read without the count";
        model.countAfterEvents();
        QStringList shown; // what the view paints at its current row, then a row up
        const auto paintedNumber = [this] {
            return view.model()->data(view.model()->index(view.currentIndex().row(), 0)).toString();
        };
        wy::test::RightAfterQueuedCall meanwhile(
            rs, [this] { return !rs.recordCountPending(); },
            [&] {
                view.repaint();
                shown << paintedNumber();
                QTest::keyClick(&view, Qt::Key_Up);
                shown << paintedNumber();
            });
        ASSERT_TRUE(meanwhile.await()) << "the count came in";
        EXPECT_EQ(shown, QStringList({QString::number(number), QString::number(number - 1)}));
        EXPECT_FALSE(model.countPending());
        EXPECT_EQ(model.recordCount(), ListRows);
        EXPECT_EQ(model.text(view.currentRow(), 0), QString::number(number - 1));
    }
}

// A list read again stands on the count last taken of it: its bar spans
// that many rows before the count comes, the rows read from the end at its
// bottom; once counted (another workstation added rows meanwhile) the rows in
// view stay, and the bar moves to where they really stand.
class EstimatedList : public PagedListCount {
public:
    void SetUp() override
    {
        PagedListCount::SetUp();
        // The count comes when the test settles it, not apart after a frame.
        QObject::disconnect(&view, &GridView::framePainted, &model, nullptr);
        model.settleCount();
        ASSERT_FALSE(rs.requery().isError());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
        ASSERT_TRUE(model.countPending());
        page = view.visibleRowCount();
    }

    QScrollBar* listBar() const
    {
        // It lies over the view's own bar, in the same place.
        for (QScrollBar* bar : view.verticalScrollBar()->parentWidget()->findChildren<QScrollBar*>())
            if (bar != view.verticalScrollBar())
                return bar;
        return nullptr;
    }

    int page = 0;
};

TEST_F(EstimatedList, TheBarStandsOnTheLastCountAndSettlesWithoutMovingTheRowsInView)
{
    QScrollBar* bar = listBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(model.listRowCount(), ListRows);
    EXPECT_EQ(model.barRowCount(), ListRows);
    EXPECT_EQ(bar->maximum(), ListRows - page);

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_PageUp);
    QTest::keyClick(&view, Qt::Key_PageUp);
    ASSERT_TRUE(model.countPending());
    const QString top = model.text(view.topRow(), 0);
    const QString current = model.text(view.currentRow(), 0);
    EXPECT_EQ(bar->value(), top.toInt() - 1) << "the rows from the end at the bar's end";
    EXPECT_EQ(model.rowAtBarPlace(bar->value()), view.topRow());

    wy::db::Connection other{wy::db::nativeSqlite()};
    ASSERT_FALSE(other.openFile(conn.dataSource()).isError());
    ASSERT_FALSE(other.execute(u"INSERT INTO t SELECT n, 'x' FROM t WHERE n BETWEEN 600 AND 609").isError());
    model.settleCount();
    ASSERT_FALSE(model.countPending());
    EXPECT_EQ(model.recordCount(), ListRows + 10);
    EXPECT_EQ(model.text(view.topRow(), 0), top) << "the top row stays the same row";
    EXPECT_EQ(model.text(view.currentRow(), 0), current) << "so does the current row";
    EXPECT_EQ(bar->maximum(), ListRows + 10 - page);
    EXPECT_EQ(bar->value(), view.topRow());
    EXPECT_EQ(bar->value(), top.toInt() - 1 + 10) << "where the top row really stands";
}

// The bar's places, the grid not shown: the first rows known at its top, the
// rows read from the end and the trailing rows at its bottom, the rows not
// known yet between; once counted, every row at its place.
TEST_F(PagedListCount, TheBarPlacesTheRowsKnownAroundThoseEstimated)
{
    model.settleCount();
    ASSERT_FALSE(rs.requery().isError());
    model.setTrailingRows({TrailingRow{{u"合计"_s}, {}, {}}});
    const int firstKnown = model.recordCount();
    ASSERT_TRUE(model.showLastRows(50));
    const int known = model.recordCount();
    // The rows asked for, or more where the last keys read ahead were in first.
    const int fromTheEnd = known - firstKnown;
    ASSERT_GE(fromTheEnd, 50);
    const int firstFromTheEnd = known - fromTheEnd;
    const wy::db::Bookmark lastTop = model.bookmarkAt(firstFromTheEnd);
    struct Place {
        int row;
        int place;
    };
    const Place places[] = {
        {0, 0},
        {firstFromTheEnd - 1, firstFromTheEnd - 1},
        {firstFromTheEnd, ListRows - fromTheEnd},
        {known - 1, ListRows - 1},
        {known, ListRows}, // the trailing row
    };
    EXPECT_EQ(model.barRowCount(), ListRows + 1);
    for (const Place& p : places) {
        EXPECT_EQ(model.barPlaceOf(p.row), p.place) << "row " << p.row;
        EXPECT_EQ(model.rowAtBarPlace(p.place), p.row) << "place " << p.place;
    }
    EXPECT_EQ(model.rowAtBarPlace(firstFromTheEnd), -1) << "among the rows not known yet";
    EXPECT_EQ(model.rowAtBarPlace(ListRows - fromTheEnd - 1), -1);

    model.settleCount();
    ASSERT_FALSE(model.countPending());
    EXPECT_EQ(model.barRowCount(), ListRows + 1);
    EXPECT_EQ(model.rowOf(lastTop), ListRows - fromTheEnd);
    EXPECT_EQ(model.barPlaceOf(ListRows - fromTheEnd), ListRows - fromTheEnd);
    EXPECT_EQ(model.rowAtBarPlace(500), 500);
}

// The bar moved among the rows not known yet goes to the nearest the list
// shows without waiting for the count.
TEST_F(EstimatedList, MovingTheBarPastTheRowsKnownShowsTheNearestWithoutTheCount)
{
    QScrollBar* bar = listBar();
    ASSERT_NE(bar, nullptr);
    const int known = model.recordCount();
    struct Case {
        const char* name;
        int place;
        int topShows; // the number the top row shows
    };
    const Case cases[] = {
        {"among the first rows known", 100, 101},
        {"past them, nearer them", known + 100, known - page + 1},
        {"near the end, the last rows read from it", ListRows - page - 10, ListRows - page - 10 + 1},
        {"back among the first rows", 10, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(c.place);
        EXPECT_TRUE(model.countPending());
        EXPECT_EQ(model.text(view.topRow(), 0), QString::number(c.topShows));
        EXPECT_EQ(bar->value(), model.barPlaceOf(view.topRow())) << "the bar where the rows shown stand";
    }
}

} // namespace
