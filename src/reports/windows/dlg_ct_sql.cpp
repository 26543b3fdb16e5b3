// The report designer's work: loading a definition and its field list, the
// condition and output editors, the commands, and saving the definition.
#include "reports/windows/dlg_ct_sql.h"

#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "reports/table_catalog.h"
#include "reports/windows/condition_value_panel.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "session/session_events.h"
#include "startup/has_right.h"
#include "widgets/entry_text.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/overlay_editor_host.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

const QString DesignerTitle = u"查询导向"_s;
const QString DesignRight = u"SJBB"_s;

// The array carries values both ways between the dialog and its caller: load() reads slots 1 to 4
// and 7, slot 5 takes the result, and unload() empties slot 7.
session::ArgArray& sqlPara()
{
    return session::argArray(u"SqlPara");
}

int idOfSlot(int slot)
{
    // The slot's number is rounded to the nearest whole one, so 12.6 gives 13 and not 12.
    return int(std::llround(text::val(sqlPara().value(slot))));
}

void designerMessage(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Information, DesignerTitle);
}

} // namespace

dlgCtSQL::dlgCtSQL()
{
    setWindowTitle(DesignerTitle);
    buildControls();
}

dlgCtSQL::~dlgCtSQL()
{
    unload();
}

void dlgCtSQL::load()
{
    if (const QString failure = hold_.take(false); !failure.isEmpty()) {
        fail(u"打开帐套数据库失败！\r\n"_s + failure);
        return;
    }
    session::ArgArray& para = sqlPara();
    sourceId_ = idOfSlot(1);
    workId_ = idOfSlot(2);
    baseId_ = idOfSlot(3);
    defaultTable_ = para.value(4);
    // Written before the definition is read, so a dialog closed by a way that writes no result of
    // its own reads as cancelled. Failures below replace it with ERROR, and CmdOK_Click() with OK.
    para[5] = u"CANCEL"_s;
    conditionsOnly_ = para.value(7).trimmed().toUpper() == u"CONDITION"_s;
    // Without the design right the conditions-only form still opens, but its fixed conditions are
    // locked. The full design form is refused instead, at the end of this method.
    basicLocked_ = conditionsOnly_ && !startup::HasRight(DesignRight);
    const int spare = conditionsOnly_ ? 6 : 3;
    // The number of spare rows depends on slot 7, so the grids are made here and not with the
    // controls. They must exist before loadDefinition() resets and fills them.
    for (int k = 0; k < 2; ++k)
        condGrids_[k] = std::make_unique<ConditionGrid>(*condModels_[k], spare);
    if (!loadDefinition(sourceId_)) {
        para[5] = u"ERROR"_s;
        return;
    }
    if (conditionsOnly_) {
        arrangeConditionsOnly();
        return;
    }
    // The definition is already loaded here; the refusal reaches the caller as the ERROR that
    // fail() puts into slot 5.
    if (!startup::HasRight(DesignRight))
        fail(startup::refusalMessage(u"设计报表"_s));
}

QString dlgCtSQL::resultSlot() const
{
    return sqlPara().value(5);
}

void dlgCtSQL::fail(const QString& message)
{
    designerMessage(message);
    sqlPara()[5] = u"ERROR"_s;
}

