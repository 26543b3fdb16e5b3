// The designer's wiring on the demo set: its opening protocol and modes, the
// editors laid over the cells, the commands that store, import and cancel,
// and the rights it asks.
#include "reports/windows/dlg_ct_sql.h"

#include "demo_main_window.h"
#include "demo_reports_fixture.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_dialogs.h"
#include "reports/windows/condition_value_panel.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/report_definitions.h"
#include "support/first_value.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace wy::reports {
namespace {

// Tests talk to the dialog the way its callers do, through the shared SqlPara array: open fills
// the request slots, the dialog reports its outcome in slot 5, and stored and find read back what
// was kept. Message and input boxes are answered from a script, so an answer has to be queued
// before the step that raises the box.
class Designer : public testing::DemoReportsTest {
protected:
    // The default argument gives TEST_F the constructor without arguments that it needs, on the
    // SQLite engine.
    explicit Designer(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : DemoReportsTest(engine) {}

    // The order matters. The dialog goes first, while the database and the scripted answers still
    // exist. Working copies live in the session, outside the fixture, so a copy left under 1003
    // would be seen by the next test. An answer left over means that a box the test expected did
    // not appear, which fails the test even if its other checks pass.
    void TearDown() override
    {
        dialog.reset();
        session::forgetWorkingCopies();
        EXPECT_EQ(dialogs.unusedAnswers(), 0);
        DemoReportsTest::TearDown();
    }

    // Slots 1 and 3 carry the report's ID and slot 2 the working ID, so open(401) edits report 401
    // while 确定 stores under 1003. An empty mode in slot 7 gives the design form, "Condition" the
    // form with the conditions alone. Null means that load put ERROR in slot 5; the dialog is then
    // not shown but stays in the member until the next open or TearDown.
    dlgCtSQL* open(int id, const QString& mode = {})
    {
        dialog.reset(); // the dialog before empties the mode as it closes
        session::ArgArray& sql = session::argArray(u"SqlPara");
        sql[1] = QString::number(id);
        sql[2] = u"1003"_s;
        sql[3] = QString::number(id);
        sql[4] = u"用户"_s;
        sql[7] = mode;
        dialog = std::make_unique<dlgCtSQL>();
        dialog->load();
        if (sql.value(5) == u"ERROR"_s)
            return nullptr;
        dialog->show();
        // Qt gives the keyboard focus to widgets of the active window, and the tests depend on
        // that through QApplication::focusWidget and hasFocus.
        QApplication::setActiveWindow(dialog.get());
        return dialog.get();
    }
    // Enters a cell as a click does: rows and columns of the grid, fixed ones counted.
    static void enter(widgets::GridView* view, int row, int column)
    {
        view->setFocus();
        // The cast is unchecked, so the view passed in must have a FlexGridModel behind it. Row 0
        // is the heading of a condition grid, which makes row 1 its first condition.
        view->setCurrentIndex(static_cast<widgets::FlexGridModel*>(view->model())->cellIndex(row, column));
        QCoreApplication::processEvents(); // the editor opens once the cell is in view
    }
    // Reads through the session rather than from the grids, so a check sees what was stored and
    // not what is displayed. The same call serves a report's own ID and the working ID. A failed
    // read marks the test as failed but does not stop it.
    session::ReportRows stored(int id)
    {
        session::ReportRows rows;
        EXPECT_FALSE(session::readReportDefinition(session::AisConn(), id, rows).isError());
        return rows;
    }
    // The first stored row of the node whose field (or, without one, the node) matches.
    static session::ReportRow find(const session::ReportRows& rows, const QString& node, const QString& field = {})
    {
        for (const session::ReportRow& row : rows)
            if (row.node == node && (field.isEmpty() || row.fieldName == field))
                return row;
        // A missing row comes back as a default one, so comparing a field with a non-empty text
        // also proves that the row exists.
        return {};
    }
    // The default "*" counts the node's rows whatever their orderNo; passing 基本 counts just the
    // fixed conditions.
    static int count(const session::ReportRows& rows, const QString& node, const QString& orderNo = u"*"_s)
    {
        return int(std::count_if(rows.begin(), rows.end(), [&](const session::ReportRow& row) {
            return row.node == node && (orderNo == u"*"_s || row.orderNo == orderNo);
        }));
    }

    // Members are destroyed in reverse order, so the dialog goes before the scope and the scope
    // before the script it refers to. Keep the three in this order.
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
    std::unique_ptr<dlgCtSQL> dialog;
};

// The designer storing definitions on a file and on a server.
using DesignerOnEngines = test::OnEngines<Designer>;

TEST_F(Designer, OpensADefinitionInTheDesignFormAndStoresItsEditsUnderTheWorkingId)
{
    dlgCtSQL* designer = open(401);
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->windowTitle(), u"欠费用户明细表 - 报表设置 | 报表ID：401"_s);
    EXPECT_EQ(designer->CboTable()->currentText(), u"收费数据"_s);
    EXPECT_EQ(designer->conditionModel(1)->text(3, 1), u"缴纳否"_s);
    EXPECT_EQ(designer->outputModel()->text(2, 1), u"用户编号"_s);

