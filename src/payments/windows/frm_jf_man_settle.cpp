// What the payment list writes: the current row, the marked rows or every
// listed row paid or reopened, the current period carried forward or back,
// the deadline set; each command one transaction, its outcome told, the
// rows it left marked marked again.
#include "payments/windows/frm_jf_man.h"

#include "payments/marked_settlement.h"
#include "payments/payment_deadline.h"
#include "payments/uncalculated_rows.h"
#include "payments/windows/payment_prompts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal_wait.h"
#include "services/windows/status_text.h"
#include "session/session.h"
#include "startup/windows/period_reopen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// The status text while rows are paid, reopened or carried forward.
QString settleStatus(ListAction action, bool all)
{
    if (action == ListAction::CarryForward || action == ListAction::UndoCarryForward)
        return u"正在对用户收费数据进行处理，请等候....."_s;
    if (all)
        return u"正在进行用户费用缴纳处理，请等候....."_s;
    return action == ListAction::Pay ? u"正在进行缴纳选择记录，请等候....."_s
                                     : u"正在进行取消缴纳选择记录，请等候....."_s;
}

} // namespace

void FrmJFMan::showProgress(bool shown)
{
    if (shown) {
        lblMsgbox_[0]->setText(u"保存费用数据"_s);
        lblMsgbox_[1]->setText(u"正在更新费用缴纳记录，请稍等......"_s);
        progress_->setRange(0, 0);
        layoutWindow();
        picMsgbox_->show();
        picMsgbox_->raise();
        QApplication::processEvents();
    } else {
        picMsgbox_->hide();
    }
}

