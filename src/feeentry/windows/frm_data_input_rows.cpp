// The list of a fee entry window and its current row: the query, the
// refresh, the row's display, its edit state, the value editor and the keys.
#include "feeentry/windows/frm_data_input.h"

#include "feeentry/auxiliary_charge.h"
#include "lists/area_building_items.h"
#include "platform/text/format.h"
#include "platform/ui/dialogs.h"
#include "services/nz_field.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "widgets/area_building_filter.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/overlay_editor_host.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace wy::feeentry {

using namespace Qt::StringLiterals;

// Joins the row's caption columns with '-' in the variant's order. An empty value keeps its place,
// so "A", "" and "B" give "A--B".
QString FrmDataInput::listCaption() const
{
    if (!hasCurrentRow())
        return {};
    QStringList parts;
    for (const QString& column : variant_.listCaptionColumns)
        parts << currentValue(column);
    return parts.join(u'-');
}

// Reads the list anew and ends by showing its current row. While busy_ is set, showCurrentRecord
// and openEditor return at once, so busy_ has to be cleared on both the failure and the success
// path before the row is shown.
void FrmDataInput::openFeeQuery()
{
    busy_ = true;
    // An open editor commits here, while the rows it was opened on are still in the model.
    closeEditor();
    const db::DbError error = list_.open(session::AisConn(), [this](db::Recordset* rows) {
        widgets::RedrawGuard redraw(grid_);
        model_->setRecordset(rows);
    });
    if (error.isError()) {
        ui::msgBox(variant_.openFailure + u"\n\r"_s + error.description, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                   variant_.errorTitle);
        // A visible window closes on failure. One that is not visible puts ERROR into the second
        // entry of FormArgs and shows its row state instead.
        busy_ = false;
        if (isVisible()) {
            close();
            return;
        }
        session::argArray(u"FormArgs")[1] = u"ERROR"_s;
        services::ShowStatus(u"就绪"_s, this, 0);
        showCurrentRecord();
        return;
    }
    // Any difference counts, so a shown period after the current one is read-only just as an
    // earlier one is.
    periodReadOnly_ = session::GetAisSet(u"FCurrPeriod"_s).asInteger() != list_.shownPeriod;
    services::ShowStatus(u"就绪"_s, this, 0);
    busy_ = false;
    showCurrentRecord();
}

// The list read again keeps the current householder on the same line of the grid.
void FrmDataInput::refreshFeeList()
{
    // Key and line are taken before the query, which replaces the rows they are read from.
    const FeeList::RowKey key = list_.currentKey();
    const int line = key.empty() ? 0 : grid_->currentRow() - grid_->topRow();
    busy_ = true;
    openFeeQuery();
    // Nothing is left to restore here, and openFeeQuery has already cleared busy_.
    if (!list_.rows())
        return;
    // openFeeQuery cleared busy_, so it is set again to hold back showCurrentRecord until both the
    // row and the scroll position are restored.
    busy_ = true;
    // With the current row at 40 and the top at 35, line is 5; if the householder comes back at
    // row 42, the top becomes 37. A householder now at row 3 would give -2, which is raised to 0.
    if (list_.returnTo(key) && line > 0)
        grid_->setTopRow(std::max(0, grid_->currentRow() - line));
    busy_ = false;
    showCurrentRecord();
}

