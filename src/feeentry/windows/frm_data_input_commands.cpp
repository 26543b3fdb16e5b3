// The commands of a fee entry window: its tool bar and menus, the save and
// audit of rows, seeking, sorting and filtering.
#include "feeentry/windows/frm_data_input.h"

#include "billprint/print_settings.h"
#include "billprint/windows/bill_style.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "lists/area_building_items.h"
#include "platform/ui/dialogs.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "startup/windows/period_reopen.h"
#include "widgets/area_building_filter.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/period_popup_menu.h"
#include "widgets/record_seek.h"
#include "widgets/window_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace wy::feeentry {

using namespace Qt::StringLiterals;

namespace {

// The 修改 button serves as both edit and save, and its caption shows which comes next. editOrSave
// puts SaveCaption on it when editing starts; cancelEdit puts EditCaption back.
const QString EditCaption = u"修改[＋]"_s;
const QString SaveCaption = u"更新[＋]"_s;

} // namespace

// The tool bar's buttons and their drop-downs' items, as the variant shows
// them. A button's command returns false where it leaves out the edit state's
// refresh that ends the others; an item's where it leaves out the end steps
// (the status bar's "就绪", the message panel hidden).
widgets::CommandTable<FrmDataInput> FrmDataInput::commandsOf(const FeeEntryVariant& variant)
{
    using widgets::step;
    using Item = widgets::MenuCommand<FrmDataInput>;
    // Lets a button run one of its own drop-down items through menuCommand, so a click on the
    // button takes the same path as picking that item, end steps included. The key must name an
    // item in the table, as SEEK_NO does for 查找.
    const auto menu = [](const QString& item) { return widgets::withKey(&FrmDataInput::menuCommand, item); };
    const auto seek = [](const QString& item) { return widgets::withKey(&FrmDataInput::askSeek, item); };
    // The per-building twin has no search, print or recalculation, nor the unpaid toggle.
    const bool full = variant.hasSeekPrintRecalc;
    // One menu item for each sort the variant offers. Each command holds its own copy of the
    // order, since it runs long after this loop has ended.
    std::vector<Item> sorts;
    for (const SortChoice& choice : variant.sorts)
        sorts.push_back({choice.key, choice.text, [order = choice.order](FrmDataInput& w) {
                             w.chooseOrder(order);
                             return true;
                         }});

    std::vector<widgets::ToolCommand<FrmDataInput>> tools;
    tools.push_back(auditTool());
    tools.push_back(widgets::KeyedSeparator{u"sep1"_s});
    tools.push_back({{u"期间"_s, u"   期间   "_s, {}, u"new"_s}, &FrmDataInput::choosePeriod});
    if (full)
        tools.push_back({{u"查找"_s, u"查找"_s, {}, u"locate"_s},
                         menu(u"SEEK_NO"_s),
                         {{u"SEEK_NAME"_s, u"按用户名称查找"_s, seek(u"SEEK_NAME"_s)},
                          {u"SEEK_NO"_s, u"按用户编号查找"_s, seek(u"SEEK_NO"_s)},
                          {u"SEEK_联系电话"_s, u"按联系电话查找"_s, seek(u"SEEK_联系电话"_s)}}});
    tools.push_back({{u"排序"_s, u"排序"_s, u"排序"_s, u"sort_des"_s}, menu(u"SORT_NO"_s), std::move(sorts)});
    tools.push_back({{u"筛选"_s, u"筛选"_s, {}, u"SQL"_s},
                     menu(u"区域楼座"_s),
                     {{u"ALL"_s, u"全部"_s, step(&FrmDataInput::clearFilter)},
                      {u"NAME"_s, variant.nameColumn, step(&FrmDataInput::askName)},
                      {u"区域楼座"_s, u"区域楼座"_s, &FrmDataInput::showConditionPanel}}});
    if (full)
        tools.push_back({{u"未缴费"_s, u"未缴费"_s, {}, u"SQL"_s}, &FrmDataInput::toggleUnpaid, widgets::TwoState{}});
    tools.push_back({{u"修改"_s, EditCaption, u"编辑/更新［+］"_s, u"edit"_s}, &FrmDataInput::editOrSave});
    tools.push_back({{u"结转项"_s, u"结转项"_s, u"设置结转项是否可以修改"_s, u"copy"_s},
                     [](FrmDataInput& w) {
                         // The button has no other effect here: its down state is what counts.
                         // Returning false keeps toolCommand from refreshing the edit state on top
                         // of the locks just applied.
                         w.applyLocks(); // an open value takes the new lock at once
                         return false;
                     },
                     widgets::TwoState{}});
    tools.push_back({{u"取消"_s, u"取消"_s, u"取消编辑"_s, u"undo"_s}, &FrmDataInput::cancelEdit});
    if (full) // it has no command of its own here: the edit state is refreshed
        tools.push_back(
            {{u"重新计算"_s, u"重计算"_s, u"重新计算各项费用"_s, u"calc"_s}, [](FrmDataInput&) { return true; }});
    tools.push_back(widgets::KeyedSeparator{u"sep2"_s});
    tools.push_back({{u"刷新"_s, u"刷新"_s, u"刷新网格数据记录"_s, u"Refresh"_s}, step(&FrmDataInput::refreshFeeList)});
    if (full)
        tools.push_back(printTool());
    tools.push_back({{u"关闭"_s, u"关闭"_s, u"关闭"_s, u"close2"_s}, widgets::closing<FrmDataInput>()});
    return widgets::CommandTable<FrmDataInput>(std::move(tools));
}