void FrmJFMan::settle(ListAction action, bool all)
{
    // A command over the marks acts on the rows the grid shows marked: it waits
    // for a marking still reading, or the operator cancels both. A command over
    // the listed rows reads the list again after it, which ends the marking.
    if (all)
        cancelMarking();
    else if (list_.requeryingApart() && !waitForReread(u"正在读取选择的记录，请稍等......"_s, true))
        return;
    if (!list_.isOpen() || list_.recordCount() <= 0)
        return;
    // A tool-bar click does not move the focus: the date is checked at the moment of use.
    if (action == ListAction::Pay && !checkPayDateBox(payDate_))
        return;
    services::ShowStatus(settleStatus(action, all), this, 11);
    const SettleRequest request{action, payDate_->text(), session::OperatorName(), settingsAsShown()};
    SettleResult result;
    if (all) {
        showProgress(true);
        // The panel is painted a few times a second, not at every step: a paint
        // costs as much as writing a few hundred rows.
        QElapsedTimer sincePainted;
        sincePainted.start();
        const Progress progress = [this, &sincePainted](long long done, long long total) {
            if (done > 0 && done < total && sincePainted.elapsed() < 200)
                return;
            sincePainted.restart();
            progress_->setRange(0, int(std::min<long long>(total, 1 << 30)));
            progress_->setValue(int(done));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        result = settleListed(session::AisConn(), request, scope_, progress);
        showProgress(false);
    } else {
        result = settleMarkedRows(request);
    }
    // The work is over: the status says so before any question or report.
    showReady();
    if (result.error.isError()) {
        // Over the marks, the rows written before the failure stay written: told, and no longer marked.
        QString failure = u"程序更新用户交费表失败！"_s + LineBreak + result.error.description;
        if (!all)
            failure += LineBreak + settleReport(result);
        if (!startup::showWriteFailure(failure, ui::iconOf(ui::MsgKind::Failure), Title, this) && !all)
            refreshKeeping(result);
        return;
    }
    refreshKeeping(result);
    // Only the 缴纳否 column would show what a command over many rows did.
    ui::msgBox(settleReport(result), ui::MsgButtons::OK, ui::MsgIcon::Information, Title);
}

// Writes the marked rows a handful to a transaction, in a wait window whose
// 取消 stops the command between two of them.
SettleResult FrmJFMan::settleMarkedRows(const SettleRequest& request)
{
    QProgressDialog wait(u"正在更新费用缴纳记录，请稍等......"_s, u"取消"_s, 0, 0, this);
    ui::makeModalWait(wait, Title);
    // Shown a few times a second, not at every step: a paint costs as much
    // as writing a few hundred rows.
    QElapsedTimer sincePainted;
    sincePainted.start();
    wait.show();
    QApplication::processEvents();
    const Progress progress = [&wait, &sincePainted](long long done, long long total) {
        if (done < total && sincePainted.elapsed() < 200)
            return;
        sincePainted.restart();
        wait.setMaximum(int(std::min<long long>(total, 1 << 30)));
        wait.setValue(int(std::min<long long>(done, 1 << 30)));
        // Modal, the wait window alone takes the operator's input: its 取消.
        QApplication::processEvents();
    };
    // What the list shows speaks only for rows marked one by one: without
    // them the marked rows are read without the list's shown columns.
    const QStringList shown = marks_.seenRows().empty() ? QStringList() : shownFields();
    QStringList read = settledFields();
    for (const QString& field : shown)
        if (!read.contains(field))
            read << field;
    return settleMarked(session::AisConn(), request, list_, marks_, progress, listQuery(scope_, order_, {}, read),
                        shown, [&wait] { return wait.wasCanceled(); });
}

// The list's commands work on the period the list was shown: a set another
// workstation closed meanwhile refuses them.
PaymentSettings FrmJFMan::settingsAsShown() const
{
    PaymentSettings settings = PaymentSettings::fromCache();
    settings.currPeriod = scope_.currPeriod;
    return settings;
}

void FrmJFMan::settleCurrent(ListAction action)
{
    BillRow row;
    if (editState_ != u"修改"_s || !currentRow(row))
        return;
    if (row.paidPeriod != scope_.currPeriod && row.paidPeriod != -1)
        return;
    if (action == ListAction::Pay && !checkPayDateBox(payDate_))
        return;
    const SettleResult result =
        settleRows(session::AisConn(), {action, payDate_->text(), session::OperatorName(), settingsAsShown()}, {row});
    if (result.error.isError() || result.asked > result.written || result.uncalculated > 0) {
        const QString description = result.error.isError() ? result.error.description
            : result.uncalculated > 0                      ? uncalculatedRefusal(row.period)
                                                           : db::rowChangedError().description;
        const QString failure = u"程序更新用户交费表失败！"_s + LineBreak + description;
        if (startup::showWriteFailure(failure, ui::iconOf(ui::MsgKind::Failure), u"费用数据管理 "_s, this))
            return;
    }
    refreshList();
}

void FrmJFMan::setListDeadline()
{
    const DeadlineAnswer answer = askDeadline(u" 请在下面的输入框中输入<费用缴费期限>。"_s, u"指定费用缴费期限"_s);
    if (answer.kind == DeadlineAnswer::Nothing || answer.kind == DeadlineAnswer::Invalid)
        return;
    showProgress(true);
    lblMsgbox_[1]->setText(u"正在更新缴纳期限，请稍等......"_s);
    services::ShowStatus(u"正在进行用户费用缴纳期限设置，请等候....."_s, this, 11);
    long long written = 0;
    const db::DbError error =
        setRowsDeadline(session::AisConn(), scope_.currPeriod,
                        answer.kind == DeadlineAnswer::Date ? std::optional<QDate>(answer.date) : std::nullopt,
                        deadlineRows(scope_), &written);
    showProgress(false);
    // The work is over: the status says so before any question or report.
    showReady();
    if (error.isError()) {
        const QString failure = u"设置缴费期限失败！"_s + LineBreak + error.description;
        startup::showWriteFailure(failure, ui::iconOf(ui::MsgKind::Failure), Title, this);
        return;
    }
    refreshList();
    ui::msgBox(deadlineSetNote(answer, deadlineRowsText(scope_), written), ui::MsgButtons::OK, ui::MsgIcon::Information,
               Title);
}

bool FrmJFMan::settleCurrentWhileEditing()
{
    BillRow row;
    if (!currentRow(row) || editState_ != u"修改"_s)
        return false;
    settleCurrent(row.isPaid() ? ListAction::Reopen : ListAction::Pay);
    return true;
}

// Rows a command left stay marked: the list is read again carrying them, and
// they are marked as the operator now sees them; the rows a failure or a stop
// left unreached keep their marks as they were. Where the list cannot be read
// apart it is opened again, their marks lost.
void FrmJFMan::refreshKeeping(const SettleResult& result)
{
    std::vector<db::Bookmark> rows;
    rows.reserve(result.left.size());
    for (const LeftRow& row : result.left)
        rows.push_back(row.mark);
    std::vector<db::BookmarkSet> carried{db::BookmarkSet::of(std::move(rows))};
    std::vector<long long> ceilings; // of the unreached marks, carried after the rows left
    for (const auto& [ceiling, marks] : result.unreachedMarks) {
        ceilings.push_back(ceiling);
        carried.push_back(marks);
    }
    const bool apart = (!carried.front().empty() || !ceilings.empty())
        && list_.requeryApart(
            {}, [carried] { return carried; },
            [this, ceilings, seen = marks_.seenRows()](db::Recordset::Reread reread) {
                if (!reread.error.isError() && reread.carried.size() == ceilings.size() + 1) {
                    marks_.clear(); // those carried over the list read again: the command's own stand below
                    marks_.mark(std::move(reread.carried.front()), reread.fence);
                    for (std::size_t i = 0; i < ceilings.size(); ++i)
                        marks_.mark(std::move(reread.carried[i + 1]), ceilings[i]);
                    marks_.restoreSeen(seen);
                }
                showMarks();
                if (rereadWait_)
                    rereadWait_->quit();
            });
    if (!apart || !waitForReread(u"正在刷新记录，请稍等......"_s, false))
        refreshList();
}

// Acts only on a current row whose paid state is the one given: pays an
// unpaid row, reopens a paid one.
void FrmJFMan::settleCurrentIf(bool paid)
{
    BillRow row;
    if (currentRow(row) && row.isPaid() == paid)
        settleCurrent(row.isPaid() ? ListAction::Reopen : ListAction::Pay);
}

// Carrying forward works on the current period's rows only: with rows of
// other periods listed, say so rather than do nothing silently.
bool FrmJFMan::carryForward(ListAction action)
{
    if (!list_.isOpen() || list_.recordCount() <= 0)
        return false;
    if (scope_.shownPeriod != scope_.currPeriod) {
        ui::msgBox((action == ListAction::CarryForward ? u"结转全部未缴纳记录"_s : u"取消结转全部结转记录"_s)
                       + u"只处理本期的记录，请先在“期间”中选择本期。"_s,
                   ui::MsgButtons::OK, ui::MsgIcon::Information, u"费用缴纳管理"_s);
        return false;
    }
    settle(action, true);
    return true;
}

} // namespace wy::payments
