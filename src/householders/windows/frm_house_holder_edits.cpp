// The householder register's edits: a householder added, edited, checked
// and saved, deleted, cancelled or taken back from cancellation.
#include "householders/windows/frm_house_holder.h"

#include "householders/number_check.h"
#include "householders/register_query.h"
#include "householders/windows/householder_panel.h"
#include "platform/text/clock.h"
#include "platform/text/dates.h"
#include "platform/ui/dialogs.h"
#include "session/ais_connection.h"
#include "startup/windows/period_reopen.h"
#include "widgets/field_navigation.h"
#include "widgets/grid_view.h"
#include "widgets/record_seek.h"

#include <QLineEdit>

namespace wy::householders {

bool FrmHouseHolder::beginAdd()
{
    // The timer stays stopped for as long as the householder is being entered; endEdit starts it
    // again.
    timer1_.stop();
    if (list_ && list_->recordCount() > 0) {
        // Off the rows while a householder is added; a move that fails stays on its row.
        (void)list_->moveLast();
        (void)list_->moveNext();
    }
    // Cleared so that a stored number met in an earlier entry can't make saveHouseholder treat
    // this one as a return.
    reattach_ = false;
    panel_->clearFields();
    // Must follow clearFields, which would otherwise wipe the proposed date.
    panel_->setText(BoxOpened, text::Clock::today().toString(u"yyyy-MM-dd"_s));
    mode_ = Adding;
    setFieldsLocked(false);
    refreshToolbarAndCaption();
    return true;
}

bool FrmHouseHolder::beginEdit()
{
    // Without a current row there is nothing to edit; mode, timer and locks are left as they were.
    if (!hasCurrentRow())
        return false;
    mode_ = Editing;
    timer1_.stop();
    setFieldsLocked(false);
    navigator_->GetControlByCode(BoxName);
    refreshToolbarAndCaption();
    return true;
}

// Ends adding or editing without writing anything, so it serves both after a save and for giving
// up. The typed values disappear because showHouseholder fills the panel from the list's current
// row.
void FrmHouseHolder::endEdit()
{
    if (mode_ == Adding) {
        // Set before the reread, because showHouseholder does nothing in any mode but Browse.
        mode_ = Browse;
        reread();
        if (list_ && list_->recordCount() > 0)
            (void)list_->moveLast(); // the rows are counted: the move reads nothing
    }
    // An interval of 0 or less means no timed refresh, so the timer is stopped rather than started
    // with it.
    if (refreshInterval_ > 0)
        timer1_.start(refreshInterval_);
    else
        timer1_.stop();
    // Must come before showHouseholder below; while mode_ is still Editing that call would return
    // at once and leave the abandoned text in the panel.
    mode_ = Browse;
    setFieldsLocked(true);
    showHouseholder();
    navigator_->GetControlByCode(GridCode);
    refreshToolbarAndCaption();
}

void FrmHouseHolder::setFieldsLocked(bool locked)
{
    panel_->setFieldsLocked(locked);
    // Changing the locks is the program's doing, so no field is left marked as changed by the
    // operator.
    navigator_->ClearDataChanged();
}

void FrmHouseHolder::showHouseholder()
{
    // Three states keep the panel as it is: a mode other than Browse, where it holds typed text;
    // rereading_, set while a save or a delete moves through the list; and a window not yet
    // loaded.
    if (mode_ != Browse || rereading_ || !loaded_)
        return;
    // With no current row the panel gets a null row and the grid's selection is cleared, so both
    // show that nobody is chosen.
    panel_->showRow(hasCurrentRow() ? list_.get() : nullptr);
    if (!hasCurrentRow())
        grid_->clearSelection();
    navigator_->ClearDataChanged();
    refreshToolbarAndCaption();
}

bool FrmHouseHolder::validateField(QWidget* control)
{
    bool passed = true;
    if (control == panel_->box(BoxNumber)) {
        // Reset at every check of the number, so the flag belongs to the number now in the box and
        // not to one typed before it.
        reattach_ = false;
        const QString number = panel_->text(BoxNumber);
        NumberUse use = NumberUse::Free;
        const QString failure = number.isEmpty() ? QString() : numberUse(session::AisConn(), number, shownPeriod_, use);
        if (!failure.isEmpty()) {
            ui::msgBox(failure, ui::MsgButtons::OK, ui::MsgIcon::Critical, u"用户管理"_s);
            passed = false;
        } else if (!number.isEmpty()) {
            const QString own = currentValue(u"用户编号"_s);
            // While adding, only a number already in the shown period is taken; one merely stored
            // can come back. While editing, a number in use anywhere is taken unless it is the
            // householder's own: with own number A1, leaving A1 passes, but changing it to a
            // stored A2 is refused.
            const bool taken = mode_ == Adding ? use == NumberUse::InPeriod : (use != NumberUse::Free && number != own);
            if (taken) {
                ui::msgBox(numberTakenMessage(), ui::MsgButtons::OK, ui::MsgIcon::Information);
                panel_->setText(BoxNumber, mode_ == Editing ? own : QString());
                passed = false;
            } else if (mode_ == Adding && use == NumberUse::Stored) {
                // A householder stored before, without a row in this period: its stored row comes back.
                reattach_ = true;
                db::Recordset stored;
                if (const QString readError = readStoredHouseholder(session::AisConn(), number, stored);
                    readError.isEmpty())
                    panel_->showRow(&stored);
                else
                    ui::msgBox(readError, ui::MsgButtons::OK, ui::MsgIcon::Critical, u"用户管理"_s);
            }
        }
        // Runs after the branches above, since they may have emptied the box, restored the old
        // number or filled the panel from the stored row.
        panel_->applyNoRule();
    } else if (control == panel_->box(BoxOpened) || control == panel_->box(BoxCancelledOrMaker)) {
        passed = panel_->checkDateBox(panel_->box(BoxOpened) == control ? BoxOpened : BoxCancelledOrMaker);
    }
    panel_->clearDataChanged();
    return passed;
}

// Checks the fields, writes them and finds the saved row again, but leaves the mode as it was. The
// callers run endEdit after a true, and endEdit still has to see Adding to do its extra reread.
bool FrmHouseHolder::saveHouseholder()
{
    panel_->trimAll();
    // Taken after trimAll, so the check and the write work on the same trimmed values.
    const HouseholderFields fields = panel_->fields();
    const FieldCheck check = checkHouseholder(fields);
    const QString title = u"用户管理 "_s;
    if (!check.passed()) {
        navigator_->GetControlByCode(check.focus);
        ui::msgBox(check.message + u"\n\r"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, title);
        return false;
    }
    // An edit is addressed by the number in the list's row, not the one in the box, because the
    // operator may have changed it. The new number travels in the fields.
    const QString failure = mode_ == Adding ? addHouseholder(session::AisConn(), shownPeriod_, fields, reattach_)
                                            : editHouseholder(session::AisConn(), currentValue(u"用户编号"_s), fields);
    if (!failure.isEmpty()) {
        startup::showWriteFailure(failure, ui::MsgIcon::Information, title, this);
        return false;
    }
    // The list is read again on the householder just saved, under its new number.
    const QString mode = mode_;
    mode_ = Browse;
    if (openHouseholderQuery(shownPeriod_)) {
        // Keeps showHouseholder from redrawing the panel while the list moves to the first row and
        // then to the saved one.
        rereading_ = true;
        // On the householder saved; a move that fails stays on a row the list shows.
        (void)list_->moveFirst();
        (void)list_->find(u"用户编号"_s, db::FindOp::Equal, text::Value(fields.number));
        rereading_ = false;
    }
    mode_ = mode;
    // True even when the list could not be opened again, because the householder is already
    // written.
    return true;
}

bool FrmHouseHolder::deleteHouseholder(DeleteScope scope)
{
    if (mode_ != Browse || !hasCurrentRow())
        return false;
    const QString scopeWord = scope == DeleteScope::ShownPeriod ? u"本期"_s : u"全部"_s;
    if (ui::msgBox(u"删除用户“"_s + currentValue(u"用户名称"_s) + u"”"_s + scopeWord + u"的所有数据吗？"_s,
                   ui::MsgButtons::YesNo, ui::MsgIcon::Question, u"用户基本信息"_s)
        != ui::vbYes)
        return false;
    // Any mode but Browse makes showHouseholder return at once, and the list is about to be moved.
    mode_ = Deleting;
    timer1_.stop();
    // Read before the list moves, because currentValue follows the current row.
    const QString code = currentValue(u"用户编号"_s);
    rereading_ = true; // the panel keeps the householder until the list is read again
    // Leaves the row before it is deleted. With A, B and C listed, deleting B moves to C, and
    // deleting C, which has no next row, moves back to B.
    if (!seekHouseholder(u"NEXT"_s, {}))
        seekHouseholder(u"PREV"_s, {});
    if (currentValue(u"用户编号"_s) == code) // the only householder listed
        (void)list_->moveNext();             // the list is read again after the delete, whatever the move did
    rereading_ = false;
    // The namespace is needed: the bare name would find this class's own deleteHouseholder.
    const QString failure = householders::deleteHouseholder(session::AisConn(), code, shownPeriod_, scope);
    mode_ = Browse;
    // After a failure, the answer of showWriteFailure decides whether the list is still read
    // again; the result is false either way.
    if (!failure.isEmpty() && startup::showWriteFailure(failure, ui::MsgIcon::Information, u"用户基本信息"_s, this))
        return false;
    reread();
    return failure.isEmpty();
}

// Works as a switch on the date in the cancellation box: filled, it offers to take the
// cancellation back; empty, it asks for a date. An unset date passed to setCancellation stands for
// taking it back.
void FrmHouseHolder::cancelOrUndo()
{
    if (mode_ != Browse || !hasCurrentRow())
        return;
    // Number and name are read once, before the questions, so the number written is the one the
    // operator was asked about.
    const QString number = currentValue(u"用户编号"_s);
    const QString name = currentValue(u"用户名称"_s);
    const QString who = u"确认对"_s + number + u"用户“"_s + name;
    std::optional<QDate> date;
    if (!panel_->text(BoxCancelledOrMaker).isEmpty()) {
        if (ui::msgBox(who + u"”作撤消注销处理吗？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question, u"撤消注销"_s)
            != ui::vbYes)
            return;
    } else {
        if (ui::msgBox(who + u"”作注销处理吗？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question, u"用户注销"_s)
            != ui::vbYes)
            return;
        const QString answer = widgets::askInListWindow(widgets::questionPrompt(u" 请在下面的输入框中输入注销日期。"_s,
                                                                                u"（注意：日期格式为：YYYY-MM-DD）"_s),
                                                        u"用户注销"_s, text::Clock::today().toString(u"yyyy-MM-dd"_s))
                                   .trimmed();
        // A blank date gives up quietly, while text that is no date gets a message. Nothing has
        // been written in either case.
        if (answer.isEmpty())
            return;
        const auto typed = text::parseDateText(answer);
        if (!typed) {
            ui::msgBox(u"无效日期！"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
            return;
        }
        date = typed->date();
    }
    if (const QString failure = setCancellation(session::AisConn(), number, date); !failure.isEmpty())
        ui::msgBox(failure, ui::MsgButtons::OK, ui::MsgIcon::Information, u"用户管理 "_s);
    else
        reread();
    mode_ = Browse;
    refreshToolbarAndCaption();
}

// True means the pending entry may be dropped. A hidden window, Browse mode, or an entry still
// lacking name or building is let go without asking; a number and telephone alone, for example,
// raise no question.
bool FrmHouseHolder::confirmDiscard()
{
    if (!isVisible() || mode_ == Browse)
        return true;
    if (panel_->text(BoxName).isEmpty() || panel_->text(BoxBuilding).isEmpty())
        return true;
    return ui::msgBox(u"放弃保存吗？"_s, ui::MsgButtons::YesNo, ui::MsgIcon::Question) == ui::vbYes;
}

} // namespace wy::householders