    // A code list over the area's value shows "code|name"; the code chosen goes back into the cell.
    enter(designer->FlexGrid1(1), 1, 3);
    ASSERT_TRUE(designer->DataCombo1()->isVisible());
    ASSERT_GT(designer->DataCombo1()->count(), 0);
    // The expected text comes from the table itself, so the check also fixes the order of the
    // list: its first entry must be the lowest code. Column 3, entered here, holds the value; 1
    // holds the field, 2 the operator and 4 the logic.
    const QString area = test::firstValue(session::AisConn(), "SELECT MIN(区号) FROM MM区域");
    EXPECT_EQ(designer->DataCombo1()->itemText(0),
              area + u'|' + test::firstValue(session::AisConn(), "SELECT 名称 FROM MM区域 WHERE 区号='" + area + "'"));
    // The cell is not checked yet, because the editor writes back when it is left. The check for
    // this area follows further down, after other cells have been entered.
    designer->DataCombo1()->setCurrentIndex(0);
    // Delete in the field chooser empties the condition; it stays a condition.
    enter(designer->FlexGrid1(1), 2, 1);
    ASSERT_TRUE(designer->CboFilter(0)->isVisible());
    QTest::keyClick(designer->CboFilter(0), Qt::Key_Delete);
    enter(designer->FlexGrid1(1), 2, 4);
    EXPECT_EQ(designer->conditionModel(1)->text(2, 1), QString());
    EXPECT_EQ(designer->conditionModel(1)->text(2, 3), QString());
    // The remaining AND is what shows that the row still counts as a condition although its field
    // and value are empty.
    EXPECT_EQ(designer->conditionModel(1)->text(2, 4), u"AND"_s);
    // The row gets a field again because 确定 refuses a condition without one, and the store at the
    // end of the test has to succeed.
    designer->conditionModel(1)->setText(2, 1, u"楼座号"_s);
    designer->conditionModel(1)->setText(2, 2, u"="_s);
    // A text field's value: the mode list first, 指定 shows the box.
    enter(designer->FlexGrid1(1), 3, 3);
    EXPECT_EQ(designer->conditionModel(1)->text(1, 3), area);
    ConditionValuePanel* panel = designer->valuePanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->modeList()->currentText(), SpecifyValue) << "the demo report lists the unpaid rows";
    panel->modeList()->setCurrentIndex(panel->modeList()->findText(SpecifyValue));
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so a pick made
    // from code has to emit it by hand for the panel to react as it would to a click.
    emit panel->modeList()->activated(panel->modeList()->currentIndex());
    ASSERT_TRUE(panel->specifying());
    auto* box = panel->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->setText(u"否"_s);

    // 确定 writes the open editor back first, then stores under the working ID.
    designer->CmdOK_Click();
    session::ArgArray& sql = session::argArray(u"SqlPara");
    EXPECT_EQ(sql.value(5), u"OK"_s);
    EXPECT_EQ(sql.value(7), QString()) << "closing empties the mode";
    const session::ReportRows copy = stored(1003);
    ASSERT_EQ(count(copy, u"条件"_s), 5);
    EXPECT_EQ(find(copy, u"条件"_s, u"区域号"_s).example, area);
    EXPECT_EQ(find(copy, u"条件"_s, u"缴纳否"_s).example, u"否"_s);
    // The working copy now holds 否 for this field while report 401 still holds Y, so the two IDs
    // are really stored apart.
    EXPECT_EQ(find(stored(401), u"条件"_s, u"缴纳否"_s).example, u"Y"_s) << "the report's own definition is untouched";
}

