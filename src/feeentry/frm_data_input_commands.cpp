// The commands of a fee entry window: its tool bar and menus, the save and
// audit of rows, seeking, sorting and filtering.
#include "feeentry/frm_data_input.h"

#include "billprint/bill_style.h"
#include "billprint/dlg_prn_setup.h"
#include "billprint/print_settings.h"
#include "mainwindow/period_reopen.h"
#include "platform/ui/dialogs.h"
#include "services/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "widgets/area_building_filter.h"
#include "widgets/area_building_items.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/period_popup_menu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace wy::feeentry {

using namespace Qt::StringLiterals;

namespace {

const QString EditCaption = u"修改[＋]"_s;
// The edit button's caption doubles as its state: toolCommand compares it with this text to tell
// the press that starts editing from the press that saves. Whoever changes editState_ has to set
// the matching caption too.
const QString SaveCaption = u"更新[＋]"_s;
const QPointF ThirdOfScreen(1.0 / 3, 1.0 / 3);

QString prompt(const QString& line, const QString& note)
{
    return u"\r\n"_s + line + u"\r\n\n"_s + note;
}

} // namespace

// Dispatches on the button's key. A branch that runs to the end finishes in refreshEditState; one
// that returns early has changed nothing, has brought the controls up to date itself or is closing
// the window.
void FrmDataInput::toolCommand(const QString& key)
{
    if (key == u"审核"_s) {
        if (!auditMode_ || !hasCurrentRow())
            return;
        saveFeeRecord(rowFlag(u"审核"_s) == u"Y"_s ? u"审核×"_s : u"审核√"_s);
    } else if (key == u"刷新"_s) {
        refreshFeeList();
    } else if (key == u"期间"_s) {
        const QPoint at = toolBar_->mapToGlobal(QPoint(8, toolBar_->height()));
        const int chosen = widgets::PeriodPopupMenu(u"弹出"_s, periodMenu_, at.x(), at.y(), true);
        // A result below 1 counts as no choice, and the period already shown is not queried again.
        if (chosen < 1 || chosen == shownPeriod_)
            return;
        shownPeriod_ = chosen;
        openFeeQuery();
    } else if (key == u"查找"_s) {
        menuCommand(u"SEEK_NO"_s);
    } else if (key == u"打印"_s) {
        menuCommand(u"打印"_s);
    } else if (key == u"排序"_s) {
        menuCommand(u"SORT_NO"_s);
    } else if (key == u"筛选"_s) {
        menuCommand(u"区域楼座"_s);
    } else if (key == u"未缴费"_s) {
        // Only the unpaid condition changes; name or area terms already in filter_ go into the new
        // query as well.
        filter_.unpaid = toolBar_->isDown(key);
        openFeeQuery();
    } else if (key == u"修改"_s) {
        QToolButton* edit = toolBar_->button(key);
        if (!edit->isEnabled() || !hasCurrentRow())
            return;
        // The first press starts editing. The timer stops so that no timed refresh reloads the
        // list under the typing; 取消 starts it again.
        if (edit->text() != SaveCaption) {
            timer1_.stop();
            editState_ = Editing;
            edit->setText(SaveCaption);
            refreshEditState();
            focusFirstItem();
            return;
        }
        // Later presses save, but only while cmdUpdate_ is enabled. This branch does not leave
        // editing itself, 取消 does.
        if (cmdUpdate_->isEnabled())
            saveAndNext();
    } else if (key == u"结转项"_s) {
        applyLocks();
        return;
    } else if (key == u"取消"_s) {
        timer1_.setInterval(refreshInterval_);
        // A QTimer with interval 0 fires on every pass of the event loop, so an interval of 0 has
        // to mean not starting it.
        if (refreshInterval_ > 0)
            timer1_.start();
        editState_ = Browsing;
        toolBar_->button(u"修改"_s)->setText(EditCaption);
        applyLocks();
        showCurrentRecord();
    } else if (key == u"关闭"_s) {
        close();
        return;
    }
    refreshEditState();
}