widgets::ToolCommand<FrmDataInput> FrmDataInput::auditTool()
{
    using Command = widgets::WindowCommand<FrmDataInput>;
    // Passes on auditCurrent's result, so an audit that was turned down leaves the status line
    // alone. The commands for every row below return true whatever happened, as auditAll reports
    // its own failure.
    const auto audit = [](AuditAction action) -> Command {
        return [action](FrmDataInput& w) { return w.auditCurrent(action); };
    };
    const auto auditEvery = [](AuditAction action) -> Command {
        return [action](FrmDataInput& w) {
            w.auditAll(action);
            return true;
        };
    };
    return {{u"审核"_s, u" 审核[＋] "_s, {}, u"edit"_s},
            &FrmDataInput::toggleAudit,
            {{u"√当前记录"_s, u"√当前记录"_s, audit(AuditAction::Set)},
             {u"×当前记录"_s, u"×当前记录"_s, audit(AuditAction::Clear)},
             {},
             {u"√全部记录"_s, u"√全部记录"_s, auditEvery(AuditAction::Set)},
             {u"×全部记录"_s, u"×全部记录"_s, auditEvery(AuditAction::Clear)}}};
}

widgets::ToolCommand<FrmDataInput> FrmDataInput::printTool()
{
    using Command = widgets::WindowCommand<FrmDataInput>;
    const auto print = [](const QString& mode) -> Command {
        return [mode](FrmDataInput& w) {
            // Printing waits until editing has ended, so a bill is not printed beside values still
            // being typed. In the edit state, or with no current row, the item does nothing but
            // still lets the end steps run.
            if (w.editState_ == EditState::Browsing && w.hasCurrentRow())
                w.printBill(mode);
            return true;
        };
    };
    return {{u"打印"_s, u"打印"_s, u"打印交费单"_s, u"printer"_s},
            widgets::withKey(&FrmDataInput::menuCommand, u"打印"_s),
            {{u"打印"_s, u"打印(&Y)"_s, print(u"打印"_s)},
             {u"预览"_s, u"打印预览(&Z)"_s, print(u"预览"_s)},
             {u"页面"_s, u"打印设置(&S)"_s, [](FrmDataInput& w) {
                  // The setup dialog gets the present settings block and hands back the one to
                  // keep; printBill passes it along with each later bill from this window.
                  w.billPrnSetup_ = billprint::openPrnSetup(QString(), w.billPrnSetup_, billprint::FeeBillType).block;
                  return true;
              }}}};
}

void FrmDataInput::toolCommand(const QString& key)
{
    // A command that returns false has either done nothing or already brought the window up to
    // date itself, as the start of editing does.
    if (commands_->runTool(*this, key))
        refreshEditState();
}

void FrmDataInput::menuCommand(const QString& key)
{
    if (!commands_->runItem(*this, key))
        return;
    // Reached only when the item returned true. An item that leaves its own message in the status
    // line, or opens a panel to go on in, must return false, or 就绪 would overwrite the message at
    // once.
    services::ShowStatus(u"就绪"_s, this, 0);
    msgPanel_->hide();
}

bool FrmDataInput::toggleAudit()
{
    // The button works only in audit mode and flips the mark: a row flagged 审核 is cleared, an
    // unflagged one is set. The row's period, the right to audit and the paid state are checked in
    // auditRow.
    if (!auditMode_ || !hasCurrentRow())
        return false;
    auditRow(list_.flagged(u"审核"_s) ? AuditAction::Clear : AuditAction::Set);
    return true;
}

