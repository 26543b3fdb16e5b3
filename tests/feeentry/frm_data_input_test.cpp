// The fee entry windows over the demo set, offscreen: the wiring of entry
// by keyboard, auditing, filtering and the per-building twin; saving and the
// twin with its audit also on a server.
#include "feeentry/windows/frm_data_input.h"
#include "support/written_test_plant.h"

#include "feeentry/fee_row_writer.h"

#include "fee_entry_fixture.h"
#include "platform/print/windows/preview_dialog.h"
#include "platform/ui/program_hooks.h"
#include "platform/ui/scripted_dialogs.h"
#include "services/windows/status_text.h"
#include "session/ais_settings.h"
#include "support/command_keys.h"
#include "support/shown_window.h"
#include "widgets/area_building_filter.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace wy::feeentry::testing {
namespace {

using namespace Qt::StringLiterals;

class FeeEntryWindowTest : public FeeEntryTest {
protected:
    using FeeEntryTest::FeeEntryTest;

    template <class Window = FrmDataInput>
    std::unique_ptr<Window> open(const QString& mode = {})
    {
        auto& args = session::argArray(u"FormArgs");
        args[1] = mode;
        args[2] = QString();
        args[3] = QString();
        auto window = std::make_unique<Window>();
        window->load();
        if (window->resultSlot() != u"ERROR"_s)
            wy::showAndPaint(*window);
        return window;
    }
    // A main window with the status bar text the program shows, which the
    // fee window's own status line repeats.
    static QLabel* putMainWindow(QMainWindow& owner)
    {
        auto* status = new QLabel(&owner);
        status->setObjectName(u"StatusText"_s);
        owner.statusBar()->addWidget(status, 1);
        ui::setMainWindow(&owner);
        return status;
    }
    // The window's own status line as the operator sees it: whole inside the window.
    static QString seenStatus(QWidget& window)
    {
        QApplication::processEvents();
        const auto* own = window.findChild<QLabel*>(u"StatusText"_s);
        if (!own)
            return u"<no status line>"_s;
        const QRect inWindow(own->mapTo(&window, QPoint()), own->size());
        return own->isVisible() && window.rect().contains(inWindow) ? own->text() : u"<not seen>"_s;
    }
    int count(const QString& where)
    {
        return scalar(u"SELECT COUNT(*) FROM 交费 WHERE 期间="_s + QString::number(period) + where).toInt();
    }

    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
};

using FeeEntryWindowOnEngines = wy::test::OnEngines<FeeEntryWindowTest>;

TEST_P(FeeEntryWindowOnEngines, ValuesAreEnteredAndSavedFromTheKeyboardAlone)
{
    auto window = open();
    ASSERT_EQ(window->resultSlot(), "");
    EXPECT_EQ(window->windowTitle(),
              u"费用数据管理 — < 第"_s + QString::number(period) + u"期 > | 记录数： "_s + QString::number(count({}))
                  + u" | 状态：浏览"_s);
    const QString first = window->currentValue(u"用户编号"_s);
    QLineEdit* editor = window->valueEditor();

    QTest::keyClick(window->grid(), Qt::Key_Plus, Qt::KeypadModifier); // edit
    ASSERT_EQ(window->editState(), EditState::Editing);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isReadOnly()) << "上月水表 is carried forward and locked";
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isReadOnly());
    editor->selectAll();
    QTest::keyClicks(editor, u"1300"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    editor->selectAll();
    QTest::keyClicks(editor, u"150"_s);                        // still open in the editor
    QTest::keyClick(editor, Qt::Key_Plus, Qt::KeypadModifier); // save and next

    EXPECT_EQ(rowValue(first, u"02"_s), "1300");
    EXPECT_EQ(rowValue(first, u"04"_s), "150") << "the text still open in the editor is saved";
    EXPECT_EQ(rowValue(first, u"05"_s), "84");
    EXPECT_NE(window->currentValue(u"用户编号"_s), first) << "the next householder";
    EXPECT_EQ(window->editState(), EditState::Editing);
    EXPECT_TRUE(dialogs.messages().empty());
}