TEST_F(Designer, EnterAndEscAreTheDialogsButtonsInTheGridsAndInsideAnOpenEditor)
{
    // Enter on a grid is 确定, with its checks and its message.
    dlgCtSQL* designer = open(401);
    ASSERT_NE(designer, nullptr);
    // The blank row lands at row 1, where the marker stands on opening, and that is the row the
    // message names.
    designer->CmdInsert_Click(1); // a blank condition
    designer->FlexGrid1(1)->setFocus();
    dialogs.answerMessage(ui::vbOK);
    QTest::keyClick(designer->FlexGrid1(1), Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().back().text, u"条件部分描述不完整。\r\n一般条件第1行的“条件项”没有填写。"_s);
    EXPECT_TRUE(designer->isVisible());
    // Slot 5 holds CANCEL for as long as nothing has been stored, so a refused 确定 looks to the
    // caller like a cancelled dialog.
    EXPECT_EQ(session::argArray(u"SqlPara").value(5), u"CANCEL"_s);

    // Inside an open chooser they end the dialog; 确定 stores what the chooser shows.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        designer = open(401);
        ASSERT_NE(designer, nullptr);
        // Report 401 already has 缴纳否 in row 3. Row 2 now takes the same field, and find returns
        // the first match, so the logic read back below is that of the edited row.
        designer->conditionModel(1)->setText(2, ConditionGrid::Field, u"缴纳否"_s);
        enter(designer->FlexGrid1(1), 2, ConditionGrid::Logic);
        QComboBox* list = designer->CboFilter(2);
        ASSERT_TRUE(list->isVisible());
        list->setCurrentIndex(list->findText(u"OR"_s));
        QTest::keyClick(list, key);
        EXPECT_FALSE(designer->isVisible());
        if (key == Qt::Key_Escape) {
            EXPECT_EQ(session::argArray(u"SqlPara").value(5), u"CANCEL"_s);
            EXPECT_FALSE(session::hasWorkingCopy(1003));
            continue;
        }
        EXPECT_EQ(session::argArray(u"SqlPara").value(5), u"OK"_s);
        EXPECT_EQ(find(stored(1003), u"条件"_s, u"缴纳否"_s).logic, u"OR"_s);
        // Return runs before Escape. Without this the copy stored by the first pass would still be
        // there when the second checks that Escape left none.
        session::forgetWorkingCopies();
    }
}

// Enter in a value being entered (a mode list, a code list, a typed period)
// ends the value: it stays in its cell and the dialog stays open. The next
// Enter, on the grid, is 确定, which stores it.
TEST_F(Designer, EnterEndsAValueBeingEnteredAndTheNextEnterStoresIt)
{
    const struct {
        const char* field;
        const char* op;
        // A failing ASSERT inside one of these functions returns from that function alone, so the
        // loop carries on and the checks after the call still run.
        std::function<void(dlgCtSQL*)> type;
        const char* value;
    } values[] = {
        {"缴纳否", "=",
         [](dlgCtSQL* designer) {
             QComboBox* modes = designer->valuePanel()->modeList();
             ASSERT_TRUE(modes->isVisible());
             modes->setCurrentIndex(modes->findText(EmptyValue));
         },
         "<空值>"},
        {"用户名称", "<>",
         [](dlgCtSQL* designer) {
             QComboBox* codes = designer->DataCombo1();
             ASSERT_TRUE(codes->isVisible());
             codes->clearEditText();
             // The apostrophe is deliberate input: it must come back unchanged from the cell and
             // from the stored row.
             QTest::keyClicks(codes, u"O'Brien"_s);
         },
         "O'Brien"},
        // A period typed on the period's mode list is taken in 指定 mode.
        {"期间", "=",
         [](dlgCtSQL* designer) {
             ConditionValuePanel* panel = designer->valuePanel();
             ASSERT_TRUE(panel->isVisible());
             ASSERT_EQ(panel->modeList()->currentText(), AllValues);
             // The first digit goes to the mode list, which switches to the value box and hands
             // the digit on. The focus has moved by then, so the other digits go to whichever
             // widget holds it: "2" and then "02612" make 202612.
             QTest::keyClick(panel->modeList(), Qt::Key_2);
             ASSERT_TRUE(panel->specifying());
             QTest::keyClicks(QApplication::focusWidget(), u"02612"_s);
             EXPECT_EQ(panel->valueText(), u"202612"_s);
         },
         "202612"},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.field);
        dlgCtSQL* designer = open(401, u"Condition"_s);
        ASSERT_NE(designer, nullptr);
        widgets::FlexGridModel* grid = designer->conditionModel(1);
        grid->setText(2, ConditionGrid::Field, QString::fromUtf8(v.field));
        grid->setText(2, ConditionGrid::Operator, QString::fromUtf8(v.op));
        // Field, operator and value are set before the cell is entered, because the editor and its
        // starting mode follow from them. The period case relies on starting at AllValues.
        grid->setText(2, ConditionGrid::Value, AllValues);
        enter(designer->FlexGrid1(1), 2, ConditionGrid::Value);
        v.type(designer);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(designer->isVisible());
        EXPECT_NE(session::argArray(u"SqlPara").value(5), u"OK"_s);
        EXPECT_EQ(grid->text(2, ConditionGrid::Value), QString::fromUtf8(v.value));
        // This has to stop the test if it fails, since the next Enter goes to whatever holds the
        // focus. The grid is where Enter means 确定; in another widget it could end a value again
        // and store nothing.
        ASSERT_EQ(QApplication::focusWidget(), designer->FlexGrid1(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(session::argArray(u"SqlPara").value(5), u"OK"_s);
        EXPECT_FALSE(designer->isVisible());
        EXPECT_EQ(find(stored(1003), u"条件"_s, QString::fromUtf8(v.field)).example, QString::fromUtf8(v.value));
        session::forgetWorkingCopies();
    }
}

TEST_F(Designer, AModeListStepsWithLeftAndRightAndTakesNoOtherKey)
{
    dlgCtSQL* designer = open(401);
    ASSERT_NE(designer, nullptr);
    designer->conditionModel(1)->setText(3, ConditionGrid::Value, AllValues);
    enter(designer->FlexGrid1(1), 3, ConditionGrid::Value); // 缴纳否: <全部>, <空值>, <指定>
    ConditionValuePanel* panel = designer->valuePanel();
    QComboBox* modes = panel->modeList();
    ASSERT_TRUE(modes->isVisible());
    ASSERT_EQ(modes->currentText(), AllValues);
    // A plain QComboBox reacts to Down, Page Down, End and typed letters, so these prove that the
    // list drops them. Left is included because the list stands on its first entry, where there is
    // nothing to step back to.
    for (Qt::Key dropped : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_A, Qt::Key_Left})
        QTest::keyClick(modes, dropped);
    EXPECT_EQ(modes->currentText(), AllValues) << "only Left and Right move, and not past the first";
    QTest::keyClick(modes, Qt::Key_Right);
    EXPECT_EQ(modes->currentText(), EmptyValue);
    EXPECT_FALSE(panel->specifying());
    QTest::keyClick(modes, Qt::Key_Right);
    EXPECT_TRUE(panel->specifying()) << "a step onto <指定> opens the value box as a pick does";
    QTest::keyClick(modes, Qt::Key_Right);
    EXPECT_TRUE(panel->specifying()) << "nothing after the last";
    // The surplus Right is not remembered: one step back from the last entry, <指定>, lands on <空值>,
    // and the panel's value follows at once.
    QTest::keyClick(modes, Qt::Key_Left);
    EXPECT_EQ(panel->valueText(), EmptyValue);
}