// Loads every part of the display from the current row, or blanks it when there is none. The edit
// state comes last.
void FrmDataInput::showCurrentRecord()
{
    if (busy_)
        return;
    editorHost_->cancel(); // a row shown anew drops what the editor held
    // -1 stands for no item, so editorLockText judges the lock without an item name or a carried
    // item.
    editorItem_ = -1;
    const bool row = hasCurrentRow();
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        QString shown;
        if (row) {
            const db::Field field = list_.rows()->field(widgets::DataField(it.value()));
            const text::Value value = services::NzField(field);
            // Only a Currency field takes the currency format; other types, or an empty format,
            // show the plain text.
            shown = field.type() == db::AdoType::Currency && !currencyFormat_.isEmpty()
                ? text::format(value, currencyFormat_).toText()
                : value.toText();
        }
        it.value()->setText(shown);
        it.value()->setCursorPosition(0);
    }
    remark_->setPlainText(row ? currentValue(u"备注信息"_s) : QString());
    for (widgets::FlexGridModel* grid : {inputModel_, calcModel_}) {
        // Items start at grid row 1. Column 1 names the field to read, column 3 takes its value,
        // and TRUE in column 5 asks for the currency format.
        for (int r = 1; r < grid->rows(); ++r) {
            const text::Value value = row ? list_.rows()->value(grid->text(r, 1)) : text::Value();
            if (value.isNull() || value.isEmpty())
                grid->setText(r, 3, QString());
            else if (grid->text(r, 5) == u"TRUE"_s && !currencyFormat_.isEmpty())
                grid->setValue(r, 3, value, text::format(value, currencyFormat_).toText());
            else
                grid->setValue(r, 3, value, value.toText());
            // Column 0 of the input grid is the mark confirmCharge sets on a value it changes; a
            // row freshly loaded starts without it.
            if (grid == inputModel_)
                grid->setText(r, 0, QString());
        }
    }
    for (size_t i = 0; i < checks_.size(); ++i) {
        const text::Value value = row ? list_.rows()->value(items_.yesNo[i].code) : text::Value();
        // Null and empty count as 0. The values 0, 1 and 2 become unticked, ticked and partially
        // ticked; any other, such as 3, is reported as invalid.
        const long long ticked = value.isNull() || value.isEmpty() ? 0 : value.asInteger();
        if (ticked < 0 || ticked > 2) {
            ui::msgBox(variant_.readFailure + u"\n\r"_s + u"无效的属性值"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical,
                       variant_.errorTitle);
            return;
        }
        checks_[i]->setCheckState(ticked == 0 ? Qt::Unchecked : ticked == 1 ? Qt::Checked : Qt::PartiallyChecked);
        // Cleared after setCheckState, which signals a change of state even when the code makes
        // it, so that a box just loaded counts as unchanged.
        checkChanged_[i] = false;
    }
    chargeList_->setCurrentText(QString());
    chargeAmount_->clear();
    refreshEditState();
}

// Gathers the state that editView and valueLockText judge by, so that buttons, caption and lock
// messages rest on the same facts.
EditInputs FrmDataInput::editInputs() const
{
    EditInputs in;
    in.auditMode = auditMode_;
    in.updateRight = updateRight_;
    in.editState = editState_;
    in.periodReadOnly = periodReadOnly_;
    in.shownPeriod = list_.shownPeriod;
    in.counting = model_->countPending();
    // While the model is still counting, the number of records is given as 0 and in.counting tells
    // the two cases apart.
    in.records = in.counting ? 0 : list_.count();
    in.hasRow = hasCurrentRow();
    in.paid = list_.flagged(variant_.paidColumn);
    in.audited = list_.flagged(u"审核"_s);
    return in;
}

void FrmDataInput::refreshEditState()
{
    const EditView view = editView(variant_, editInputs());
    // Has to be set before applyLocks, which reads editable_ for the remark box.
    editable_ = view.editable;
    applyLocks();
    chargeList_->setEnabled(editable_);
    chargeAmount_->setReadOnly(!editable_);
    // Boxes that are not input items keep the enabled state they already have.
    for (size_t i = 0; i < checks_.size(); ++i)
        if (items_.yesNo[i].input)
            checks_[i]->setEnabled(editable_);
    cmdUpdate_->setEnabled(view.updateButton);
    for (auto it = view.buttons.begin(); it != view.buttons.end(); ++it)
        if (QToolButton* button = toolBar_->button(it.key()))
            button->setEnabled(it.value());
    setWindowTitle(view.caption);
}

// An empty text means the value may be edited. A carried item is locked until the 结转项 button is
// down, even where other items are open.
QString FrmDataInput::editorLockText() const
{
    const FeeItem* item = editorItem_ >= 0 ? &items_.inputs[size_t(editorItem_)] : nullptr;
    const bool carryLocked = item && item->carried() && !toolBar_->isDown(u"结转项"_s);
    return valueLockText(variant_, editInputs(), item ? item->name : QString(), carryLocked);
}

void FrmDataInput::applyLocks()
{
    const bool locked = !editorLockText().isEmpty();
    widgets::setLockedLook(valueEditor_, locked);
    widgets::setLockedLook(remark_, !editable_);
    // The status line is reset only if saysWhyLocked wrote to it, so other messages are not wiped.
    if (lockSaid_ && !locked) {
        services::ShowStatus(u"就绪"_s, this, 0);
        lockSaid_ = false;
    }
}