// Enter after the last item puts the focus on the save-and-next button, which
// then stands in front where the operator sees it; the next Enter saves and
// opens the first item of the next householder, and the button goes back.
TEST_F(FeeEntryWindowTest, TheSaveButtonThatTakesEnterIsSeen)
{
    auto window = open();
    const QString first = window->currentValue(u"用户编号"_s);
    QLineEdit* editor = window->valueEditor();
    QPushButton* save = window->updateButton();
    const auto inFront = [&] { return window->childAt(save->mapTo(window.get(), save->rect().center())) == save; };
    ASSERT_FALSE(inFront()) << "kept behind the lower panel while it is not used";
    window->activateWindow(); // focus events need the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60000));

    QTest::keyClick(window->grid(), Qt::Key_Plus, Qt::KeypadModifier); // edit
    QTest::keyClick(editor, Qt::Key_Return);
    editor->selectAll();
    QTest::keyClicks(editor, u"1400"_s);
    for (int step = 0; step < 20 && window->focusWidget() == editor; ++step)
        QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(window->focusWidget(), save);
    EXPECT_TRUE(inFront());
    EXPECT_EQ(save->text(), u"更新"_s) << "what the operator sees is in the program's own words";
    window->resize(window->size() + QSize(40, 30)); // a new layout keeps it in front
    EXPECT_TRUE(inFront());

    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(rowValue(first, u"02"_s), "1400");
    EXPECT_NE(window->currentValue(u"用户编号"_s), first) << "the next householder";
    EXPECT_EQ(window->focusWidget(), editor);
    EXPECT_FALSE(inFront());
    EXPECT_TRUE(dialogs.messages().empty());
}

// In entry and in audit mode, as opened and maximised, the lower panel and
// everything in it (the check-box panel with its scroll bar among them) lie
// inside the window: no bottom edge is cut off.
TEST_F(FeeEntryWindowTest, TheLowerPanelLiesWholeInsideTheWindowInEitherModeAndSize)
{
    for (const QString& mode : {QString(), u"审核"_s}) {
        auto window = open(mode);
        ASSERT_EQ(window->auditMode(), !mode.isEmpty());
        for (const bool maximised : {false, true}) {
            SCOPED_TRACE((mode + (maximised ? u" maximised"_s : u" as opened"_s)).toStdString());
            if (maximised) {
                window->showMaximized();
                ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, 60000));
            }
            QWidget* lower = window->inputGrid()->parentWidget();
            EXPECT_TRUE(window->rect().contains(lower->geometry()));
            for (QWidget* part : lower->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (part->isVisibleTo(lower)) {
                    EXPECT_TRUE(lower->rect().contains(part->geometry()))
                        << part->metaObject()->className() << " at " << part->geometry().bottom() << " in "
                        << lower->height();
                }
        }
    }
}

