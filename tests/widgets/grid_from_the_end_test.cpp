// Page ups from the last rows a grid shows before the count: the keys above
// them are read ahead between keys (on a server on the thread that reads
// ahead, taken in between events), and come between the rows read from the
// first and those from the end: every row shown stays the list's row as far
// from its end, and the count, when it comes, keeps the rows in view.
#include "lists/paged_list.h"
#include "platform/db/connection.h"
#include "platform/db/test_database.h"
#include "support/wait_until.h"
#include "widgets/count_keeps_rows_in_view.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace wy::widgets {
namespace {

using db::test::TestEngine;
using test::expectCountKeepsRowsInView;

constexpr int ListRows = 3000; // far more than the keys read at open and from the end
constexpr int PageUps = 60;    // past the rows read from the end with Ctrl+End

class GridFromTheEnd : public ::testing::TestWithParam<TestEngine> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(database.failure(), u""_s);
        ASSERT_FALSE(database
                         .createTables({GetParam() == TestEngine::Sqlite
                                            ? u"CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT(10))"_s
                                            : u"CREATE TABLE t (n LONG NOT NULL PRIMARY KEY, s TEXT(10))"_s})
                         .isError());
        ASSERT_FALSE(database
                         .run({u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                               "INSERT INTO t SELECT i, 'r' || i FROM c"_s.arg(ListRows)})
                         .isError());
        ASSERT_FALSE(database.open(conn).isError());
        ASSERT_FALSE(lists::openPagedList(rs, db::Sql(u"SELECT n, s FROM t ORDER BY n"), conn, db::LockType::Optimistic)
                         .isError());
        model.setColumns(std::vector<lists::GridColumn>(2));
        model.setRecordset(&rs);
        view.setModel(&model);
        view.resize(300, 200);
    }

    // The events handled until the reads ahead asked for are in and taken in.
    void readAhead()
    {
        ASSERT_TRUE(wy::test::waitUntil([this] {
            QCoreApplication::processEvents();
            return !rs.readingAhead();
        }));
        QCoreApplication::processEvents();
    }

    db::test::TestDatabase database{GetParam()};
    db::Connection conn;
    db::Recordset rs;
    RecordsetTableModel model;
    GridView view;
};

TEST_P(GridFromTheEnd, PageUpsShowTheRowsAboveTheLastInTheirPlaces)
{
    // The count comes when the test settles it, not apart after a frame.
    QObject::disconnect(&view, &GridView::framePainted, &model, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    readAhead();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(model.countPending());
    const QSignalSpy readApart(&rs, &db::Recordset::moreRecordsKnown);
    const auto fromTheEnd = [this](int row) { return QString::number(ListRows - (model.recordCount() - 1 - row)); };
    for (int press = 0; press < PageUps; ++press) {
        QTest::keyClick(&view, Qt::Key_PageUp);
        readAhead();
        for (const int row : {view.currentRow(), view.topRow()})
            ASSERT_EQ(model.text(row, 0), fromTheEnd(row)) << "row " << row << " after " << press + 1 << " page ups";
    }
    EXPECT_TRUE(model.countPending());
    EXPECT_EQ(readApart.size() > 0, GetParam() == TestEngine::Postgres) << "the keys above read apart on a server";
    ASSERT_NO_FATAL_FAILURE(expectCountKeepsRowsInView(view, model, ListRows));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridFromTheEnd, ::testing::Values(TestEngine::Sqlite, TestEngine::Postgres),
                         [](const auto& info) { return db::test::engineName(info.param); });

} // namespace
} // namespace wy::widgets