TEST_F(Designer, APatternInACodeListIsNotCompletedToOneCode)
{
    dlgCtSQL* designer = open(401);
    ASSERT_NE(designer, nullptr);
    ASSERT_EQ(designer->conditionModel(1)->text(1, ConditionGrid::Field), u"区域号"_s);
    // "=" picks a code and completes it (the list shows the area's name beside
    // it, the cell takes the code); a LIKE pattern stays as typed.
    const QString area = u"01|"_s + test::firstValue(session::AisConn(), "SELECT 名称 FROM MM区域 WHERE 区号='01'");
    // Each tuple holds the operator, the text the list shows after "0" is typed, and the text the
    // cell receives. With "=" the list completes to "01|" and the area's name, and the cell keeps
    // the part before the bar, 01. With LIKE and NOT LIKE both stay 0.
    for (const auto& [op, shown, cell] :
         {std::tuple{"=", area, "01"}, std::tuple{"LIKE", u"0"_s, "0"}, std::tuple{"NOT LIKE", u"0"_s, "0"}}) {
        SCOPED_TRACE(op);
        designer->conditionModel(1)->setText(1, ConditionGrid::Operator, QString::fromUtf8(op));
        // Setting an index that is already current changes nothing in Qt, so the current cell is
        // cleared first; otherwise the editor would not be opened again for the new operator.
        designer->FlexGrid1(1)->setCurrentIndex({}); // entered afresh
        enter(designer->FlexGrid1(1), 1, ConditionGrid::Value);
        QComboBox* codes = designer->DataCombo1();
        ASSERT_TRUE(codes->isVisible());
        codes->clearEditText();
        QTest::keyClicks(codes, u"0"_s);
        EXPECT_EQ(codes->currentText(), shown);
        designer->txtSqlName()->setFocus(); // leaving the list writes it back
        EXPECT_EQ(designer->conditionModel(1)->text(1, ConditionGrid::Value), QString::fromUtf8(cell));
    }
}

// The marker column is entered as any cell: it opens nothing and moves the
// marker, and 删除 and 插入 act on that row.
TEST_F(Designer, TheMarkerColumnChoosesTheRowThatDeleteAndInsertActOn)
{
    dlgCtSQL* designer = open(401);
    ASSERT_NE(designer, nullptr);
    widgets::FlexGridModel* grid = designer->conditionModel(1);
    const QString second = grid->text(2, ConditionGrid::Field);
    const QString third = grid->text(3, ConditionGrid::Field);
    ASSERT_FALSE(second.isEmpty());
    enter(designer->FlexGrid1(1), 2, ConditionGrid::Marker);
    for (QWidget* editor :
         std::initializer_list<QWidget*>{designer->CboFilter(0), designer->CboFilter(1), designer->CboFilter(2),
                                         designer->DataCombo1(), designer->valuePanel()})
        EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid->text(1, ConditionGrid::Marker), QString());
    EXPECT_EQ(grid->text(2, ConditionGrid::Marker), u">"_s);

    // Answering No comes first, to show that the row survives the question. The same click with
    // Yes follows after the insertion.
    dialogs.answerMessage(ui::vbNo);
    designer->CmdDel_Click(1);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"删除条件吗？"_s);
    EXPECT_EQ(grid->text(2, ConditionGrid::Field), second);

    // The blank row takes the marker's place at row 2 and pushes the old second condition to row
    // 3, while the marker stays on row 2. Deleting there removes the blank row, and the old second
    // and third conditions return to rows 2 and 3.
    designer->CmdInsert_Click(1);
    EXPECT_EQ(grid->text(2, ConditionGrid::Field), QString());
    EXPECT_EQ(grid->text(3, ConditionGrid::Field), second);
    EXPECT_EQ(grid->text(2, ConditionGrid::Marker), u">"_s);
    dialogs.answerMessage(ui::vbYes);
    designer->CmdDel_Click(1); // the row inserted, where the marker stands
    EXPECT_EQ(grid->text(2, ConditionGrid::Field), second);
    EXPECT_EQ(grid->text(3, ConditionGrid::Field), third);
}