// Takes the menu keys and those toolCommand passes on. Branches that run to the end reset the
// status text and hide the message panel through endSteps.
void FrmDataInput::menuCommand(const QString& key)
{
    const auto endSteps = [this] {
        services::ShowStatus(u"就绪"_s, this, 0);
        msgPanel_->hide();
    };
    if (key == u"√当前记录"_s || key == u"×当前记录"_s) {
        if (!hasCurrentRow())
            return;
        // The two keys act only where they change something: √ on an audited row and × on an
        // unaudited one never reach the writer.
        const bool audited = rowFlag(u"审核"_s) == u"Y"_s;
        if (key == u"√当前记录"_s && !audited)
            saveFeeRecord(u"审核√"_s);
        else if (key == u"×当前记录"_s && audited)
            saveFeeRecord(u"审核×"_s);
        refreshEditState();
    } else if (key == u"√全部记录"_s || key == u"×全部记录"_s) {
        auditAll(key == u"√全部记录"_s ? AuditAction::Set : AuditAction::Clear);
    } else if (key.startsWith(u"SEEK_"_s)) {
        askSeek(key);
    } else if (key == u"ALL"_s) {
        // Clearing filter_ also clears its unpaid condition, so the button is raised to agree with
        // it.
        filter_ = {};
        toolBar_->setDown(u"未缴费"_s, false);
        openFeeQuery();
    } else if (key == u"NAME"_s) {
        askName();
    } else if (key == u"打印"_s || key == u"预览"_s) {
        if (editState_ == Browsing && hasCurrentRow())
            printBill(key);
    } else if (key == u"页面"_s) {
        billPrnSetup_ = billprint::openPrnSetup(QString(), billPrnSetup_, billprint::FeeBillType).block;
    } else if (key == u"区域楼座"_s) {
        // Nothing is queried yet: confirming the panel runs applyCondition, which sets the filter
        // and hides the panel again.
        conditionPanel_->show();
        conditionPanel_->raise();
        conditionPanel_->areaList()->setFocus();
        return;
    } else {
        // What is left can only be a sort key of the variant; an unknown key is ignored. The order
        // stays in order_ for later queries, whatever their filter.
        const auto sort = std::find_if(variant_.sorts.begin(), variant_.sorts.end(),
                                       [&key](const SortChoice& choice) { return choice.key == key; });
        if (sort == variant_.sorts.end())
            return;
        order_ = sort->order;
        openFeeQuery();
    }
    endSteps();
}

void FrmDataInput::printBill(const QString& mode)
{
    // An operator who may only look prints bills without writing their amounts in capitals.
    billprint::StyledPrint request;
    request.mode = mode;
    // The bill follows the number standing in header box 0 together with the shown period and
    // filter, not the grid's selection.
    request.condition = billCondition(variant_, shownPeriod_, filter_, boxes_.value(0)->text());
    request.settings = billPrnSetup_;
    request.storesCapitals = accessMode_ == u"更新"_s;
    billprint::PrintByStyle(request);
}

void FrmDataInput::askSeek(const QString& key)
{
    const struct {
        const char16_t *key, *line, *note, *column;
    } seeks[] = {
        {u"SEEK_NO", u" 请在下面的输入框中输入用户用户编号。", u"（注意：用户用户编号为16位长度的字符）", u"用户编号"},
        {u"SEEK_NAME", u" 请在下面的输入框中输入用户用户名称。", u"（注意：用户名称不得超过16个汉字）", u"用户名称"},
        {u"SEEK_联系电话", u" 请在下面的输入框中输入用户用户联系电话。", nullptr, u"联系电话"},
    };
    // The keys in the table differ, so at most one entry runs, and a key outside it does nothing.
    // An empty or cancelled answer ends without a search.
    for (const auto& s : seeks) {
        if (key != QString::fromUtf16(s.key))
            continue;
        const QString text = s.note ? prompt(QString::fromUtf16(s.line), QString::fromUtf16(s.note))
                                    : u"\r\n"_s + QString::fromUtf16(s.line) + u"\r\n\n"_s;
        const QString answer = ui::inputBox(text, u"查找指定用户金额信息"_s, {}, ThirdOfScreen).trimmed();
        if (answer.isEmpty())
            return;
        if (!seekRecord(answer, QString::fromUtf16(s.column)))
            ui::msgBox(variant_.notFound, ui::MsgButtons::OK, ui::MsgIcon::Information);
    }
}

void FrmDataInput::askName()
{
    const QString answer = ui::inputBox(prompt(variant_.nameBoxPrompt, u"（注意：可以使用通配符'*','?'）"_s),
                                        variant_.nameBoxTitle, {}, ThirdOfScreen);
    std::vector<db::FindTerm> terms = nameTerms(variant_, answer, false);
    // Without terms the filter and the list stay as they were.
    if (terms.empty())
        return;
    // The name replaces every other condition; the unpaid button keeps its state.
    filter_ = {false, std::move(terms)};
    openFeeQuery();
}

// Box 0 looks up its number and sets no filter, box 1 replaces the filter by a name, box 2 only
// moves on to the items. Enter in a box of another index has no effect.
void FrmDataInput::headerEnter(int index)
{
    QLineEdit* box = boxes_.value(index);
    if (index == 0) {
        if (seekRecord(box->text().trimmed(), variant_.numberColumn))
            focusFirstItem();
        else
            ui::msgBox(variant_.notFound, ui::MsgButtons::OK, ui::MsgIcon::Information);
    } else if (index == 1) {
        box->setText(box->text().trimmed());
        // Unlike askName, this queries even when no terms come back; filter_ then holds no
        // condition at all.
        filter_ = {false, nameTerms(variant_, box->text(), true)};
        openFeeQuery();
        grid_->setFocus();
    } else if (index == 2) {
        focusFirstItem();
    }
}

