// Paging a list from one end to the other shows every row, each screen next
// to the one before, whether the count has come or is still being read: the
// rows known grow under the grid as it pages (past its window of rows too),
// and no key, wheel notch or count arriving moves the rows in view by more
// than the step.
#include "support/numbered_list.h"
#include "support/screen_pass.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

using namespace wy::widgets;

namespace {

// Two windows of rows and more, so that the grid moves its window as it pages.
constexpr int PagedRows = 2 * RecordsetTableModel::WindowRows + 300;

enum class Step { PageDown, Down, WheelDown, PageUp, Up, WheelUp };

bool goesUp(Step step)
{
    return step == Step::PageUp || step == Step::Up || step == Step::WheelUp;
}

struct Pass {
    const char* name;
    Step step;
    bool countHeld; // the count stands between two chunks of its read until the pass is over
};

void PrintTo(const Pass& pass, std::ostream* out)
{
    *out << pass.name;
}

class PagingBeforeTheCount : public ::testing::TestWithParam<Pass>, public NumberedList {
public:
    void SetUp() override
    {
        open(PagedRows);
        const std::thread::id interfaceThread = std::this_thread::get_id();
        conn.setKeyChunksForTests(std::chrono::milliseconds(0), [this, interfaceThread] {
            if (GetParam().countHeld && std::this_thread::get_id() != interfaceThread)
                (void)wy::test::waitUntil([this] { return released_.load(); });
        });
        ASSERT_FALSE(rs.requery().isError());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
        view.setFocus();
    }
    void TearDown() override
    {
        released_ = true;
        rs.close(); // its count apart ends
    }

    void press(Step step)
    {
        switch (step) {
        case Step::PageDown: QTest::keyClick(&view, Qt::Key_PageDown); break;
        case Step::Down: QTest::keyClick(&view, Qt::Key_Down); break;
        case Step::PageUp: QTest::keyClick(&view, Qt::Key_PageUp); break;
        case Step::Up: QTest::keyClick(&view, Qt::Key_Up); break;
        case Step::WheelDown:
        case Step::WheelUp: {
            const QPointF at(5, 5);
            QWheelEvent notch(at, view.viewport()->mapToGlobal(at), QPoint(),
                              QPoint(0, step == Step::WheelUp ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view.viewport(), &notch);
            break;
        }
        }
        // Its frame, and the rows beside it read after it.
        QApplication::processEvents();
    }

    std::atomic<bool> released_ = false;
};

TEST_P(PagingBeforeTheCount, ShowsEveryRowNextToTheRowsShownBefore)
{
    const Pass& pass = GetParam();
    std::vector<QString> rows;
    for (int n = 1; n <= PagedRows; ++n)
        rows.push_back(QString::number(n));
    wy::test::ScreenPass screens(rows, [this](int row) { return model.text(row, 0); });
    view.repaint();
    QApplication::processEvents();
    if (goesUp(pass.step))
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(screens.take(view, model), "");
    const int end = goesUp(pass.step) ? 0 : PagedRows - 1;
    // A step that meets the end of the rows known may wait for the keys after them: a few such steps at most.
    const int steps = PagedRows * 2;
    for (int step = 0; step < steps && (goesUp(pass.step) ? screens.firstInView() : screens.lastInView()) != end;
         ++step) {
        press(pass.step);
        ASSERT_EQ(screens.take(view, model), "") << "current row " << view.currentRow();
    }
    EXPECT_EQ(screens.unseen(), std::vector<int>());
    EXPECT_EQ(model.countPending(), pass.countHeld) << "the count held stays held";
}

INSTANTIATE_TEST_SUITE_P(PagedList, PagingBeforeTheCount,
                         testing::ValuesIn(std::vector<Pass>{
                             {"PageDownsCountHeld", Step::PageDown, true},
                             {"PageDownsCountComing", Step::PageDown, false},
                             {"DownArrowsCountHeld", Step::Down, true},
                             {"WheelDownCountHeld", Step::WheelDown, true},
                             {"PageUpsFromTheEndCountHeld", Step::PageUp, true},
                             {"PageUpsFromTheEndCountComing", Step::PageUp, false},
                             {"UpArrowsFromTheEndCountHeld", Step::Up, true},
                             {"WheelUpFromTheEndCountHeld", Step::WheelUp, true},
                         }),
                         [](const testing::TestParamInfo<Pass>& info) { return std::string(info.param.name); });

} // namespace