// The field chooser laid over its cell shows every field's name whole, the
// longest of 交费 ("楼座建筑面积") and 用户名称 among them, in either grid.
TEST_F(Designer, TheFieldChooserShowsEveryNameWhole)
{
    dlgCtSQL* designer = open(401);
    ASSERT_NE(designer, nullptr);
    // One chooser serves both condition grids and is laid over whichever cell is entered, so its
    // width has to be checked in each of them.
    QComboBox* chooser = designer->CboFilter(0);
    for (const char* name : {"用户名称", "楼座建筑面积"}) {
        ASSERT_GE(chooser->findText(QString::fromUtf8(name)), 0) << name;
        for (int grid : {0, 1}) {
            SCOPED_TRACE(grid);
            designer->conditionModel(grid)->setText(1, ConditionGrid::Field, QString::fromUtf8(name));
            designer->FlexGrid1(grid)->setCurrentIndex({}); // entered afresh
            enter(designer->FlexGrid1(grid), 1, ConditionGrid::Field);
            ASSERT_TRUE(chooser->isVisible());
            ASSERT_EQ(chooser->currentText(), QString::fromUtf8(name));
            QStyleOptionComboBox option;
            option.initFrom(chooser);
            option.currentText = chooser->currentText();
            // The style is asked for the text area inside the box because the frame and the arrow
            // take up part of the widget. Comparing the whole width with the text would pass even
            // when the end of a name is cut off.
            const QRect field =
                chooser->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, chooser);
            EXPECT_GE(field.width(), chooser->fontMetrics().horizontalAdvance(chooser->currentText())) << name;
        }
    }
}

// A click on a cell the grid shows only in part: the grid scrolls it into
// view, and the cell's editor is open and holds the focus after the first click.
TEST_F(Designer, ACellShownInPartOpensOnTheFirstClick)
{
    dlgCtSQL* designer = open(400); // three conditions: the fourth row is the first spare one
    ASSERT_NE(designer, nullptr);
    widgets::GridView* view = designer->FlexGrid1(1);
    ASSERT_EQ(designer->conditionModel(1)->text(4, ConditionGrid::Field), QString()) << "the first spare row";
    // visualRect is in viewport coordinates, so the two checks that follow compare like with like:
    // the top lies inside the visible height and the bottom beyond it. If a layout change shows
    // the row whole, the test stops instead of passing without a scroll.
    const QRect cell = view->visualRect(designer->conditionModel(1)->cellIndex(4, ConditionGrid::Field));
    ASSERT_LT(cell.top(), view->viewport()->height());
    ASSERT_GT(cell.bottom(), view->viewport()->height()) << "the row is shown in part";
    // The click lands near the cell's top left corner, since that part is on screen; the cell's
    // centre could lie below the visible area.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(4, 2));
    // The grid's own scroll to a clicked cell comes late, on a timer.
    const QModelIndex clicked = designer->conditionModel(1)->cellIndex(4, ConditionGrid::Field);
    // qWaitFor keeps the event loop running and returns as soon as the condition holds, so the
    // 60000 ms are a ceiling for slow machines and not a delay.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->visualRect(clicked).bottom() < view->viewport()->height(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(designer->CboFilter(0)->isVisible());
    EXPECT_TRUE(designer->CboFilter(0)->hasFocus());
    EXPECT_EQ(designer->conditionModel(1)->text(4, ConditionGrid::Marker), u">"_s);
}