bool dlgCtSQL::loadDefinition(int id)
{
    // Read into a local first: when the read fails, the definition on screen stays as it was,
    // which matters when a report is imported into an open dialog.
    ReportDesign loaded;
    if (const db::DbError error = readReportDesign(session::AisConn(), id, defaultTable_, loaded); error.isError()) {
        designerMessage(error.description);
        return false;
    }
    sourceId_ = id;
    queryTable_ = loaded.table;
    printBlock_ = loaded.printBlock;
    optionsBlock_ = loaded.optionsBlock;
    // A table outside the catalogue gives no entry. The display name is then empty, the box has no
    // choice, and queryTable_ keeps the stored name for the field list and for saving.
    const CatalogTable* entry = catalogTable(queryTable_);
    const QString display = entry ? entry->displayName : QString();
    rememberedTable_ = display;
    {
        const QSignalBlocker quiet(cboTable_);
        cboTable_->setCurrentIndex(entry ? cboTable_->findText(display) : -1);
        // A table outside the catalogue shows its own word and is kept.
        cboTable_->setPlaceholderText(entry ? QString() : queryTable_);
    }
    // The title is set before showCaption(), which builds the window title from this box. An empty
    // stored title falls back to the table's display name with a fixed ending.
    txtSqlName_->setText(loaded.title.isEmpty() ? display + u"明细表"_s : loaded.title);
    showCaption(id);
    for (int k = 0; k < 2; ++k) {
        // The reset has to come first: load() appends after the current count, so without it the
        // conditions of the former definition would remain above the new ones.
        resetConditionGrid(k);
        condGrids_[k]->load(k == 0 ? loaded.basic : loaded.adhoc);
        condViews_[k]->applyModelSizes();
    }
    showAdhocHeader(conditionsOnly_);
    // Kept as read, because design() stores this copy instead of the grid's rows when the fixed
    // conditions are locked.
    loadedBasic_ = loaded.basic;
    // Cancelled, not committed: an open editor belongs to the columns about to be replaced, and
    // its text would land in the new ones.
    outHost_->cancel();
    outGrid_->load(loaded.columns, loaded.headerTwips);
    outView_->applyModelSizes();
    loadFieldList(display);
    return true;
}

void dlgCtSQL::resetConditionGrid(int grid)
{
    // The open editor is dropped before its row disappears under it.
    condHosts_[grid]->cancel();
    condGrids_[grid]->reset(condViews_[grid]->font());
    // The connective's chooser, laid over its cell, shows "AND" whole.
    fitChooser(grid, ConditionGrid::Logic, cboFilter_[2]);
}

// A column at least as wide as the chooser laid over its cells needs to show its longest item whole.
void dlgCtSQL::fitChooser(int grid, int column, QComboBox* chooser)
{
    widgets::FlexGridModel& model = *condModels_[grid];
    // The width is rounded up and the column is never narrowed: for a chooser needing 1000.5
    // twips, a column of 900 becomes 1001 and one of 1200 stays.
    const int least = int(std::ceil(ui::TwipsScale::of(this).toTwips(chooser->sizeHint().width())));
    model.setColWidthTwips(column, std::max(model.colWidthTwips(column), least));
}

void dlgCtSQL::loadFieldList(const QString& displayName)
{
    // An unknown display name, the empty one included, leaves queryTable_ alone, and the fields
    // are then looked up under that table's own name.
    const CatalogTable* entry = catalogDisplayName(displayName);
    if (entry)
        queryTable_ = entry->table;
    // A failed read leaves the former dictionary and both choosers' lists in place.
    FieldDictionary read;
    if (const db::DbError error =
            readFieldDictionary(session::AisConn(), entry ? entry->dictionaryTable : queryTable_, read);
        error.isError()) {
        designerMessage(u"程序在打开MMFieldInfo表时出错。\r\n"_s + error.description);
        return;
    }
    dictionary_ = read;
    cboFilter_[0]->clear();
    cboFilter_[0]->addItem(NoField, 0);
    cboFld_[0]->clear();
    cboFld_[0]->addItem(NoField, 0);
    cboFld_[0]->addItem(ExpressionPrefix, 0);
    // Each item carries the field's type as its data; the two fixed entries above carry 0. The
    // lists must be complete before the columns are fitted below, since the chooser's size follows
    // its longest item.
    for (const DictionaryField& field : dictionary_.fields) {
        cboFilter_[0]->addItem(field.displayName, field.type);
        cboFld_[0]->addItem(field.displayName, field.type);
    }
    // The field's chooser, laid over its cell, shows the longest name whole ("楼座建筑面积").
    for (int grid = 0; grid < 2; ++grid)
        fitChooser(grid, ConditionGrid::Field, cboFilter_[0]);
}

