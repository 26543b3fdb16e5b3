/*
 * Exercises the wait window through ShowFrmWait, openFrmWait and UnloadFrmWait. A caller fills the
 * session's WaitPara slots, with the text in 1, the font family in 2 and the point size in 3,
 * before ShowFrmWait reads them; unloading empties them again. The slots and the open window are
 * shared across tests, so the fixture unloads after each one. The last test adds a CancellableWait
 * around a database statement, which takes events while the statement runs so that Esc can stop
 * it.
 */
#include "startup/windows/frm_wait.h"

#include "platform/db/connection.h"
#include "startup/windows/cancellable_wait.h"
#include "support/written_test_plant.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include "session/session.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

class WaitWindow : public ::testing::Test {
protected:
    // Runs also when an ASSERT leaves a test early. Some tests have already unloaded by then, so
    // UnloadFrmWait must accept being called with no window open.
    void TearDown() override { UnloadFrmWait(); }
};

TEST_F(WaitWindow, EmptySlotsShowTheDesignText)
{
    wy::session::argArray(u"WaitPara"_s)[1] = u"   "_s; // blanks only count as empty
    ASSERT_TRUE(ShowFrmWait());
    FrmWait* window = openFrmWait();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->lblBT()->text(), u"正在进行数据处理，请稍等......"_s);
    EXPECT_EQ(window->lblBT()->font().pointSizeF(), 15);
    EXPECT_TRUE(window->lblBT()->font().bold());
    EXPECT_EQ(window->lblBT()->font().family(), u"宋体"_s);
    EXPECT_EQ(wy::session::argArray(u"WaitPara"_s).value(1), QString()); // trimmed in place
}

TEST_F(WaitWindow, CallerSlotsApplyAndAreEmptiedOnUnload)
{
    // The outer blanks are deliberate: the label must show the text without them, and " 12 " in
    // slot 3 must still be read as 12.
    wy::session::argArray(u"WaitPara"_s)[1] = u" 正在对“用户费用”数据进行计算，请稍等... "_s;
    wy::session::argArray(u"WaitPara"_s)[2] = u"宋体"_s;
    wy::session::argArray(u"WaitPara"_s)[3] = u" 12 "_s;
    ASSERT_TRUE(ShowFrmWait());
    FrmWait* window = openFrmWait();
    EXPECT_EQ(window->lblBT()->text(), u"正在对“用户费用”数据进行计算，请稍等..."_s);
    EXPECT_EQ(window->lblBT()->font().pointSizeF(), 12);
    EXPECT_GE(window->lblBT()->width(), window->lblBT()->sizeHint().width()); // sized to its text

    UnloadFrmWait();
    EXPECT_EQ(openFrmWait(), nullptr);
    // QString() compares equal to any empty string, so this does not ask whether a slot is null or
    // merely empty.
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(wy::session::argArray(u"WaitPara"_s).value(slot), QString()) << slot;

    wy::session::argArray(u"WaitPara"_s)[1] = u"正在生成报表数据，请稍等..."_s;
    ASSERT_TRUE(ShowFrmWait());
    UnloadFrmWait();
    EXPECT_EQ(wy::session::argArray(u"WaitPara"_s).value(1),
              QString()); // also when the caller filled only slot 1
}

// A caller's text longer than the box's line wraps inside it, the box growing
// to hold every line: nothing is cut off at its edge.
TEST_F(WaitWindow, ALongTextWrapsInsideTheBox)
{
    for (const QString& text : {u"正在对本期数据进行结帐，请稍等...（按Esc键取消）"_s,
                                u"正在对本期数据进行结帐，请稍等...（按Esc键取消）"_s.repeated(3)}) {
        SCOPED_TRACE(text.toStdString());
        wy::session::argArray(u"WaitPara"_s)[1] = text;
        wy::session::argArray(u"WaitPara"_s)[2] = u"宋体"_s;
        wy::session::argArray(u"WaitPara"_s)[3] = u"12"_s;
        ASSERT_TRUE(ShowFrmWait());
        FrmWait* window = openFrmWait();
        const QLabel* label = window->lblBT();
        EXPECT_EQ(label->text(), text);
        // QRect::right() is the last column inside the label, not the one after it. In a window
        // 300 wide it may reach 297, leaving columns 298 and 299 to the frame.
        EXPECT_LE(label->geometry().right(), window->width() - 3) << "inside the frame";
        EXPECT_LE(label->geometry().bottom(), window->height() - 3);
        EXPECT_GE(label->geometry().top(), 3);
        // The height of wrapped text depends on the width it gets, so it is asked for at the
        // label's actual width. An unwrapped label is measured by its size hint, and its width is
        // then checked too.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << "every line shown";
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width());
        }
        // Unloading inside the loop gives the tripled text a load of its own, with a box sized
        // from scratch.
        UnloadFrmWait();
    }
}

// The work that follows holds the event loop: the window is mapped and
// painted before ShowFrmWait returns, or it would never be seen.
TEST_F(WaitWindow, IsPaintedBeforeTheWorkStarts)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The filter sees the events of other widgets too, the label's included; the cast
            // counts paints of the window itself.
            if (event->type() == QEvent::Paint && dynamic_cast<FrmWait*>(watched))
                ++paints;
            return false;
        }
    } counter;
    // Installed on the application because the window does not exist until ShowFrmWait creates it.
    QCoreApplication::instance()->installEventFilter(&counter);
    const bool shown = ShowFrmWait();
    // Removed before any assertion, so the count covers just what was painted inside ShowFrmWait.
    QCoreApplication::instance()->removeEventFilter(&counter);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(openFrmWait()->windowHandle());
    EXPECT_TRUE(openFrmWait()->windowHandle()->isExposed());
    EXPECT_GE(counter.paints, 1);
}

TEST_F(WaitWindow, SizeThatIsNoNumberFailsTheLoad)
{
    // Slot 3 is the font size. Text that does not convert must make the load fail and leave no
    // window behind.
    wy::session::argArray(u"WaitPara"_s)[3] = u"大"_s;
    EXPECT_FALSE(ShowFrmWait());
    EXPECT_EQ(openFrmWait(), nullptr);
}

// Esc on the wait window stops a long statement; other input waits.
TEST_F(WaitWindow, EscStopsALongStatementAndHoldsOtherInputBack)
{
    db::Connection connection(db::nativeSqlite());
    ASSERT_FALSE(connection.openInMemory().isError());
    ASSERT_TRUE(ShowFrmWait());
    QLineEdit other;
    other.show();
    // Handled once the statement runs: the wait takes events only then.
    QTimer::singleShot(0, [&other] {
        // Posted ahead of Esc, so a wait that let other input through would deliver the letter
        // before it was cancelled. The event queue owns both events and deletes them.
        QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s));
        QCoreApplication::postEvent(openFrmWait(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    // Counting a billion rows keeps the statement running long enough that Esc, not completion,
    // ends it.
    const QString endless =
        u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000000) SELECT count(*) FROM c"_s;
    {
        // Must exist before execute starts, and its scope ends before the connection is used again
        // below.
        CancellableWait wait(connection);
        const db::DbError stopped = connection.execute(db::Sql::asWritten(endless, db::Sql::Written::TestPlant{}));
        EXPECT_EQ(stopped.category, db::ErrorCategory::Interrupted);
        EXPECT_TRUE(wait.cancelled());
    }
    EXPECT_EQ(other.text(), QString());
    // The interruption ends one statement, not the connection: a new one still runs.
    EXPECT_FALSE(connection.execute(u"SELECT 1").isError());
}

} // namespace
} // namespace wy::startup