// The pickers of a time take a time, and say so.
TEST(ConditionValuePanelPickers, SayWhetherTheyTakeADateOrATime)
{
    const struct {
        EditKind kind;
        const char* value;
        const char* tips[2];
    } cases[] = {
        {EditKind::Time, "08:00 至 17:30", {"指定时间", "指定到时间"}},
        {EditKind::Date, "2007-01-01 至 2007-01-31", {"指定日期", "指定到日期"}},
    };
    for (const auto& c : cases) {
        ConditionValuePanel panel;
        ValueEditing editing;
        editing.editor = ValueEditor::DateTime;
        editing.kind = c.kind;
        // A range needs two pickers, one for each side of 至: "08:00 至 17:30" gives one for 08:00
        // and one for 17:30.
        editing.range = true;
        editing.modes = {AllValues, SpecifyValue};
        panel.open(editing, QString::fromUtf8(c.value), RangeOperator);
        // The pickers come in the order of the panel's child list, and the tips are compared by
        // position, so the start must precede the end there.
        const QList<QDateTimeEdit*> pickers = panel.findChildren<QDateTimeEdit*>();
        ASSERT_EQ(pickers.size(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(pickers[i]->toolTip(), QString::fromUtf8(c.tips[i])) << c.value;
    }
}

TEST_P(DesignerOnEngines, SavingUnderTheReportsIdKeepsItsPrintSettingsAndRefusesAnIncompleteDefinition)
{
    dlgCtSQL* designer = open(400);
    ASSERT_NE(designer, nullptr);
    // The print settings are stored after the designer has loaded the report. A save that replaced
    // the definition with what was loaded would lose them, and this is what the check after
    // CmdSave_Click would catch.
    ASSERT_FALSE(session::AisConn().beginTrans().isError());
    ASSERT_FALSE(session::saveReportPrintSettings(session::AisConn(), 400, u"DR=收费条"_s).isError());
    ASSERT_FALSE(session::AisConn().commitTrans().isError());

    designer->txtSqlName()->setText(u"新标题"_s);
    dialogs.answerMessage(ui::vbOK);
    ASSERT_TRUE(designer->CmdSave_Click());
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, u"报表设置已保存。"_s);
    EXPECT_TRUE(designer->isVisible()) << "the designer stays open";
    QString print;
    ASSERT_FALSE(session::readReportPrintSettings(session::AisConn(), 400, print).isError());
    EXPECT_EQ(print, u"DR=收费条"_s);
    EXPECT_EQ(find(stored(400), u"方案"_s).example, u"新标题"_s);
    EXPECT_EQ(designer->windowTitle(), u"新标题 - 报表设置 | 报表ID：400"_s) << "the caption names what was saved";

    designer->CmdInsert_Click(1); // a blank condition among the others
    dialogs.answerMessage(ui::vbOK);
    designer->CmdOK_Click();
    EXPECT_EQ(dialogs.messages().back().text, u"条件部分描述不完整。\r\n一般条件第1行的“条件项”没有填写。"_s);
    EXPECT_EQ(session::argArray(u"SqlPara").value(5), u"CANCEL"_s);
    EXPECT_TRUE(designer->isVisible());
    // Neither step leaves a copy under 1003: 保存 wrote to report 400 itself, and the refused 确定
    // wrote nothing.
    EXPECT_FALSE(session::hasWorkingCopy(1003));
}

TEST_F(Designer, TheConditionsOnlyFormLocksTheFixedConditionsWithoutTheDesignRight)
{
    // The report is rewritten with one more row, whose orderNo 基本 makes it a fixed condition;
    // without it there would be nothing to lock.
    session::ReportRows rows = stored(410);
    session::ReportRow fixed;
    fixed.node = u"条件"_s;
    fixed.orderNo = u"基本"_s;
    fixed.fieldName = u"区域号"_s;
    fixed.symbol = u"="_s;
    fixed.example = u"01"_s;
    fixed.serial = 1;
    rows.push_back(fixed);
    ASSERT_FALSE(session::writeReportDefinition(session::AisConn(), 410, rows).isError());

    // These rights name report 410 but do not include designing, so the same report is refused in
    // the design form and opens in the conditions form.
    session::current().op.rights = u"RP410=T"_s;
    dialogs.answerMessage(ui::vbOK);
    EXPECT_EQ(open(410), nullptr) << "the design form needs the right";
    EXPECT_EQ(dialogs.messages().back().text, u"您无“设计报表”权限！"_s);

    // The blanks and the small letters are part of the test: the mode is recognised regardless of
    // case and of surrounding spaces.
    dlgCtSQL* designer = open(410, u"  condition "_s);
    ASSERT_NE(designer, nullptr);
    EXPECT_TRUE(designer->conditionsOnly());
    EXPECT_TRUE(designer->basicConditionsLocked());
    EXPECT_FALSE(designer->FlexGrid2()->isVisible());
    EXPECT_FALSE(designer->button(u"保存"_s)->isVisible());
    designer->CmdAll_Click(); // shows the fixed conditions
    EXPECT_TRUE(designer->FlexGrid1(0)->isVisible());
    enter(designer->FlexGrid1(0), 1, 1);
    EXPECT_FALSE(designer->CboFilter(0)->isVisible()) << "nothing opens on a locked row";
    // Writes past the lock, straight into the model: the grid now says 02 while the database says
    // 01. Storing 01 below proves that the fixed part is taken from the stored definition and not
    // from the grid.
    designer->conditionModel(0)->setText(1, 3, u"02"_s); // whatever the grid holds
    designer->CmdInsert_Click(0);
    // One heading row and seven rows below it: the insertion on the locked grid has added none.
    EXPECT_EQ(designer->conditionModel(0)->rows(), 1 + 7);

    designer->CmdOK_Click();
    const session::ReportRows copy = stored(1003);
    ASSERT_EQ(count(copy, u"条件"_s, u"基本"_s), 1);
    const auto basic =
        std::find_if(copy.begin(), copy.end(), [](const session::ReportRow& row) { return row.orderNo == u"基本"_s; });
    // The iterator can be dereferenced because the ASSERT on the count has already established
    // that one such row exists.
    EXPECT_EQ(basic->example, u"01"_s) << "the fixed part as stored";
}

TEST_F(Designer, ImportsAnotherDefinitionByAWholeNumber)
{
    dlgCtSQL* designer = open(400);
    ASSERT_NE(designer, nullptr);
    // The first text starts with digits but is not a number as a whole, the second is beyond the
    // 32-bit maximum of 2147483647, and the third is a valid number that no report has. Each must
    // leave the designer on report 400.
    const struct {
        QString typed;
        QString message;
    } refused[] = {
        {u"400 or 1=1"_s, u"不是一个有效数字！"_s},
        {u"99999999999"_s, u"不是一个有效数字！"_s},
        {u"777"_s, u"指定的报表不存在！"_s},
    };
    for (const auto& r : refused) {
        dialogs.answerInput(r.typed);
        dialogs.answerMessage(ui::vbOK);
        designer->CmdDR_Click();
        EXPECT_EQ(dialogs.messages().back().text, r.message);
        EXPECT_EQ(designer->sourceId(), 400);
    }
    // The spaces around the number are accepted. No message is queued, because a successful import
    // raises none.
    dialogs.answerInput(u" 413 "_s);
    designer->CmdDR_Click();
    EXPECT_EQ(designer->sourceId(), 413);
    EXPECT_TRUE(designer->windowTitle().endsWith(u"报表ID：413"_s));
    EXPECT_EQ(designer->queryTable(), u"楼座"_s);
    // Importing changes the source but not the destination: the definition of 413 goes under the
    // working ID given at opening.
    designer->CmdOK_Click();
    EXPECT_EQ(find(stored(1003), u"表"_s).example, u"楼座"_s);
}

TEST_F(Designer, ChangingTheQueryTableAsksAndStartsAnew)
{
    dlgCtSQL* designer = open(400);
    ASSERT_NE(designer, nullptr);
    QComboBox* table = designer->CboTable();
    // Changing the index from code asks nothing by itself; tableChosen compares the box with the
    // current table and puts the question. After No the box has to go back to the old table, or it
    // would disagree with the grids.
    table->setCurrentIndex(table->findText(u"分摊项目信息"_s));
    dialogs.answerMessage(ui::vbNo);
    designer->tableChosen();
    EXPECT_EQ(table->currentText(), u"收费数据"_s);
    EXPECT_EQ(designer->outputModel()->text(2, 1), u"用户编号"_s);

    table->setCurrentIndex(table->findText(u"分摊项目信息"_s));
    dialogs.answerMessage(ui::vbYes);
    designer->tableChosen();
    EXPECT_EQ(dialogs.messages().back().text, u"改变查询表将清除当前所有查询定义。是否改变？"_s);
    // The box shows a table's display name while queryTable gives the name in the database, so
    // 分摊项目信息 appears here as MM分摊收费项目.
    EXPECT_EQ(designer->queryTable(), u"MM分摊收费项目"_s);
    EXPECT_EQ(designer->outputModel()->text(2, 1), QString());
    // Entry 1 of the field list is the prefix for an expression. A count above 2 therefore means
    // that fields of the new table follow it.
    EXPECT_EQ(designer->CboFld(0)->itemText(1), ExpressionPrefix);
    EXPECT_GT(designer->CboFld(0)->count(), 2) << "the fee items' dictionary serves";

    // Typed letters choose nothing; a change is also asked about when the
    // focus leaves the box.
    table->setFocus();
    QTest::keyClicks(table, u"l"_s);
    EXPECT_EQ(table->currentText(), u"分摊项目信息"_s);
    table->setCurrentIndex(table->findText(u"楼座基本信息"_s));
    dialogs.answerMessage(ui::vbYes);
    designer->txtSqlName()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(designer->queryTable(), u"楼座"_s);
    table->setFocus();
    designer->txtSqlName()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialogs.unusedAnswers(), 0) << "leaving it unchanged asks nothing";
}