void dlgCtSQL::arrangeConditionsOnly()
{
    for (QWidget* hidden : std::initializer_list<QWidget*>{cmdDR_, label4_, cboTable_, label1_, cmdSave_})
        hidden->hide();
    for (QWidget* off : std::initializer_list<QWidget*>{cmdOut_[0], cmdOut_[1], cmdOut_[2], cmdOut_[3], outView_}) {
        off->setEnabled(false);
        off->hide();
    }
    txtTemp_->hide();
    setFixedInnerSizeTwips(9435, 15 + 2850 - 70 + 30);
    picture1_->resize(picture1_->width(), ui::TwipsScale::of(this).toPixels(2850 - 70));
    // CmdAll_Click() takes its direction from this caption, so the caption must say hide before
    // the call; afterwards it says show.
    cmdAll_->setText(u"隐藏"_s);
    CmdAll_Click(); // hidden as the 隐藏 command hides it
    // Shortened after the click, which has already stored the grid's full place in adhocPlace_.
    // Showing the fixed conditions later therefore brings back the height from before this cut.
    const int shorter = ui::TwipsScale::of(this).toPixels(50);
    condViews_[1]->resize(condViews_[1]->width(), condViews_[1]->height() - shorter);
    showAdhocHeader(true);
    cmdAll_->show();
}

// Under the fixed conditions the ad hoc grid shows no heading of its own.
void dlgCtSQL::showAdhocHeader(bool shown)
{
    condModels_[1]->setRowHeightTwips(0, shown ? -1 : 0);
    condViews_[1]->applyModelSizes();
}

void dlgCtSQL::CmdAll_Click()
{
    // The button's caption is the only record of the state, so changing the wording in one place
    // would leave the button without effect.
    if (cmdAll_->text() == u"显示"_s) {
        for (QWidget* shown : std::initializer_list<QWidget*>{condViews_[0], cmdDel_[0], cmdInsert_[0]})
            shown->show();
        // These places were stored by the hiding branch below, which must have run before.
        condViews_[1]->setGeometry(adhocPlace_);
        cmdDel_[1]->move(cmdDel_[1]->x(), adhocButtonTops_[0]);
        cmdInsert_[1]->move(cmdInsert_[1]->x(), adhocButtonTops_[1]);
        showAdhocHeader(false);
        cmdAll_->setText(u"隐藏"_s);
        cmdAll_->setToolTip(u"隐藏‘基本条件’框"_s);
    } else if (cmdAll_->text() == u"隐藏"_s) {
        for (QWidget* hidden : std::initializer_list<QWidget*>{condViews_[0], cmdDel_[0], cmdInsert_[0]})
            hidden->hide();
        // Stored before anything moves, or showing the fixed conditions again would restore the
        // enlarged grid.
        adhocPlace_ = condViews_[1]->geometry();
        adhocButtonTops_[0] = cmdDel_[1]->y();
        adhocButtonTops_[1] = cmdInsert_[1]->y();
        // The ad hoc grid moves up to the hidden grid's top and grows by its height: with the
        // fixed grid at y 10, 80 high, and the ad hoc grid at y 100, 120 high, it goes to y 10 and
        // becomes 200 high.
        condViews_[1]->setGeometry(adhocPlace_.x(), condViews_[0]->y(), adhocPlace_.width(),
                                   adhocPlace_.height() + condViews_[0]->height());
        cmdDel_[1]->move(cmdDel_[1]->x(), cmdDel_[0]->y());
        cmdInsert_[1]->move(cmdInsert_[1]->x(), cmdInsert_[0]->y());
        showAdhocHeader(true);
        cmdAll_->setText(u"显示"_s);
        cmdAll_->setToolTip(u"显示‘基本条件’框"_s);
    }
}

// The grid of the condition an editor is open on (the fixed conditions'
// when none is), and that condition's row, 0 when none.
int dlgCtSQL::editedConditionGrid() const
{
    // Grid 1 is the answer whenever grid 0 has no open editor, so a caller also has to check that
    // editedConditionRow() is above 0, as eventFilter() does.
    return condHosts_[0]->isEditing() ? 0 : 1;
}