bool FrmDataInput::choosePeriod()
{
    // The menu opens just under the tool bar, 8 pixels in from its left edge, in the screen
    // coordinates a popup needs.
    const QPoint at = toolBar_->mapToGlobal(QPoint(8, toolBar_->height()));
    const int chosen = widgets::PeriodPopupMenu(u"弹出"_s, periodMenu_, at.x(), at.y(), true);
    // A result below 1 stands for no choice. Picking the period already shown also ends here,
    // which spares a needless query.
    if (chosen < 1 || chosen == list_.shownPeriod)
        return false;
    list_.shownPeriod = chosen;
    openFeeQuery();
    return true;
}

bool FrmDataInput::toggleUnpaid()
{
    // Only the unpaid part of the filter changes; name or area terms already set stay, so the two
    // conditions combine.
    list_.filter.unpaid = toolBar_->isDown(u"未缴费"_s);
    openFeeQuery();
    return true;
}

// In the browse state the button starts editing; in the edit state it saves
// the row and goes on to the next one.
bool FrmDataInput::editOrSave()
{
    QToolButton* edit = toolBar_->button(u"修改"_s);
    // The enabled state is checked here as well, because the command can be reached by key and not
    // just by a click.
    if (!edit->isEnabled() || !hasCurrentRow())
        return false;
    if (editState_ == EditState::Editing) {
        if (cmdUpdate_->isEnabled())
            saveAndNext();
        return true;
    }
    // The automatic refresh stops while a row is being edited, as reading the list again would put
    // stored values over the typed ones. cancelEdit starts it again.
    timer1_.stop();
    editState_ = EditState::Editing;
    edit->setText(SaveCaption);
    // Refreshed here, and not by toolCommand, because the focus may move to the first item only
    // after the edit state has been applied. The false below avoids a second refresh that would
    // follow the focus move.
    refreshEditState();
    focusFirstItem();
    return false;
}

bool FrmDataInput::cancelEdit()
{
    timer1_.setInterval(refreshInterval_);
    // An interval of 0 means no automatic refresh. The check is needed because a QTimer started
    // with 0 fires every time the event loop is idle.
    if (refreshInterval_ > 0)
        timer1_.start();
    // The state changes first, since the locks and the row shown below are worked out for
    // browsing. Nothing is written: the edits live only in the grid and boxes until saveRow.
    editState_ = EditState::Browsing;
    toolBar_->button(u"修改"_s)->setText(EditCaption);
    applyLocks();
    showCurrentRecord(); // the stored values come back
    return true;
}

// Only a row whose mark differs is written.
bool FrmDataInput::auditCurrent(AuditAction action)
{
    if (!hasCurrentRow())
        return false;
    // A row the audit left as it was keeps its reason in the status line: the end steps' "就绪" is left out.
    const bool done = list_.flagged(u"审核"_s) != (action == AuditAction::Clear) || auditRow(action);
    refreshEditState();
    return done;
}

void FrmDataInput::clearFilter()
{
    // The button is released along with the filter; left down, it would bring the unpaid condition
    // back at the next applyCondition, which reads the button.
    list_.filter = {};
    toolBar_->setDown(u"未缴费"_s, false);
    openFeeQuery();
}

void FrmDataInput::chooseOrder(const db::Sql& order)
{
    list_.order = order;
    openFeeQuery();
}

bool FrmDataInput::showConditionPanel()
{
    conditionPanel_->show();
    conditionPanel_->raise();
    conditionPanel_->areaList()->setFocus();
    // False keeps menuCommand's end steps away; the panel stays open until applyCondition hides
    // it.
    return false;
}

void FrmDataInput::printBill(const QString& mode)
{
    // An operator who may only look prints bills without writing their amounts in capitals.
    billprint::StyledPrint request;
    request.mode = mode;
    // The bill's condition is built from the shown period, the list's filter and the number in
    // header box 0, so what is printed follows what is on screen.
    request.condition = billCondition(variant_, list_.shownPeriod, list_.filter, boxes_.value(0)->text());
    request.settings = billPrnSetup_;
    request.storesCapitals = updateRight_;
    billprint::printByStyle(request);
}