TEST_F(Designer, ATableOutsideTheCatalogueIsKeptOnSave)
{
    session::ReportRows rows = stored(400);
    // The table's name is replaced in the database by one that the box does not list, as a
    // definition made for another table would have it.
    for (session::ReportRow& row : rows)
        if (row.node == u"表"_s)
            row.example = u"旧视图"_s;
    ASSERT_FALSE(session::writeReportDefinition(session::AisConn(), 400, rows).isError());
    dlgCtSQL* designer = open(400);
    ASSERT_NE(designer, nullptr);
    // Index -1 is QComboBox's state without a selection. The box has no name to give here, so the
    // save must keep the one that was loaded.
    EXPECT_EQ(designer->CboTable()->currentIndex(), -1);
    dialogs.answerMessage(ui::vbOK);
    ASSERT_TRUE(designer->CmdSave_Click());
    EXPECT_EQ(find(stored(400), u"表"_s).example, u"旧视图"_s);
}

TEST_F(Designer, TheOutputGridsEditorsFollowItsColumnRules)
{
    dlgCtSQL* designer = open(401);
    ASSERT_NE(designer, nullptr);
    widgets::FlexGridModel* out = designer->outputModel();
    // The output grid lies on its side compared with the condition grids: each output field is a
    // column and its properties are rows, so text takes the property first. Report 401 fills
    // columns 1 to 8.
    const int empty = 9; // the first column without a field
    ASSERT_EQ(out->text(OutputGrid::Field, empty), QString());

    enter(designer->FlexGrid2(), OutputGrid::Caption, empty);
    EXPECT_TRUE(designer->txtInput(0)->isReadOnly()) << "a column without field refuses its caption";
    enter(designer->FlexGrid2(), OutputGrid::Field, empty);
    QComboBox* fields = designer->CboFld(0);
    ASSERT_TRUE(fields->isVisible());
    const int item = fields->findText(u"本期金额"_s);
    // The first two entries of the list are not fields, so a real field's index must be above 1;
    // this also rules out the -1 that findText gives for a missing name.
    ASSERT_GT(item, 1);
    fields->setCurrentIndex(item);
    emit fields->activated(item);
    enter(designer->FlexGrid2(), OutputGrid::Shown, empty); // leaving the chooser writes it back
    EXPECT_EQ(out->text(OutputGrid::Field, empty), u"本期金额"_s);
    // Choosing a field fills in more than its name: the caption starts as the field's name, and
    // this amount field gets 合计 as its total.
    EXPECT_EQ(out->text(OutputGrid::Caption, empty), u"本期金额"_s);
    EXPECT_EQ(out->text(OutputGrid::Total, empty), u"合计"_s);
    QLineEdit* shown = designer->txtInput(1);
    ASSERT_TRUE(shown->isVisible());
    QTest::mouseDClick(shown, Qt::LeftButton);
    QTest::keyClick(shown, Qt::Key_C);
    EXPECT_EQ(shown->text(), u"文本"_s);
    QTest::keyClick(shown, Qt::Key_Z);
    EXPECT_EQ(shown->text(), u"文本"_s) << "nothing else is typed";

    // Moves the current column, 9, to the front with its properties. The former first column,
    // 用户编号, becomes the second, and the heading of the moved column is numbered anew as 1.
    designer->CmdOut_Click(0); // first
    EXPECT_EQ(out->text(OutputGrid::Field, 1), u"本期金额"_s);
    EXPECT_EQ(out->text(OutputGrid::Shown, 1), u"文本"_s);
    EXPECT_EQ(out->text(OutputGrid::Header, 1), u"←1→"_s);
    EXPECT_EQ(out->text(OutputGrid::Field, 2), u"用户编号"_s);
}