int dlgCtSQL::editedConditionRow() const
{
    const int grid = editedConditionGrid();
    const QModelIndex target = condHosts_[grid]->target();
    return target.isValid() ? condModels_[grid]->cellRow(target) : 0;
}

// The row of the grid's current cell, 0 when it has none.
int dlgCtSQL::currentConditionRow(int grid) const
{
    const QModelIndex current = condViews_[grid]->currentIndex();
    return current.isValid() ? condModels_[grid]->cellRow(current) : 0;
}

void dlgCtSQL::openConditionEditor(int grid, const QModelIndex& target)
{
    widgets::FlexGridModel& model = *condModels_[grid];
    const int row = model.cellRow(target);
    const int column = model.cellCol(target);
    ConditionGrid& conditions = *condGrids_[grid];
    // The marker follows the operator onto any row, even one that the next test keeps from being
    // edited.
    conditions.markRow(row);
    if (!conditions.isEditable(row) || (grid == 0 && basicLocked_))
        return;
    // A cell shown in part comes into view before its editor opens: the
    // grid's scroll moves the focus, which would close the editor again.
    condViews_[grid]->scrollTo(target);
    const QString field = model.text(row, ConditionGrid::Field).trimmed();
    const QString cell = model.text(row, column);
    if (column == ConditionGrid::Field || column == ConditionGrid::Operator || column == ConditionGrid::Logic) {
        if (column != ConditionGrid::Field && field.isEmpty())
            return; // nothing to choose before the field
        QComboBox* chooser = cboFilter_[column == ConditionGrid::Field ? 0 : column == ConditionGrid::Operator ? 1 : 2];
        // A text that is not in the list gives index -1, which shows the chooser blank.
        chooser->setCurrentIndex(chooser->findText(cell, Qt::MatchExactly | Qt::MatchCaseSensitive));
        condHosts_[grid]->edit(chooser, target);
        return;
    }
    if (column != ConditionGrid::Value || field.isEmpty())
        return;
    const QString op = model.text(row, ConditionGrid::Operator);
    const ValueEditing editing = valueEditingFor(field, op, dictionary_, conditions.conditions());
    switch (editing.editor) {
    case ValueEditor::CodeList: {
        db::Recordset list;
        if (const db::DbError error =
                db::openQuery(list, editing.listSql.text, editing.listSql.values, session::AisConn());
            error.isError()) {
            designerMessage(u"调入条件值列表失败！\r\n"_s + error.description);
            return;
        }
        // When the result has no such column the index is negative and the loop adds nothing; the
        // editor still opens and takes typed text.
        const int shown = list.fieldIndex(editing.listColumn);
        const int named = editing.nameColumn.isEmpty() ? -1 : list.fieldIndex(editing.nameColumn);
        dataCombo_->clear();
        // A coded record shows its name beside the code; the cell takes the code.
        for (; shown >= 0 && !list.eof(); db::nextRow(list)) {
            const QString value = list.value(shown).toText();
            dataCombo_->addItem(codeListItemText(value, named < 0 ? QString() : list.value(named).toText()), value);
        }
        // A pattern is typed as it is meant: completing it to one code would
        // narrow the condition to that code.
        const bool pattern = op.toUpper().contains(u"LIKE"_s);
        dataCombo_->setCompleter(pattern ? nullptr : codeCompletion_.data());
        // Adding to an empty list makes its first item current, so the cell's own text is put back
        // after filling. Otherwise closing the editor untouched would store the first code.
        dataCombo_->setEditText(cell);
        dataCombo_->setToolTip(pattern ? u"可以使用通配符：'*'任意多字符，'?'任意一个字符）"_s
                                       : u"指定条件值,注意：<全部>代表所有"_s);
        condHosts_[grid]->edit(dataCombo_, target);
        break;
    }
    case ValueEditor::YesNoList:
        cboYesNo_->clear();
        cboYesNo_->addItems(editing.modes);
        // A text that is not among the modes falls back to the first one.
        cboYesNo_->setCurrentIndex(std::max(0, cboYesNo_->findText(cell)));
        condHosts_[grid]->edit(cboYesNo_, target);
        break;
    case ValueEditor::Period:
    case ValueEditor::DateTime:
    case ValueEditor::Example:
        // The panel is opened after it is handed to the host, so the focus that open() gives to
        // the list or to a value control is set last.
        condHosts_[grid]->edit(valuePanel_, target);
        valuePanel_->open(editing, cell, op);
        break;
    case ValueEditor::None: break;
    }
}