// The number box finds a householder and opens its first value, 上月水表,
// which is carried forward: while it is locked it looks locked, keeps what it
// holds and, typed into, the window's own status line says why and what
// unlocks it, seen in the maximised window in front of the main window's
// status bar; once 修改 and 结转项 unlock it, it looks and takes typing as an
// open value does.
TEST_F(FeeEntryWindowTest, TypingIntoALockedValueSaysWhyAndWhatUnlocksIt)
{
    QMainWindow owner;
    const QLabel* status = putMainWindow(owner);
    auto window = open();
    window->showMaximized();
    window->activateWindow(); // focus events need the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, 60000));
    const auto seen = [&] { return seenStatus(*window); };
    const QString wanted = scalar(u"SELECT MAX(用户编号) FROM 交费 WHERE 期间="_s + QString::number(period));
    QTest::keyClick(window->grid(), Qt::Key_Slash, Qt::KeypadModifier);
    QLineEdit* number = window->headerBox(0);
    ASSERT_EQ(window->focusWidget(), number);
    QTest::keyClicks(number, wanted);
    QTest::keyClick(number, Qt::Key_Return);
    ASSERT_EQ(window->currentValue(u"用户编号"_s), wanted);

    QLineEdit* editor = window->valueEditor();
    const QColor typingBase = QApplication::palette(editor).color(QPalette::Base);
    const struct {
        const char* name;
        std::function<void()> step;
        bool takesTyping;
        const char* said; // a part of the status text after a digit is typed
    } steps[] = {
        {"browsing", [] {}, false, "浏览状态不能修改；请按小键盘[＋]或点击“修改[＋]”进入修改状态。"},
        {"editing", [&] { QTest::keyClick(editor, Qt::Key_Plus, Qt::KeypadModifier); }, false,
         "“上月水表”是结转项，不能直接修改；修改请先按下工具栏的“结转项”按钮。"},
        {"结转项 down", [&] { window->toolButton(u"结转项"_s)->click(); }, true, "就绪"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.step();
        ASSERT_TRUE(editor->isVisible());
        ASSERT_EQ(window->focusWidget(), editor);
        EXPECT_EQ(window->inputItems()->text(1, 2), u"上月水表"_s);
        EXPECT_EQ(editor->palette().color(QPalette::Base) == typingBase, s.takesTyping);
        editor->selectAll();
        const QString held = editor->text();
        QTest::keyClick(editor, Qt::Key_7);
        EXPECT_EQ(editor->text(), s.takesTyping ? u"7"_s : held);
        EXPECT_TRUE(seen().contains(QString::fromUtf8(s.said))) << qPrintable(seen());
        EXPECT_EQ(status->text(), seen()) << "the main window's status bar as well";
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// Another householder clicked in the list while editing closes the value
// editor and leaves its cell, 上月水表, current: a click on the cell, or a key
// typed on it, opens it again at once and the key lands in it.
TEST_F(FeeEntryWindowTest, TheCurrentValueOpensAtOnceAfterAnotherRowIsShown)
{
    const struct {
        const char* name;
        std::function<void(widgets::GridView* items)> reach;
    } ways[] = {
        {"a click",
         [](widgets::GridView* items) {
             QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                               items->visualRect(items->currentIndex()).center());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
         }},
        {"a key typed",
         [](widgets::GridView* items) {
             items->setFocus();
             QTest::keyClick(items, Qt::Key_7);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto window = open();
        window->activateWindow(); // focus events need the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60000));
        QTest::keyClick(window->grid(), Qt::Key_Plus, Qt::KeypadModifier); // edit
        ASSERT_EQ(window->editState(), EditState::Editing);
        window->toolButton(u"结转项"_s)->click(); // 上月水表 takes typing
        QLineEdit* editor = window->valueEditor();
        ASSERT_TRUE(editor->isVisible());

        const QString first = window->currentValue(u"用户编号"_s);
        widgets::GridView* list = window->grid();
        const QModelIndex next = list->model()->index(list->currentIndex().row() + 1, 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(next).center());
        ASSERT_NE(window->currentValue(u"用户编号"_s), first);
        widgets::GridView* items = window->inputGrid();
        ASSERT_FALSE(editor->isVisible());
        ASSERT_EQ(items->currentIndex().row(), 0) << "上月水表 stays current";
        ASSERT_EQ(items->currentIndex().column(), 2);

        way.reach(items);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(window->focusWidget(), editor);
        EXPECT_EQ(editor->text(), u"7"_s);
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

// The list reads its rows by page and keeps no statement open while it
// waits: another workstation writes at once, without waiting for a lock,
// and 刷新 shows the change on the row that was current, pages down.
TEST_F(FeeEntryWindowTest, AnotherWorkstationWritesWhileTheListWaitsAndRefreshShowsIt)
{
    auto window = open();
    const int rows = window->grid()->model()->rowCount();
    ASSERT_GT(rows, 200) << "more rows than one page";
    window->grid()->setCurrentRow(rows - 1);
    const QString last = window->currentValue(u"用户编号"_s);
    EXPECT_EQ(last,
              scalar(u"SELECT TOP 1 用户编号 FROM 交费 WHERE 期间="_s + QString::number(period)
                     + u" ORDER BY 用户编号 DESC"_s));

    conn.setBusyTimeout(0);
    execute(db::Sql::asWritten(u"UPDATE IC交费 SET 备注信息='另一台' WHERE 用户编号='"_s + last + u"' AND FPeriod="_s
                                   + QString::number(period),
                               db::Sql::Written::TestPlant{}));
    EXPECT_NE(window->currentValue(u"备注信息"_s), u"另一台"_s) << "the row as read";
    window->toolCommand(u"刷新"_s);
    EXPECT_EQ(window->currentValue(u"用户编号"_s), last);
    EXPECT_EQ(window->currentValue(u"备注信息"_s), u"另一台"_s);
    EXPECT_TRUE(dialogs.messages().empty());
}

// Each fee entry window builds its tool bar from the one table as its variant
// shows it: the twin has no search, unpaid toggle, recalculation or print, and
// sorts and names by building.
TEST_F(FeeEntryWindowTest, EveryButtonAndMenuItemHasItsCommand)
{
    const auto check = [](FrmDataInput& window, const QStringList& buttons, const QStringList& sorts,
                          const QString& name) {
        SCOPED_TRACE(window.variant().windowName.toStdString());
        ASSERT_EQ(window.resultSlot(), QString());
        EXPECT_EQ(window.toolBar()->keys(), buttons);
        EXPECT_EQ(window.toolBar()->itemKeys(u"排序"_s), sorts);
        EXPECT_EQ(window.toolBar()->menu(u"筛选"_s)->actions().value(1)->text(), name);
        EXPECT_EQ(wy::test::keysWithoutCommand(*window.toolBar(), window.commands()), QStringList());
    };
    check(*open(),
          {u"审核"_s, u"期间"_s, u"查找"_s, u"排序"_s, u"筛选"_s, u"未缴费"_s, u"修改"_s, u"结转项"_s, u"取消"_s,
           u"重新计算"_s, u"刷新"_s, u"打印"_s, u"关闭"_s},
          {u"SORT_NO"_s, u"SORT_NAME"_s, u"SORT_LZ"_s}, u"用户名称"_s);
    check(*open<FrmDataInputFT>(),
          {u"审核"_s, u"期间"_s, u"排序"_s, u"筛选"_s, u"修改"_s, u"结转项"_s, u"取消"_s, u"刷新"_s, u"关闭"_s},
          {u"SORT_NO"_s, u"SORT_NAME"_s}, u"楼座名称"_s);
}

// Escape while editing takes the edit back; in browsing it closes, as 关闭 does.
// Closing while editing asks first, and "否" keeps the window and the edit.
TEST_F(FeeEntryWindowTest, TheWindowClosesByItsButtonOrEscapeAndAsksWhileEditing)
{
    const struct {
        const char* name;
        std::function<void(FrmDataInput&)> close;
    } ways[] = {
        {"关闭", [](FrmDataInput& w) { w.toolCommand(u"关闭"_s); }},
        {"Escape", [](FrmDataInput& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        auto window = open();
        window->toolCommand(u"修改"_s);
        ASSERT_EQ(window->editState(), EditState::Editing) << way.name;
        if (std::string(way.name) == "关闭")
            dialogs.answerMessage(ui::vbNo);
        way.close(*window);
        EXPECT_TRUE(window->isVisible()) << way.name;
        EXPECT_EQ(window->editState(), std::string(way.name) == "关闭" ? EditState::Editing : EditState::Browsing)
            << way.name;
        window->toolCommand(u"取消"_s);
        way.close(*window);
        EXPECT_FALSE(window->isVisible()) << way.name;
    }
    EXPECT_EQ(dialogs.unusedAnswers(), 0);
}

TEST_F(FeeEntryWindowTest, AnAuxiliaryChargeAddsToTheItemsValueAndReachesTheRemark)
{
    execute(u"INSERT INTO MM辅助收费项目 (取费代码,取费名称,取值,计算顺序) VALUES ('tc','停车费',25.5,1)");
    execute(u"UPDATE MMAisSet SET FOtherHJItem='04'");
    ASSERT_EQ(session::loadAisSet(), "");
    auto window = open();
    const QString first = window->currentValue(u"用户编号"_s);
    window->toolCommand(u"修改"_s);
    window->chargeList()->setCurrentText(u"TC"_s);
    QTest::keyClick(window->chargeList()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->chargeList()->currentText(), "停车费");
    QTest::keyClick(window->chargeAmount(), Qt::Key_Return);
    EXPECT_EQ(window->inputItems()->text(3, 3), "228.5") << "203 and the charge";
    window->saveAndNext();
    EXPECT_EQ(rowValue(first, u"04"_s).toDouble(), 203 + 25.5);
    EXPECT_EQ(rowValue(first, u"备注信息"_s), "停车费\r\n  = 25.5元");
}

TEST_F(FeeEntryWindowTest, AuditModeNeedsTheSetRightAndAuditsAllListedRows)
{
    session::current().op.rights = u"DATA-SEE=T"_s;
    auto viewer = open(u" 审核 "_s);
    ASSERT_TRUE(viewer->auditMode());
    EXPECT_EQ(viewer->windowTitle().left(6), "费用数据审核");
    EXPECT_FALSE(viewer->toolButton(u"审核"_s)->isEnabled());
    EXPECT_TRUE(viewer->toolButton(u"打印"_s)->isEnabled()) << "printing only reads";
    viewer->menuCommand(u"√全部记录"_s);
    QTest::keyClick(viewer->grid(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(count(u" AND 审核='Y'"_s), 0);
    viewer.reset();

    session::current().op.rights = u"DATA-SET=T"_s;
    auto auditor = open(u"审核"_s);
    execute(u"UPDATE IC交费 SET FFlag='Y' WHERE 用户编号='010110102'");
    auditor->menuCommand(u"√全部记录"_s);
    EXPECT_EQ(count(u" AND 审核='Y'"_s), count({}) - 1) << "the row paid meanwhile is left alone";
    const QString first = auditor->currentValue(u"用户编号"_s);
    QTest::keyClick(auditor->grid(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(rowValue(first, u"审核"_s), "");
    EXPECT_NE(auditor->currentValue(u"用户编号"_s), first);
}

// Keypad + on a paid row audits nothing, since its payment settles it: the
// window's own status line names the row and says why instead of "就绪", seen
// in the window as opened and maximised, and the cursor goes on as after an
// audit.
TEST_F(FeeEntryWindowTest, APaidRowIsNotAuditedAndTheStatusLineSaysWhy)
{
    QMainWindow owner;
    putMainWindow(owner);
    const QString paid = scalar(u"SELECT MIN(用户编号) FROM 交费 WHERE 期间="_s + QString::number(period));
    execute(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='Y' WHERE 用户编号='%1'"_s.arg(paid),
                               db::Sql::Written::TestPlant{}));
    auto window = open(u"审核"_s);
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "as opened");
        if (maximised) {
            window->showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, 60000));
        }
        services::ShowStatus(u"就绪"_s, window.get(), 0);
        ASSERT_TRUE(window->seekRecord(paid, u"用户编号"_s));
        QTest::keyClick(window->grid(), Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(rowValue(paid, u"审核"_s), "");
        EXPECT_NE(window->currentValue(u"用户编号"_s), paid) << "on to the next row";
        EXPECT_EQ(seenStatus(*window), paidRowAuditNote(paid, period, AuditAction::Set));
        EXPECT_TRUE(seenStatus(*window).startsWith(u"用户 %1 第%2期的费用已缴纳"_s.arg(paid).arg(period)));
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FeeEntryWindowTest, FiltersTakeApostrophesAsText)
{
    execute(u"UPDATE MM用户 SET 用户名称='O''Neil' WHERE 用户编号='010110102'");
    auto window = open();
    QLineEdit* name = window->headerBox(1);
    name->setText(u"'Nei"_s);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(window->list()->recordCount(), 1);
    EXPECT_EQ(window->currentValue(u"用户编号"_s), "010110102");

    dialogs.answerInput(u"x' OR 用户名称 LIKE '%"_s);
    window->menuCommand(u"NAME"_s);
    EXPECT_EQ(window->list()->recordCount(), 0);

    window->conditionPanel()->areaList()->setCurrentIndex(1);
    window->conditionPanel()->confirmButton()->click();
    EXPECT_EQ(window->list()->recordCount(), count(u" AND 区域号='"_s + window->currentValue(u"区域号"_s) + u"'"_s));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_P(FeeEntryWindowOnEngines, TheTwinRefusesSavesKeepsTheEditsAndAuditsAllBuildings)
{
    auto window = open<FrmDataInputFT>();
    ASSERT_EQ(window->resultSlot(), "");
    EXPECT_TRUE(window->windowTitle().startsWith(u"分摊费用数据管理 — < 第"_s));
    EXPECT_EQ(window->listCaption(), window->currentValue(u"区域号"_s) + u"-"_s + window->currentValue(u"楼座号"_s));
    EXPECT_EQ(window->toolButton(u"打印"_s), nullptr);
    window->toolCommand(u"修改"_s);
    window->remarkBox()->setPlainText(u"改过的备注"_s);
    dialogs.answerMessage(ui::vbOK);
    window->updateButton()->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "当前数据库版本不支持本项功能！\n\r");
    EXPECT_EQ(window->remarkBox()->toPlainText(), "改过的备注") << "the edits stay on screen";
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IC分摊费用 WHERE 备注信息 IS NOT NULL"_s), "0");

    window->menuCommand(u"SORT_NAME"_s);
    EXPECT_EQ(window->order(), "楼座名称");
    window.reset();

    auto audit = open<FrmDataInputFT>(u"审核"_s);
    audit->menuCommand(u"√全部记录"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IC分摊费用 WHERE FAuditing='Y'"_s),
              scalar(u"SELECT COUNT(*) FROM IC分摊费用"_s));
    EXPECT_EQ(scalar(u"SELECT 审核人 FROM 分摊费用"_s), "王'丽");
}

// An unpaid row has no paying period: its -1 shows as an empty cell, a
// paid row's period as it is.
TEST_F(FeeEntryWindowTest, APayingPeriodShowsOnlyOnPaidRows)
{
    execute(db::Sql::asWritten(u"UPDATE IC交费 SET FFlag='Y', 缴纳期间="_s + QString::number(period)
                                   + u" WHERE 用户编号='"_s + scalar(u"SELECT MIN(用户编号) FROM IC交费"_s) + u"'"_s,
                               db::Sql::Written::TestPlant{}));
    auto window = open();
    const QAbstractItemModel* model = window->grid()->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == u"缴纳期间"_s)
            column = c;
    ASSERT_GE(column, 0);
    EXPECT_EQ(model->index(0, column).data().toString(), QString::number(period)) << "the paid first row";
    EXPECT_EQ(model->index(1, column).data().toString(), QString()) << "an unpaid row";
}

TEST_F(FeeEntryWindowTest, PreviewShowsTheBillOfTheShownHouseholder)
{
    auto window = open();
    ASSERT_EQ(window->resultSlot(), u""_s);
    int pages = 0;
    QString caption;
    bool windowInView = false;
    QTimer::singleShot(0, [&] {
        if (auto* preview = qobject_cast<print::PreviewDialog*>(QApplication::activeModalWidget())) {
            pages = preview->pageCount();
            caption = preview->windowTitle();
            windowInView = window->isVisible() && !window->isMinimized();
            preview->close();
        }
    });
    window->menuCommand(u"预览"_s);
    EXPECT_EQ(pages, 1) << "one bill: the householder's row of the listed period";
    EXPECT_EQ(caption, u"报表预览"_s);
    EXPECT_TRUE(windowInView) << "the preview opens over the window, which stays in view";
    EXPECT_FALSE(window->isMinimized());
}

INSTANTIATE_TEST_SUITE_P(Engines, FeeEntryWindowOnEngines, ::testing::ValuesIn(wy::test::BothEngines),
                         wy::test::engineCaseName);

} // namespace
} // namespace wy::feeentry::testing