void FrmDataInput::askSeek(const QString& key)
{
    // Each entry pairs a menu key with its prompt, an optional note and the column searched. A key
    // that is not in the table asks nothing.
    const widgets::SeekQuestion seeks[] = {
        {u"SEEK_NO", u" 请在下面的输入框中输入用户用户编号。", u"（注意：用户用户编号为16位长度的字符）", u"用户编号"},
        {u"SEEK_NAME", u" 请在下面的输入框中输入用户用户名称。", u"（注意：用户名称不得超过16个汉字）", u"用户名称"},
        {u"SEEK_联系电话", u" 请在下面的输入框中输入用户用户联系电话。", nullptr, u"联系电话"},
    };
    for (const auto& s : seeks) {
        if (key != QString::fromUtf16(s.key))
            continue;
        const QString text = widgets::questionPrompt(QString::fromUtf16(s.line), QString::fromUtf16(s.note));
        // Cancelling and entering only blanks both give an empty answer, and the search ends
        // without the not-found message.
        const QString answer = widgets::askInListWindow(text, u"查找指定用户金额信息"_s).trimmed();
        if (answer.isEmpty())
            return;
        if (!seekRecord(answer, QString::fromUtf16(s.column)))
            ui::msgBox(variant_.notFound, ui::MsgButtons::OK, ui::MsgIcon::Information);
    }
}

void FrmDataInput::askName()
{
    const QString answer = widgets::askInListWindow(
        widgets::questionPrompt(variant_.nameBoxPrompt, u"（注意：可以使用通配符'*','?'）"_s), variant_.nameBoxTitle);
    std::vector<db::FindTerm> terms = nameTerms(variant_, answer, false);
    // An answer that yields no terms leaves the present filter and list untouched. The name box in
    // headerEnter has no such stop and queries again either way.
    if (terms.empty())
        return;
    // The name replaces every other condition; the unpaid button keeps its state.
    list_.filter = {false, std::move(terms)};
    openFeeQuery();
}

void FrmDataInput::headerEnter(int index)
{
    QLineEdit* box = boxes_.value(index);
    // Enter in box 0 seeks within the rows already listed, without a new query. Box 1 filters by
    // name and drops the other conditions, and box 2 moves on to the input items.
    if (index == 0) {
        if (seekRecord(box->text().trimmed(), variant_.numberColumn))
            focusFirstItem();
        else
            ui::msgBox(variant_.notFound, ui::MsgButtons::OK, ui::MsgIcon::Information);
    } else if (index == 1) {
        box->setText(box->text().trimmed());
        list_.filter = {false, nameTerms(variant_, box->text(), true)};
        openFeeQuery();
        grid_->setFocus();
    } else if (index == 2) {
        focusFirstItem();
    }
}

void FrmDataInput::applyCondition()
{
    const QString area = lists::CodeItem::codeOf(conditionPanel_->areaList()->currentText());
    const QString building = lists::CodeItem::codeOf(conditionPanel_->buildingList()->currentText());
    // The unpaid condition comes from the button, not from the old filter. Example: with the
    // button down, a name search sets the filter's unpaid part to false; applying an area here
    // turns it on again. Name terms are replaced by the area and building terms.
    list_.filter = {toolBar_->isDown(u"未缴费"_s), areaBuildingTerms(area, building)};
    openFeeQuery();
    conditionPanel_->hide();
}

RowEdits FrmDataInput::rowEdits() const
{
    RowEdits edits;
    // Row 0 is the heading, so items start at row 1. Column 0 reads TRUE for a changed item,
    // column 1 holds its code and column 3 its value; unchanged items are left out of the write.
    for (int r = 1; r < inputModel_->rows(); ++r)
        if (inputModel_->text(r, 0) == u"TRUE"_s)
            edits.inputs.emplace_back(inputModel_->text(r, 1), inputModel_->text(r, 3));
    // checks_, checkChanged_ and items_.yesNo run in parallel, so one index must mean the same
    // item in all three. Only boxes that are input items and were changed are sent, as 1 or 0.
    for (size_t i = 0; i < checks_.size(); ++i)
        if (items_.yesNo[i].input && checkChanged_[i])
            edits.yesNo.emplace_back(items_.yesNo[i].code, checks_[i]->isChecked() ? 1 : 0);
    // The remark goes along on every save, changed or not.
    edits.remark = remarkText();
    return edits;
}

bool FrmDataInput::rowWritable() const
{
    // The period is read from the row itself, so rows of another period chosen with choosePeriod
    // can be looked at but not written. Callers return false on this without a message.
    return hasCurrentRow() && list_.rows()->value(u"期间"_s).asInteger() == currPeriod_;
}

