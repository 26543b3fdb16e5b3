/*
 * Opens the householder register on the demo set and works it through the command words of its
 * menus and tool bar. Every test but the one on the caption's count gets its window from open(),
 * which also paints it so that the record count can arrive. Answers to message and input boxes are
 * queued beforehand, in the order in which the command will ask. Results are checked on both
 * sides: in the window by panel, grid model, mode and caption, and in the set by queries, where
 * MM用户 holds the householder and IC交费 his fee row of each period.
 */
#include "householder_window_fixture.h"
#include "householders/windows/frm_house_holder.h"
#include "householders/windows/householder_panel.h"
#include "platform/db/row_pass.h"
#include "support/command_keys.h"
#include "support/shown_window.h"
#include "support/written_test_plant.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace wy::householders;
using wy::householders::testing::HouseholderWindowTest;

namespace {

class RegisterTest : public HouseholderWindowTest {
protected:
    // The arguments must be set before the window is built: slot 1 is emptied for the result, slot
    // 2 names the screen, such as 注销, or stays empty for the ordinary register. A refused window
    // is returned without being shown.
    std::unique_ptr<FrmHouseHolder> open(const QString& screen = {})
    {
        wy::session::argArray(u"HouseHolderPara")[1] = QString();
        wy::session::argArray(u"HouseHolderPara")[2] = screen;
        auto window = std::make_unique<FrmHouseHolder>();
        window->load();
        if (window->resultSlot() != QLatin1String("ERROR"))
            wy::showAndPaint(*window);
        return window;
    }
    // Reads the number from the panel rather than from the grid, so each use also proves that the
    // panel has followed the current row.
    QString current(FrmHouseHolder& window) { return window.panel()->text(BoxNumber); }
    // Counts the fee rows of a householder, over all periods when none is given. With X1 and
    // 202401 the condition becomes 用户编号='X1' AND FPeriod=202401. The number is set into the text
    // as it is, so it must not contain an apostrophe.
    QString feeRows(const QString& number, const QString& period = {})
    {
        return scalar(u"SELECT Count(*) FROM IC交费 WHERE 用户编号='%1'%2"_s.arg(
            number, period.isEmpty() ? QString() : u" AND FPeriod="_s + period));
    }
};

TEST_F(RegisterTest, ListsThePeriodAndShowsTheCurrentHouseholder)
{
    auto window = open();
    ASSERT_EQ(window->resultSlot(), QString());
    const QString period = QString::number(currentPeriod());
    const QString count = scalar(u"SELECT Count(*) FROM 用户 WHERE 期间="_s + period);
    // The count can be expected at once because open() has already painted the window.
    EXPECT_EQ(window->windowTitle(),
              u"用户基本信息 — < 第%1期 > | 记录数： %2 | 筛选：全部 | 排序：用户编号"_s.arg(period, count));
    const QString first = scalar(u"SELECT 用户编号 FROM 用户 WHERE 期间=%1 ORDER BY 用户编号"_s.arg(period));
    EXPECT_EQ(current(*window), first);
    EXPECT_EQ(window->gridModel()->headerData(5, Qt::Horizontal).toString(), u"区域"_s);

    // A name pattern with the operator's wildcards narrows the list.
    dialogs.answerInput(u"王*"_s);
    window->menuCommand(u"NAME"_s);
    // The operator's * corresponds to % in SQL. The % in the query text is left alone by arg(), as
    // no digit follows it.
    EXPECT_EQ(window->gridModel()->recordCount(),
              scalar(u"SELECT Count(*) FROM 用户 WHERE 期间=%1 AND 用户名称 Like '王%'"_s.arg(period)).toInt());
    // Reading the list again must keep the name filter, which the caption then shows as the
    // operator typed it.
    window->toolCommand(u"刷新"_s);
    EXPECT_TRUE(window->windowTitle().contains(u"| 筛选：王* |"_s));
}

// The register counts its householders apart from the interface once its
// first frame is out: the caption leaves the count empty, then shows it when
// it arrives.
TEST_F(RegisterTest, TheCaptionShowsTheCountOnceItArrives)
{
    wy::session::argArray(u"HouseHolderPara")[1] = QString();
    wy::session::argArray(u"HouseHolderPara")[2] = QString();
    // The window is built here and not by open(), since painting it would let the count arrive
    // before the caption without it could be checked.
    auto window = std::make_unique<FrmHouseHolder>();
    window->load();
    ASSERT_EQ(window->resultSlot(), QString());
    ASSERT_TRUE(window->gridModel()->countPending()) << "more householders than the keys read at open";
    const QString period = QString::number(currentPeriod());
    const QString caption = u"用户基本信息 — < 第%1期 > | 记录数： %2 | 筛选：全部 | 排序：用户编号"_s;
    // An empty text takes the place of the count; the rest of the caption is already complete.
    EXPECT_EQ(window->windowTitle(), caption.arg(period, QString()));
    // The spy is connected before the window is shown, so a count that arrives during the first
    // frame is not lost.
    QSignalSpy counted(window->gridModel(), &wy::widgets::RecordsetTableModel::recordsCounted);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 60000));
    window->repaint();
    // wait() returns true only for a signal that comes while it waits. The size is therefore asked
    // first, for a count that arrived during show or repaint.
    ASSERT_TRUE(counted.size() == 1 || counted.wait(60000));
    EXPECT_EQ(window->windowTitle(), caption.arg(period, scalar(u"SELECT Count(*) FROM 用户 WHERE 期间="_s + period)));
}