TEST_F(Designer, AStoredTitleShowsInTheMenusOnceStored)
{
    // The main window is opened before the designer because the menus' names have to be in the
    // session for the save to update them.
    std::unique_ptr<mainwindow::frmMain> main = testing::openDemoMainWindow(dir);
    ASSERT_NE(main, nullptr);
    // The menus' name of report 400.
    const auto menuTitle = [] { return session::current().menuRepNames[0]; };
    ASSERT_EQ(menuTitle(), u"本期收费明细表"_s);

    dlgCtSQL* designer = open(400);
    ASSERT_NE(designer, nullptr);
    designer->txtSqlName()->setText(u"本期收费清单"_s);
    dialogs.answerMessage(ui::vbOK);
    ASSERT_TRUE(designer->CmdSave_Click());
    EXPECT_EQ(menuTitle(), u"本期收费清单"_s);
    // The dialog is closed while the main window still exists; left to TearDown, it would outlive
    // the local window. The program folder is global state and is emptied so that later tests do
    // not inherit it.
    dialog.reset();
    main.reset();
    startup::setProgramFolder(QString());
}

// Cases written with TEST_P run only through an instantiation; this one runs them once for each
// engine in BothEngines, with the engine in the case's name.
INSTANTIATE_TEST_SUITE_P(Engines, DesignerOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
} // namespace wy::reports