void dlgCtSQL::conditionCommitted(int grid, int row, int column, QWidget* editor)
{
    ConditionGrid& conditions = *condGrids_[grid];
    // The special editors are told apart by pointer before the general cast at the end: the code
    // list and the yes/no list are combo boxes too and would otherwise go through chooserClosed().
    if (editor == valuePanel_) {
        // On a problem the operator gets the message and the cell keeps its former text.
        if (const QString problem = valuePanel_->problem(); !problem.isEmpty())
            designerMessage(problem);
        else
            conditions.setValue(row, valuePanel_->valueText());
    } else if (editor == dataCombo_) {
        // A listed item can show a name beside its code, so the code is taken from the item's
        // data. Text that matches no item exactly, such as a pattern, is stored as typed.
        const int item = dataCombo_->findText(dataCombo_->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        conditions.setValue(row, item >= 0 ? dataCombo_->itemData(item).toString() : dataCombo_->currentText());
    } else if (editor == cboYesNo_)
        conditions.setValue(row, cboYesNo_->currentText());
    else if (auto* chooser = qobject_cast<QComboBox*>(editor))
        conditions.chooserClosed(row, ConditionGrid::Column(column), chooser->currentText());
}

void dlgCtSQL::CmdInsert_Click(int grid)
{
    if (grid == 0 && basicLocked_)
        return;
    // With no current cell, or with the header current, the new row goes before the first
    // condition.
    const int row = std::max(1, currentConditionRow(grid));
    // Committed before the rows shift, since the editor's text belongs to a row number that means
    // another condition after the insertion.
    condHosts_[grid]->commit();
    condGrids_[grid]->insertRow(row);
    markCurrentConditionRow(grid, row);
}

// The grid's current cell on the row the marker stands on, in the marker column.
void dlgCtSQL::markCurrentConditionRow(int grid, int row)
{
    condViews_[grid]->setCurrentIndex(condModels_[grid]->cellIndex(row, ConditionGrid::Marker));
}

void dlgCtSQL::CmdDel_Click(int grid)
{
    if (grid == 0 && basicLocked_)
        return;
    const int row = currentConditionRow(grid);
    condHosts_[grid]->commit();
    // Asked after the commit, because closing the editor can turn the first spare row into a
    // condition row that may then be deleted.
    if (!condGrids_[grid]->canDelete(row))
        return;
    if (ui::msgBox(u"删除条件吗？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question, DesignerTitle) != ui::vbYes)
        return;
    markCurrentConditionRow(grid, condGrids_[grid]->deleteRow(row));
}

int dlgCtSQL::fieldType(const QString& field) const
{
    const DictionaryField* found = dictionary_.find(field);
    return found ? found->type : 0;
}

void dlgCtSQL::openOutputEditor(int row, int column)
{
    outGrid_->markColumn(column);
    const bool locked = outGrid_->isLocked(row, column, [this](const QString& f) { return fieldType(f); });
    // The grid's text calls count rows and columns from 1 and the model index from 0: row 3,
    // column 2 is index (2, 1).
    const QModelIndex target = outModel_->index(row - 1, column - 1);
    const QString cell = outModel_->text(row, column);
    QWidget* editor = nullptr;
    switch (row) {
    case OutputGrid::Field:
    case OutputGrid::Aggregate:
    case OutputGrid::Order: {
        // A locked chooser cell does not open at all, while a locked text cell below opens
        // read-only, and outputCommitted() then ignores it.
        if (locked)
            return;
        QComboBox* chooser = cboFld_[row - OutputGrid::Field];
        const int item = chooser->findText(cell, Qt::MatchExactly | Qt::MatchCaseSensitive);
        chooser->setCurrentIndex(item);
        // An expression matches no list item, so its text has to be set separately or the box
        // would open empty.
        if (chooser->isEditable())
            chooser->setEditText(cell);
        editor = chooser;
        break;
    }
    default: {
        // Box 0 edits the caption, box 1 the shown row and box 2 the row after it; eventFilter()
        // and outputKey() rely on this numbering.
        const int box = row == OutputGrid::Caption ? 0 : row - OutputGrid::Shown + 1;
        txtInput_[box]->setText(cell);
        txtInput_[box]->setReadOnly(locked);
        editor = txtInput_[box];
        break;
    }
    }
    outHost_->edit(editor, target);
}

void dlgCtSQL::outputCommitted(int row, int column, QWidget* editor)
{
    if (auto* chooser = qobject_cast<QComboBox*>(editor))
        outGrid_->cellClosed(row, column, chooser->currentText());
    else if (auto* box = qobject_cast<QLineEdit*>(editor); box && !box->isReadOnly())
        outGrid_->cellClosed(row, column, box->text());
}

bool dlgCtSQL::eventFilter(QObject* watched, QEvent* event)
{
    // The choosers are picked from, never typed into. Backspace and Delete
    // empty one; the field chooser empties its condition's field, comparison
    // and value with it.
    for (int i = 0; i < 3; ++i) {
        if (watched != cboFilter_[i] || event->type() != QEvent::KeyPress)
            continue;
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        // Keys without a printable character, such as the arrows, Tab and Esc, go on; printable
        // ones are swallowed.
        if (key != Qt::Key_Backspace && key != Qt::Key_Delete) // typed characters pick nothing
            return !press->text().isEmpty() && press->text().at(0).isPrint();
        cboFilter_[i]->setCurrentIndex(-1);
        // Blanking the field chooser empties the condition at once, without waiting for the editor
        // to close.
        if (const int row = editedConditionRow(); i == 0 && row > 0)
            condGrids_[editedConditionGrid()]->fieldPicked(row, NoField);
        return true;
    }
    if (watched == cboTable_) {
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            return !typed.isEmpty() && typed.at(0).isPrint();
        }
        // Leaving the box for another control of the dialog; not its own
        // list opening, nor the question box that a change asks.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                tableChosen();
        }
        return false;
    }
    if (watched == cboFld_[0]->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QLineEdit* line = cboFld_[0]->lineEdit();
        const bool expression = line->text().startsWith(ExpressionPrefix);
        const int caret = line->cursorPosition();
        const bool erase = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        // Positions 0 to 3 are protected as the prefix. Backspace removes the character before the
        // caret, so at 4 it would break the prefix and only from 5 on is it ordinary editing;
        // Delete removes the one after, so 4 is enough. Any erasure that would touch the prefix,
        // or a picked field, clears the whole column.
        if (erase && (!expression || caret < (key->key() == Qt::Key_Backspace ? 5 : 4))) {
            line->clear();
            if (outHost_->target().isValid())
                outGrid_->clearColumn(outHost_->target().column() + 1);
            return true;
        }
        // Only an expression is typed, behind its prefix; fields are picked.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && (!expression || caret < 4))
            return true;
        return false;
    }
    for (int box : {1, 2}) {
        if (watched != txtInput_[box])
            continue;
        QLineEdit* input = txtInput_[box];
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (!input->isReadOnly())
                input->setText(box == 1 ? OutputGrid::nextShown(input->text())
                                        : OutputGrid::toggledTotal(input->text()));
            return true;
        }
        if (event->type() == QEvent::KeyPress)
            return outputKey(input, static_cast<QKeyEvent*>(event));
    }
    return DialogBase::eventFilter(watched, event);
}