bool FrmDataInput::afterRowWrite(const QString& failure)
{
    // After a failure the list is not read again, so the typed values stay on screen for another
    // try. After a commit the reread brings in the newly stored amounts.
    if (!failure.isEmpty()) {
        startup::showWriteFailure(failure, ui::iconOf(ui::MsgKind::Failure), variant_.errorTitle + u" "_s, this);
        return false;
    }
    refreshFeeList();
    return true;
}

// The twin's rows are not saved one by one: it says so and keeps the edits on screen.
static bool refusesRowWrites(const FeeEntryVariant& variant)
{
    if (variant.savesRows)
        return false;
    ui::msgBox(unsupportedSaveMessage() + u"\n\r"_s, ui::MsgButtons::OK, ui::MsgIcon::Information,
               variant.errorTitle + u" "_s);
    return true;
}

bool FrmDataInput::saveRow()
{
    // Must come before rowEdits reads the grid, or the value being typed would be missing from the
    // save.
    closeEditor(); // the text still open in the editor belongs to the row
    if (!rowWritable() || refusesRowWrites(variant_))
        return false;
    // The grid shows the values as they are stored.
    for (int r = 1; r < inputModel_->rows(); ++r)
        if (inputModel_->text(r, 0) == u"TRUE"_s)
            inputModel_->setText(
                r, 3,
                storedInputText(inputModel_->text(r, 3), inputModel_->text(r, 5) == u"TRUE"_s, settings_.decimalsJE));
    // The values were put into stored form above, before rowEdits collects them here, so the
    // writer receives exactly what the grid now shows.
    FeeRowWriter writer(session::AisConn(), items_, settings_, session::OperatorName());
    return afterRowWrite(writer.save(currentValue(u"用户编号"_s), currPeriod_, rowEdits()));
}

bool FrmDataInput::auditRow(AuditAction action)
{
    closeEditor();
    // The order matters: a row of another period ends silently, the per-building window then gives
    // its message, and the right to audit is asked last.
    if (!rowWritable() || refusesRowWrites(variant_) || !mayAudit(editInputs()))
        return false;
    if (list_.flagged(variant_.paidColumn)) {
        // Left as it is, which the window's own status line says instead of "就绪".
        services::ShowStatus(paidRowAuditNote(currentValue(u"用户编号"_s), currPeriod_, action), this, 0);
        return false;
    }
    FeeRowWriter writer(session::AisConn(), items_, settings_, session::OperatorName());
    return afterRowWrite(writer.audit(currentValue(u"用户编号"_s), currPeriod_, action));
}

void FrmDataInput::saveAndNext()
{
    // Closed here too, since a row that is not being edited skips saveRow and the window still
    // moves on.
    closeEditor();
    // A failed save keeps the window on the same row with the focus back on the first item, so no
    // edits are lost by stepping on. In the per-building window saveRow always fails, so an
    // editable row in the edit state stays put.
    if (editState_ == EditState::Editing && editable_ && !saveRow()) {
        focusFirstItem();
        return;
    }
    stepOn();
}

void FrmDataInput::auditAll(AuditAction action)
{
    if (list_.count() <= 0 || !mayAudit(editInputs()))
        return;
    msgTitle_->setText(u"审核费用数据"_s);
    msgText_->setText(u"正在更新费用记录审核，请稍等......"_s);
    msgPanel_->show();
    msgPanel_->raise();
    // The write below blocks the event loop, so the panel has to be painted now to be seen at all.
    qApp->processEvents();
    services::ShowStatus(u"正在进行用户费用审核处理，请等候....."_s, this, 11);
    long long changed = 0;
    // The list's filter limits which rows are marked, so 全部 means every row that meets the present
    // conditions, not the whole table.
    const QString failure = FeeRowWriter(session::AisConn(), items_, settings_, session::OperatorName())
                                .auditAll(variant_, currPeriod_, list_.filter, action, changed);
    // The panel and the status line are cleared before the result is looked at, so the waiting
    // text does not stand behind the failure message.
    services::ShowStatus(u"就绪"_s, this, 0);
    msgPanel_->hide();
    if (!failure.isEmpty()) {
        startup::showWriteFailure(failure, ui::MsgIcon::Critical, variant_.errorTitle, this);
        return;
    }
    refreshFeeList();
    refreshEditState();
}

} // namespace wy::feeentry