// Returns true when the key was answered with the reason for the lock; eventFilter then swallows
// it.
bool FrmDataInput::saysWhyLocked(QObject* watched, const QKeyEvent& key)
{
    if (watched != valueEditor_ && watched != remark_)
        return false;
    // Combinations with Ctrl pass through, so Ctrl+C still reaches a locked box.
    if (!widgets::isLocked(static_cast<QWidget*>(watched)) || (key.modifiers() & Qt::ControlModifier))
        return false;
    // Only keys that would alter the text count. Arrows carry no text and Enter's is not
    // printable, so both go on to their usual handling.
    const bool types = key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete
        || (!key.text().isEmpty() && key.text().at(0).isPrint());
    if (!types)
        return false;
    const QString why =
        watched == valueEditor_ ? editorLockText() : valueLockText(variant_, editInputs(), QString(), false);
    services::ShowStatus(why, this, 0);
    lockSaid_ = true;
    return true;
}

QString FrmDataInput::remarkText() const
{
    // The box breaks lines with LF alone; the row keeps them as CR LF.
    return remark_->toPlainText().replace(u'\n', u"\r\n"_s);
}

// Items are counted from 0. The value cell is index(item, 2) for the editor, but row
// itemRowOf(item), column 3, for the grid's text.
void FrmDataInput::openEditor(int item)
{
    if (busy_ || item < 0 || item >= int(items_.inputs.size()))
        return;
    // Opening the same item twice must not reload the text, which would drop what has been typed.
    if (editorItem_ == item && editorHost_->isEditing())
        return;
    editorHost_->edit(valueEditor_, inputModel_->index(item, 2));
    // Set before applyLocks, because the lock depends on which item is being edited.
    editorItem_ = item;
    applyLocks();
    valueEditor_->setText(inputModel_->text(itemRowOf(item), 3));
    valueEditor_->selectAll();
}

// True only if this call opened the editor, so the caller knows whether a typed key can be passed
// on to it.
bool FrmDataInput::reopenEditor()
{
    const QModelIndex current = inputGrid_->currentIndex();
    if (busy_ || editorHost_->isEditing() || !current.isValid() || current.column() != 2)
        return false;
    openEditor(current.row());
    return editorHost_->isEditing();
}

// Commits what was typed, whereas showCurrentRecord cancels it. It may be called before the editor
// host exists.
void FrmDataInput::closeEditor()
{
    if (editorHost_ && editorHost_->isEditing())
        editorHost_->commit();
}

void FrmDataInput::focusFirstItem()
{
    if (items_.inputs.empty()) {
        inputGrid_->setFocus();
        return;
    }
    inputGrid_->setFocus();
    inputGrid_->setCurrentIndex(inputModel_->index(0, 2));
    openEditor(0);
}

void FrmDataInput::moveEditor(MoveKey key)
{
    // Read before the commit, since showing a row again would reset editorItem_ to -1.
    const int from = editorItem_;
    closeEditor();
    std::vector<bool> carried;
    for (const FeeItem& item : items_.inputs)
        carried.push_back(item.carried());
    // nextItem decides from the carried flags, the 结转项 button and whether the save button is
    // enabled to take the focus.
    const MoveTarget target = nextItem(carried, from, key, toolBar_->isDown(u"结转项"_s), cmdUpdate_->isEnabled());
    if (target.saveButton) {
        cmdUpdate_->setFocus();
        return;
    }
    if (target.item < 0)
        return;
    inputGrid_->setFocus();
    inputGrid_->setCurrentIndex(inputModel_->index(target.item, 2));
    openEditor(target.item);
}

void FrmDataInput::lookUpCharge()
{
    const AuxCharge* charge = findAuxCharge(charges_, chargeList_->currentText());
    if (!charge) {
        // An unknown charge clears the amount but leaves the typed name, so a charge outside the
        // list can still be entered.
        chargeAmount_->clear();
    } else {
        chargeList_->setCurrentText(charge->name);
        chargeAmount_->setText(charge->amount);
    }
    chargeAmount_->setFocus();
    chargeAmount_->selectAll();
}