void FrmDataInput::applyCondition()
{
    const QString area = widgets::CodeItem::codeOf(conditionPanel_->areaList()->currentText());
    const QString building = widgets::CodeItem::codeOf(conditionPanel_->buildingList()->currentText());
    // The unpaid condition is read from the button and not from filter_, because a name search
    // sets filter_.unpaid to false while the button stays down. Choosing an area after such a
    // search makes the condition count again.
    filter_ = {toolBar_->isDown(u"未缴费"_s), areaBuildingTerms(area, building)};
    openFeeQuery();
    conditionPanel_->hide();
}

// Collects what the writer is to store. Row 0 is the heading; in the others column 0 holds TRUE
// once the value was changed, column 1 the code and column 3 the text. checks_, checkChanged_ and
// items_.yesNo share one index, and the remark goes along whether changed or not.
RowEdits FrmDataInput::rowEdits() const
{
    RowEdits edits;
    for (int r = 1; r < inputModel_->rows(); ++r)
        if (inputModel_->text(r, 0) == u"TRUE"_s)
            edits.inputs.emplace_back(inputModel_->text(r, 1), inputModel_->text(r, 3));
    for (size_t i = 0; i < checks_.size(); ++i)
        if (items_.yesNo[i].input && checkChanged_[i])
            edits.yesNo.emplace_back(items_.yesNo[i].code, checks_[i]->isChecked() ? 1 : 0);
    edits.remark = remarkText();
    return edits;
}

// An empty action saves the typed values, 审核√ sets the audit mark and any other text clears it.
// True lets the caller go on, which includes a paid row that was left alone; false means that
// nothing was written.
bool FrmDataInput::saveFeeRecord(const QString& action)
{
    closeEditor(); // the text still open in the editor belongs to the row
    // A row of another period than the current one is turned down without a message.
    if (!hasCurrentRow() || list_->value(u"期间"_s).asInteger() != currPeriod_)
        return false;
    if (!variant_.savesRows) {
        ui::msgBox(unsupportedSaveMessage() + u"\n\r"_s, ui::MsgButtons::OK, ui::MsgIcon::Information,
                   variant_.errorTitle + u" "_s);
        return false;
    }
    FeeRowWriter writer(session::AisConn(), items_, settings_, session::OperatorName());
    const QString householder = currentValue(u"用户编号"_s);
    QString failure;
    if (action.isEmpty()) {
        // The grid shows the values as they are stored.
        for (int r = 1; r < inputModel_->rows(); ++r)
            if (inputModel_->text(r, 0) == u"TRUE"_s)
                inputModel_->setText(r, 3,
                                     storedInputText(inputModel_->text(r, 3), inputModel_->text(r, 5) == u"TRUE"_s,
                                                     settings_.decimalsJE));
        // The grid texts were rewritten first, so rowEdits collects the stored form and not the
        // raw typing. After a failure the marks in column 0 remain, and the next save sends the
        // same values again.
        failure = writer.save(householder, currPeriod_, rowEdits());
    } else {
        if (!mayAudit(editInputs()))
            return false;
        if (rowFlag(variant_.paidColumn) == u"Y"_s)
            return true; // a paid row keeps its mark
        failure = writer.audit(householder, currPeriod_, action == u"审核√"_s ? AuditAction::Set : AuditAction::Clear);
    }
    if (!failure.isEmpty()) {
        mainwindow::showWriteFailure(failure, ui::MsgIcon::Information, variant_.errorTitle + u" "_s, this);
        return false;
    }
    // Saving works the amounts out again in the database, so the list has to be read anew to show
    // them.
    refreshFeeList();
    return true;
}

void FrmDataInput::saveAndNext()
{
    closeEditor();
    // Outside editing, or on a row that is not editable, the save is skipped and the button merely
    // steps on. A failed save stays on the row and returns the focus to the first item.
    if (editState_ == Editing && editable_ && !saveFeeRecord({})) {
        focusFirstItem();
        return;
    }
    stepOn();
}

// Works on currPeriod_ with the filter in force, whichever period the grid shows.
void FrmDataInput::auditAll(AuditAction action)
{
    if (!list_ || list_->recordCount() <= 0 || !mayAudit(editInputs()))
        return;
    msgTitle_->setText(u"审核费用数据"_s);
    msgText_->setText(u"正在更新费用记录审核，请稍等......"_s);
    msgPanel_->show();
    msgPanel_->raise();
    // Lets the panel paint itself before the database call holds up this thread.
    qApp->processEvents();
    services::ShowStatus(u"正在进行用户费用审核处理，请等候....."_s, this, 11);
    long long changed = 0;
    const QString failure = FeeRowWriter(session::AisConn(), items_, settings_, session::OperatorName())
                                .auditAll(variant_, currPeriod_, filter_, action, changed);
    // Reset before the result is looked at, so success and failure both leave the status and the
    // panel cleared.
    services::ShowStatus(u"就绪"_s, this, 0);
    msgPanel_->hide();
    if (!failure.isEmpty()) {
        mainwindow::showWriteFailure(failure, ui::MsgIcon::Critical, variant_.errorTitle, this);
        return;
    }
    refreshFeeList();
    refreshEditState();
}

} // namespace wy::feeentry