TEST_F(RegisterTest, CancellationIsWrittenAndUndoneThroughTheToolBar)
{
    auto window = open(u"注销"_s);
    ASSERT_EQ(window->resultSlot(), QString());
    // isVisibleTo() asks whether the button itself is hidden within the window, whatever the state
    // of the window on the screen.
    EXPECT_FALSE(window->toolButton(u"修改"_s)->isVisibleTo(window.get()));
    const QString number = current(*window);
    ASSERT_FALSE(number.isEmpty());

    // Cancelling asks twice: first for a confirmation, then for the date. The date typed as
    // 2024/5/10 is stored and shown as 2024-05-10.
    dialogs.answerMessage(wy::ui::vbYes);
    dialogs.answerInput(u"2024/5/10"_s);
    window->toolCommand(u"注销"_s);
    EXPECT_EQ(scalar(u"SELECT 注销日期 FROM MM用户 WHERE 用户编号='%1'"_s.arg(number)), u"2024-05-10"_s);
    EXPECT_EQ(current(*window), number);
    EXPECT_EQ(window->panel()->text(BoxCancelledOrMaker), u"2024-05-10"_s);

    // The same command on a householder already cancelled undoes the cancellation. It needs only
    // the confirmation, and the date goes back to Null.
    dialogs.answerMessage(wy::ui::vbYes);
    window->toolCommand(u"注销"_s);
    EXPECT_EQ(dialogs.messages().back().title, u"撤消注销"_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM MM用户 WHERE 用户编号='%1' AND 注销日期 Is Null"_s.arg(number)), u"1"_s);

    // A date that is no date writes nothing.
    dialogs.answerMessage(wy::ui::vbYes);
    dialogs.answerInput(u"abc"_s);
    // The third answer closes the message about the invalid date; confirmation and date use up the
    // first two.
    dialogs.answerMessage(wy::ui::vbOK);
    window->toolCommand(u"注销"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"无效日期！"_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM MM用户 WHERE 用户编号='%1' AND 注销日期 Is Null"_s.arg(number)), u"1"_s);
}

TEST_F(RegisterTest, DeletionLeavesTheNeighbourCurrent)
{
    auto window = open();
    const QString period = QString::number(currentPeriod());
    const int listed = window->gridModel()->recordCount();
    // Two householders are deleted below and a neighbour has to be there after the first, so the
    // list must hold more than two.
    ASSERT_GT(listed, 2);
    const QString first = current(*window);
    // The neighbour's number is read before the deletion, by stepping to the second row and back,
    // because afterwards that row has moved up.
    window->grid()->setCurrentRow(1);
    const QString second = current(*window);
    window->grid()->setCurrentRow(0);

    // Answering No must leave the fee row of the period as it is.
    dialogs.answerMessage(wy::ui::vbNo);
    window->menuCommand(u"DEL_PERIOD"_s);
    EXPECT_EQ(feeRows(first, period), u"1"_s);

    dialogs.answerMessage(wy::ui::vbYes);
    window->menuCommand(u"DEL_PERIOD"_s);
    // The name can still be read after the deletion, as DEL_PERIOD takes only the fee row of the
    // period and leaves the householder in MM用户.
    EXPECT_EQ(dialogs.messages().back().text,
              u"删除用户“%1”本期的所有数据吗？"_s.arg(
                  scalar(u"SELECT 用户名称 FROM MM用户 WHERE 用户编号='%1'"_s.arg(first))));
    EXPECT_EQ(feeRows(first, period), u"0"_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM MM用户 WHERE 用户编号='%1'"_s.arg(first)), u"1"_s);
    wy::showAndPaint(*window); // the list read again is counted once painted
    EXPECT_EQ(window->gridModel()->recordCount(), listed - 1);
    EXPECT_EQ(current(*window), second);
    EXPECT_EQ(window->mode(), u"浏览"_s);

    dialogs.answerMessage(wy::ui::vbYes);
    window->menuCommand(u"DEL_ALL"_s);
    // DEL_ALL goes further than DEL_PERIOD: the fee rows of all periods go, and the householder's
    // own row with them.
    EXPECT_EQ(feeRows(second), u"0"_s);
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM MM用户 WHERE 用户编号='%1'"_s.arg(second)), u"0"_s);
    wy::showAndPaint(*window);
    EXPECT_EQ(window->gridModel()->recordCount(), listed - 2);
}

// Another workstation closed the period the register was shown: the row is
// the closed period's now, and stays; the window offers to reopen the set.
TEST_F(RegisterTest, DeletingFromAPeriodClosedElsewhereIsRefusedAndOffersToReopen)
{
    auto window = open();
    const QString period = QString::number(currentPeriod());
    const QString first = current(*window);
    {
        // A second connection plays the other workstation. It lives only in this block and is gone
        // before the window works on the set again.
        wy::db::Connection other;
        ASSERT_FALSE(other.openFile(dir.filePath("DEMO.ZQ")).isError());
        // The set moves on by one period while the window still works with the one it read at
        // load, which is the difference the deletion has to notice.
        ASSERT_FALSE(other.execute(u"UPDATE MMAisSet SET FCurrPeriod=FCurrPeriod+1").isError());
    }
    dialogs.answerMessage(wy::ui::vbYes); // delete
    dialogs.answerMessage(wy::ui::vbOK);  // the refusal
    dialogs.answerMessage(wy::ui::vbNo);  // keep the window
    window->menuCommand(u"DEL_PERIOD"_s);
    EXPECT_EQ(feeRows(first, period), u"1"_s);
    ASSERT_GE(dialogs.messages().size(), 3u);
    // The offer to reopen comes last, so the refusal is the message before it. The size check
    // above keeps this index in range.
    const auto refusal = dialogs.messages()[dialogs.messages().size() - 2];
    EXPECT_TRUE(refusal.text.endsWith(u"当前会计期间已被其他用户改变，请重新打开帐套。"_s))
        << refusal.text.toStdString();
    EXPECT_EQ(dialogs.messages().back().buttons, wy::ui::MsgButtons::YesNo);
    // All three answers must have been used, which proves that the three boxes really appeared.
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
    EXPECT_EQ(window->mode(), u"浏览"_s);
}

TEST_F(RegisterTest, AnEditIsSavedAndTheEditedHouseholderStaysCurrent)
{
    auto window = open();
    // A row other than the first is edited, so that staying on it can be told from falling back to
    // the top of the list.
    window->grid()->setCurrentRow(2);
    const QString number = current(*window);
    // The command has two halves: the first call enters the mode 修改 and changes the button's
    // caption, the second saves and returns to 浏览. The button is still found by the same key.
    window->toolCommand(u"修改"_s);
    ASSERT_EQ(window->mode(), u"修改"_s);
    EXPECT_EQ(window->toolButton(u"修改"_s)->text(), u"更新[＋]"_s);
    window->panel()->setText(BoxName, u"O'Neil"_s);
    window->toolCommand(u"修改"_s);
    EXPECT_EQ(window->mode(), u"浏览"_s);
    EXPECT_EQ(scalar(u"SELECT 用户名称 FROM MM用户 WHERE 用户编号='%1'"_s.arg(number)), u"O'Neil"_s);
    EXPECT_EQ(current(*window), number);
    EXPECT_EQ(window->panel()->text(BoxName), u"O'Neil"_s);
}

TEST_F(RegisterTest, RightsDecideWhatTheWindowOffers)
{
    // With CLIENT-SEE alone the register opens, but its changing commands are disabled.
    wy::session::current().op.rights = u"CLIENT-SEE=T"_s;
    auto window = open();
    ASSERT_EQ(window->resultSlot(), QString());
    for (const char* key : {"修改", "删除", "立户", "注销"})
        EXPECT_FALSE(window->toolButton(QString::fromUtf8(key))->isEnabled()) << key;
    EXPECT_FALSE(window->updateButton()->isEnabled());
    window.reset();

    // The right to add does not include the right to see, so the window is refused altogether.
    wy::session::current().op.rights = u"CLIENT-ADD=T"_s;
    dialogs.answerMessage(wy::ui::vbOK);
    window = open();
    EXPECT_EQ(window->resultSlot(), u"ERROR"_s);
    EXPECT_EQ(dialogs.messages().back().text, u"您无“用户基本信息查询”权限！"_s);
}

TEST_F(RegisterTest, EveryButtonAndMenuItemHasItsCommand)
{
    auto window = open();
    ASSERT_EQ(window->resultSlot(), QString());
    // The period items are keyed by the word and the number together, such as 期间202401 for that
    // period.
    EXPECT_TRUE(window->toolBar()->itemKeys(u"期间"_s).contains(u"期间"_s + QString::number(currentPeriod())))
        << "the set's periods, made at load";
    // An empty list means that each key found on the tool bar is among the commands the window
    // handles.
    EXPECT_EQ(wy::test::keysWithoutCommand(*window->toolBar(), FrmHouseHolder::commands()), QStringList());
}

TEST_F(RegisterTest, ANumberStoredWithoutARowOfThePeriodIsAttachedAgain)
{
    auto window = open();
    QApplication::setActiveWindow(window.get());
    const QString period = QString::number(currentPeriod());
    const QString number = current(*window);
    const QString name = window->panel()->text(BoxName);
    dialogs.answerMessage(wy::ui::vbYes);
    // This makes the state under test: the fee row of the period is gone while the householder
    // stays in MM用户.
    window->menuCommand(u"DEL_PERIOD"_s);
    ASSERT_EQ(feeRows(number, period), u"0"_s);

    // The first call enters the mode 增加; the second, further down, saves. Enter in the number box
    // between them brings the stored householder back.
    window->toolCommand(u"立户"_s);
    ASSERT_EQ(window->mode(), u"增加"_s);
    QLineEdit* box = window->panel()->box(BoxNumber);
    box->setFocus();
    box->setText(number);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window->panel()->text(BoxName), name); // the stored householder comes back into the panel
    window->toolCommand(u"立户"_s);
    EXPECT_EQ(feeRows(number, period), u"1"_s);
    // Still one row: the stored householder has received a new fee row and has not been entered a
    // second time.
    EXPECT_EQ(scalar(u"SELECT Count(*) FROM MM用户 WHERE 用户编号='%1'"_s.arg(number)), u"1"_s);

    // A number of the period is refused and the box emptied.
    dialogs.answerMessage(wy::ui::vbOK);
    // The number now has its row of the period again, so the same entry that was accepted before
    // is refused.
    box->setFocus();
    box->setText(number);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().back().text, u"用户编号已经存在！"_s);
    EXPECT_EQ(window->panel()->text(BoxNumber), QString());
}

// Names that read like the move words are found by name.
TEST_F(RegisterTest, AHouseholderNamedLikeAMoveWordIsFoundByName)
{
    // Each name is given to one householder, so a search has exactly one intended target,
    // numbers[i] for names[i].
    const QStringList names = {u"end"_s, u"top"_s, u"prev"_s, u"next"_s};
    QStringList numbers;
    {
        wy::db::Connection conn;
        ASSERT_FALSE(conn.openFile(demoFile()).isError());
        wy::db::Recordset rs;
        ASSERT_FALSE(rs.open(wy::db::Sql::asWritten(
                                 u"SELECT 用户编号 FROM 用户 WHERE 期间=%1 ORDER BY 用户编号"_s.arg(currentPeriod()),
                                 wy::db::Sql::Written::TestPlant{}),
                             conn)
                         .isError());
        // The first nextRow() runs before the loop and skips the first householder. A "top" taken
        // as a move would land on him, whom no search here expects.
        for (wy::db::nextRow(rs); !rs.eof() && numbers.size() < names.size(); wy::db::nextRow(rs))
            numbers << rs.value(0).toText(); // the first householder stays as it is
        ASSERT_EQ(numbers.size(), names.size());
        for (int i = 0; i < names.size(); ++i)
            ASSERT_FALSE(
                conn.execute(wy::db::Sql::asWritten(
                                 u"UPDATE MM用户 SET 用户名称='%1' WHERE 用户编号='%2'"_s.arg(names[i], numbers[i]),
                                 wy::db::Sql::Written::TestPlant{}))
                    .isError());
    }
    auto window = open();
    for (int i = 0; i < names.size(); ++i) {
        dialogs.answerInput(names[i]);
        window->menuCommand(u"SEEK_NAME"_s);
        // One window serves all searches, so each begins at the householder the one before it
        // found.
        EXPECT_EQ(current(*window), numbers[i]) << names[i].toStdString();
    }
    // No message may have appeared, such as one saying that a name was not found.
    EXPECT_TRUE(dialogs.messages().empty());
}

} // namespace