// The 显示 and 合计 boxes take their words by keys; nothing else is typed.
bool dlgCtSQL::outputKey(QLineEdit* box, QKeyEvent* key)
{
    // These keys pass even from a read-only box, so that it can still be left by keyboard.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape
        || key->key() == Qt::Key_Tab)
        return false;
    if (box->isReadOnly())
        return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
        box->clear();
        return true;
    }
    // Keys that produce no text, such as the arrows, keep their usual effect.
    if (key->text().isEmpty())
        return false;
    const QChar typed = key->text().at(0);
    // The shown box derives its word from the key and its present text. The total box knows just Y
    // and N, in either case, and swallows other characters without a change.
    if (box == txtInput_[1])
        box->setText(OutputGrid::shownForKey(typed, box->text()));
    else if (typed.toUpper() == u'Y')
        box->setText(u"合计"_s);
    else if (typed.toUpper() == u'N')
        box->clear();
    return true;
}

void dlgCtSQL::CmdOut_Click(int button)
{
    // The open editor's text is stored while its column still has its old number.
    outHost_->commit();
    const QModelIndex current = outView_->currentIndex();
    const int c = current.isValid() ? current.column() + 1 : 1;
    const int last = outGrid_->columnCount();
    int to = c;
    // From column 3 of 5 the buttons lead to 1, 2, 4 and 5. A step beyond either end leaves the
    // column where it is.
    switch (button) {
    case 0: to = 1; break;
    case 1: to = c >= 2 ? c - 1 : c; break;
    case 2: to = c < last ? c + 1 : c; break;
    default: to = last; break;
    }
    outGrid_->moveColumn(c, to);
    outGrid_->markColumn(to);
    // The selection model's signals are blocked so that following the moved column is not taken
    // for the operator choosing a new cell.
    const QSignalBlocker quiet(outView_->selectionModel());
    outView_->setCurrentIndex(outModel_->index(current.isValid() ? current.row() : 0, to - 1));
    outView_->scrollTo(outView_->currentIndex());
}