// Adds the charge to the item first and notes it in the remark second, so a refused amount leaves
// both as they were.
void FrmDataInput::confirmCharge()
{
    if (chargeAmount_->isReadOnly())
        return;
    const QString amount = chargeAmount_->text();
    if (variant_.chargeAddsToItem && otherHJItem_ >= 0) {
        const int row = itemRowOf(otherHJItem_);
        QString refusal;
        // No result and no refusal leaves the item unchanged, and the remark is still written.
        if (const auto charged = itemWithCharge(inputModel_->value(row, 3), amount, refusal)) {
            inputModel_->setValue(row, 3, charged->value, charged->text);
            inputModel_->setText(row, 0, u"TRUE"_s);
        }
        if (!refusal.isEmpty()) {
            ui::msgBox(refusal, ui::MsgButtons::OK, ui::MsgIcon::Critical, variant_.errorTitle);
            return;
        }
    }
    remark_->setPlainText(remarkWithCharge(remarkText(), chargeList_->currentText(), amount));
    if (!variant_.keepsChargeInBoxes) {
        chargeList_->setCurrentText(QString());
        chargeAmount_->clear();
    }
}

void FrmDataInput::stepOn()
{
    list_.stepOn();
    grid_->clearSelection();
    // Past the last row there is no current row, and the grid stays without a selection.
    if (hasCurrentRow())
        grid_->setCurrentRow(model_->currentRow());
    focusFirstItem();
}

bool FrmDataInput::hotKey(int key)
{
    const bool entry = !auditMode_;
    switch (key) {
    case Qt::Key_Asterisk:
        if (QLineEdit* box = boxes_.value(1))
            box->setFocus();
        return true;
    case Qt::Key_Slash:
        if (QLineEdit* box = boxes_.value(0))
            box->setFocus();
        return true;
    case Qt::Key_Plus:
        // A value still in the editor has to be committed before the command runs.
        closeEditor();
        if (entry) {
            // With the button disabled nothing runs, but the key is still swallowed and no plus
            // sign is typed.
            if (toolBar_->button(u"修改"_s)->isEnabled())
                toolCommand(u"修改"_s);
        } else {
            menuCommand(u"√当前记录"_s);
            stepOn();
        }
        return true;
    case Qt::Key_Minus:
        // In entry mode the key is passed on, so that a minus sign can be typed.
        if (entry)
            return false;
        menuCommand(u"×当前记录"_s);
        stepOn();
        return true;
    case Qt::Key_F1:
        ui::msgBox(auditMode_ ? variant_.helpAudit : variant_.helpEntry, ui::MsgButtons::OK, ui::MsgIcon::Information,
                   u"帮助"_s);
        return true;
    default: return false;
    }
}

// The keyboard buttons sit behind the lower panel, out of the operator's way;
// the one holding the focus (Enter after the last item, or Tab) comes to the
// front so the operator sees where the next Enter goes.
void FrmDataInput::keepBehindUnlessFocused(QPushButton* button)
{
    if (button->hasFocus())
        button->raise();
    else
        button->lower();
}

// The order matters: keypad hot keys and F1 come before the lock message, so they work in a locked
// box too.
bool FrmDataInput::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        && (watched == cmdUpdate_ || watched == cmdEsc_)) {
        keepBehindUnlessFocused(static_cast<QPushButton*>(watched));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)) || !isVisible())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The same signs on the main keyboard are ordinary characters; only the keypad's act as
    // commands.
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    if (keypad
        && (key->key() == Qt::Key_Asterisk || key->key() == Qt::Key_Slash || key->key() == Qt::Key_Plus
            || key->key() == Qt::Key_Minus))
        return hotKey(key->key());
    if (key->key() == Qt::Key_F1)
        return hotKey(key->key());
    if (saysWhyLocked(watched, *key))
        return true;
    // A key typed on the current value cell goes into its editor, opened again.
    if (watched == inputGrid_ && !key->text().isEmpty() && key->text().at(0).isPrint()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && reopenEditor()) {
        // openEditor selected the old value, so this key replaces it. The copy passes through this
        // filter again as the editor's own key, where a locked item gets its reason shown.
        QKeyEvent typed(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(valueEditor_, &typed);
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == valueEditor_) {
        if (enter || key->key() == Qt::Key_Down) {
            moveEditor(enter ? MoveKey::Enter : MoveKey::Down);
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            moveEditor(MoveKey::Up);
            return true;
        }
    }
    if (enter && watched == chargeList_->lineEdit()) {
        lookUpCharge();
        return true;
    }
    if (enter && watched == grid_) {
        focusFirstItem();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        // Commits the open value before the dialog is rejected.
        closeEditor();
        reject();
        return true;
    }
    return false;
}

} // namespace wy::feeentry