void dlgCtSQL::tableChosen()
{
    const QString shown = cboTable_->currentText();
    // The focus leaves the box often without a change, and then no question may appear.
    if (shown == rememberedTable_)
        return;
    if (ui::msgBox(u"改变查询表将清除当前所有查询定义。是否改变？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question,
                   DesignerTitle)
        != ui::vbYes) {
        const QSignalBlocker quiet(cboTable_);
        cboTable_->setCurrentIndex(cboTable_->findText(rememberedTable_));
        return;
    }
    rememberedTable_ = shown;
    // The conditions and output columns name fields of the old table, so they go before the new
    // field list is read. The title and the print settings stay.
    for (int k = 0; k < 2; ++k)
        resetConditionGrid(k);
    outHost_->cancel();
    outGrid_->reset();
    loadFieldList(shown);
}

void dlgCtSQL::CmdDR_Click()
{
    const QString typed = ui::inputBox(u"\r\n 请在下面的输入框中输入要导入的报表ID。\r\n\n（注意：报表ID为有效数字）"_s,
                                       u"指定导入报表ID"_s, QString(), QPointF(1.0 / 3, 1.0 / 3));
    if (typed.trimmed().isEmpty())
        return;
    int id = 0;
    if (!parseReportId(typed, id)) {
        ui::msgBox(u"不是一个有效数字！"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
        return;
    }
    bool exists = false;
    if (const db::DbError error = session::reportDefinitionExists(session::AisConn(), id, exists); error.isError()) {
        designerMessage(error.description);
        return;
    }
    if (!exists) {
        ui::msgBox(u"指定的报表不存在！"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
        return;
    }
    // Just the shown definition is replaced: workId_ and baseId_ do not change, so the imported
    // content is later saved under this dialog's own IDs.
    if (!loadDefinition(id))
        ui::msgBox(u"调入导入的报表失败！"_s, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure));
}

void dlgCtSQL::commitEditors()
{
    for (widgets::OverlayEditorHost* host : {condHosts_[0], condHosts_[1], outHost_})
        host->commit();
}

ReportDesign dlgCtSQL::design() const
{
    ReportDesign held;
    held.title = txtSqlName_->text();
    held.table = queryTable_;
    held.printBlock = printBlock_;
    held.optionsBlock = optionsBlock_;
    // A negative row height is stored as 0.
    held.headerTwips = std::max(0, outModel_->rowHeightTwips(OutputGrid::Caption));
    // Locked conditions are stored exactly as they were read, whatever the grid holds.
    held.basic = basicLocked_ ? loadedBasic_ : condGrids_[0]->conditions();
    held.adhoc = condGrids_[1]->conditions();
    held.columns = outGrid_->columns();
    return held;
}

bool dlgCtSQL::save(int id)
{
    // Text in an editor that is still open counts as entered, so it must reach the grids before
    // design() reads them.
    commitEditors();
    const ReportDesign held = design();
    if (const QString problem = designProblems(held); !problem.isEmpty()) {
        designerMessage(problem);
        return false;
    }
    // Under the report's own ID the print settings stored there stay: the
    // print settings dialog may have changed them since this dialog read them.
    const session::StoredPrintSettings print =
        id == baseId_ ? session::StoredPrintSettings::Keep : session::StoredPrintSettings::Replace;
    if (const db::DbError error = storeReportDesign(session::AisConn(), id, held, print); error.isError()) {
        designerMessage(u"程序在打开OUTINI表时发生错误。\r\n"_s + error.description);
        return false;
    }
    showCaption(id);
    // Announced only after the definition is stored, so a listener that reads the title again
    // finds the new one.
    emit session::events().reportTitlesChanged(id);
    return true;
}

void dlgCtSQL::showCaption(int id)
{
    // Title T with ID 12 gives "T - 报表设置 | 报表ID：12" in the design form.
    setWindowTitle(txtSqlName_->text() + u" - "_s + (conditionsOnly_ ? u"条件设置"_s : u"报表设置"_s) + u" | 报表ID："_s
                   + QString::number(id));
}

bool dlgCtSQL::CmdSave_Click()
{
    // This command stores under baseId_, while CmdOK_Click() stores under workId_.
    if (!save(baseId_))
        return false;
    // The dialog stays open: the operator is told the definition is stored.
    ui::msgBox(u"报表设置已保存。"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, DesignerTitle);
    return true;
}

void dlgCtSQL::CmdOK_Click()
{
    // Moving the focus here makes a table box that still had it run tableChosen(), so a changed
    // table is confirmed or put back before the definition is saved.
    cmdOK_->setFocus(Qt::OtherFocusReason);
    // A failed save leaves the dialog open with slot 5 unchanged.
    if (!save(workId_))
        return;
    // Closing runs unload(), which empties slot 7 but not slot 5, so the caller can still read the
    // result.
    sqlPara()[5] = u"OK"_s;
    accept();
}

void dlgCtSQL::CmdCancel_Click()
{
    sqlPara()[5] = u"CANCEL"_s;
    reject();
}

QPushButton* dlgCtSQL::button(const QString& caption) const
{
    // The caption must match exactly, and the first match wins; the show/hide button is therefore
    // found only under the caption it has at the moment.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void dlgCtSQL::closeEvent(QCloseEvent* event)
{
    unload();
    DialogBase::closeEvent(event);
}

void dlgCtSQL::done(int result)
{
    unload();
    DialogBase::done(result);
}

void dlgCtSQL::unload()
{
    // Closing the window, done() and the destructor all come through here, often more than one of
    // them for the same dialog, and the flag makes the clean-up happen once.
    if (unloaded_)
        return;
    unloaded_ = true;
    hold_.release();
    // Emptied so that a later opening does not take over the conditions-only mode from this one.
    sqlPara()[7] = QString();
    valuePanel_->releasePeriodMenu();
}

} // namespace wy::reports
