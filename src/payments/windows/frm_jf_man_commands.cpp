// The payment list's tool bar: its buttons and their drop-downs' items by
// key, a group of commands each, and the commands that change what it shows.
#include "payments/windows/frm_jf_man.h"

#include "billprint/print_settings.h"
#include "billprint/windows/bill_style.h"
#include "billprint/windows/dlg_prn_setup.h"
#include "payments/cashier_bill.h"
#include "platform/ui/dialogs.h"
#include "session/ais_settings_cache.h"
#include "widgets/window_commands.h"

#include <QComboBox>
#include <QFrame>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace wy::payments {

// A button's command returns whether the status is refreshed after it.
struct FrmJFMan::CommandGroups {
    using Command = widgets::WindowCommand<FrmJFMan>;
    using Tool = widgets::ToolCommand<FrmJFMan>;

    // Makes a command that runs a menu item by its key. Buttons whose press equals one of their
    // own items use it, so the press goes through menuCommand and gets the item's end steps too.
    static Command menu(const QString& item) { return widgets::withKey(&FrmJFMan::menuCommand, item); }

    // Paying and reopening the current row, the marked rows or every row;
    // carrying forward; the deadline.
    static Tool pay()
    {
        // Captures are by value throughout these groups: the commands are kept in a static table
        // and run long after pay() and its locals are gone.
        const auto settleCurrent = [](bool paid) -> Command {
            return [paid](FrmJFMan& w) {
                // The flag is the state the row is in beforehand, not the one wanted: the paying
                // item passes false, the reopening item true.
                w.settleCurrentIf(paid);
                return true;
            };
        };
        const auto settle = [](ListAction action, bool all) -> Command {
            return [action, all](FrmJFMan& w) {
                // With all false the command works on the marked rows, with true on the listed
                // ones. settle reports nothing back, so the status is refreshed whatever came of
                // it.
                w.settle(action, all);
                return true;
            };
        };
        const auto carry = [](ListAction action) -> Command {
            // Here the command's own answer decides whether the end steps follow, unlike settle
            // above.
            return [action](FrmJFMan& w) { return w.carryForward(action); };
        };
        return {{u"缴纳"_s, u" 缴纳 "_s, {}, u"edit"_s},
                &FrmJFMan::settleCurrentWhileEditing,
                {{u"JF-CURR"_s, u"缴纳当前记录"_s, settleCurrent(false)},
                 {u"JF-NOCURR"_s, u"取消缴纳当前记录"_s, settleCurrent(true)},
                 {},
                 {u"JF-SLT"_s, u"缴纳选择记录"_s, settle(ListAction::Pay, false)},
                 {u"JF-NOSLT"_s, u"取消缴纳选择记录"_s, settle(ListAction::Reopen, false)},
                 {},
                 {u"JF-ALL"_s, u"缴纳全部记录"_s, settle(ListAction::Pay, true)},
                 {u"JF-NOALL"_s, u"取消缴纳全部记录"_s, settle(ListAction::Reopen, true)},
                 {},
                 {u"JF-JZ"_s, u"结转全部未缴纳记录"_s, carry(ListAction::CarryForward)},
                 {u"JF-NOJZ"_s, u"取消结转全部结转记录"_s, carry(ListAction::UndoCarryForward)},
                 {},
                 {u"缴费期限设置"_s, u"缴费期限设置"_s, widgets::step(&FrmJFMan::setListDeadline)}}};
    }

    static Tool mark()
    {
        const auto mark = [](bool marked) -> Command {
            return [marked](FrmJFMan& w) { return w.markCurrent(marked); };
        };
        // The item's key is handed on because markAll tells unpaid, paid and inverted marking
        // apart by it; clearing the marks has its own method, unmarkAll.
        const auto markAll = [](const QString& item) -> Command {
            return [item](FrmJFMan& w) { return w.markAll(item); };
        };
        return {{u"选择"_s, u"选择"_s, u"记录选择"_s, u"add"_s},
                &FrmJFMan::toggleCurrentMark,
                {{u"SLT-CURR"_s, u"选择当前记录"_s, mark(true)},
                 {u"CANCEL-CURR"_s, u"取消选择当前记录"_s, mark(false)},
                 {},
                 {u"SLT-ALL-NOJF"_s, u"选择全部未缴纳记录"_s, markAll(u"SLT-ALL-NOJF"_s)},
                 {u"SLT-ALL-JF"_s, u"选择全部已缴纳记录"_s, markAll(u"SLT-ALL-JF"_s)},
                 {u"CANCEL-ALL"_s, u"取消全部记录选择"_s, widgets::step(&FrmJFMan::unmarkAll)},
                 {},
                 {u"SLT-FX"_s, u"反向选择全部记录"_s, markAll(u"SLT-FX"_s)}}};
    }

    // The rows due or every row, and the period shown.
    static std::vector<Tool> scope()
    {
        const auto dueOnly = [](bool due) -> Command {
            return [due](FrmJFMan& w) {
                w.showDueOnly(due);
                return true;
            };
        };
        return {{{u"当期"_s, u"当期"_s, u"本期间缴费情况记录：全部期间的未缴记录和本期已缴记录"_s, u"new"_s},
                 dueOnly(true),
                 widgets::TwoState{u"范围"_s}},
                {{u"全部"_s, u"全部"_s, u"全部期间缴费情况记录：当前期间的全部记录"_s, u"all"_s},
                 dueOnly(false),
                 widgets::TwoState{u"范围"_s}},
                {{u"期间"_s, u"期间"_s, u"期间选择"_s, u"copy"_s},
                 [](FrmJFMan& w) {
                     // Pressing the button itself picks the current period by running its menu
                     // item: with currPeriod 202405 the key is "期间202405", which the table's 期间
                     // entry turns into showPeriod(202405).
                     w.menuCommand(u"期间"_s + QString::number(w.scope_.currPeriod));
                     return true;
                 },
                 {{u"PERIOD-ALL"_s, u"全部期间"_s, [](FrmJFMan& w) {
                       // -1 stands for all periods. dueOnly is left as it is, so this widens the
                       // period without switching between 当期 and 全部.
                       w.scope_.shownPeriod = -1;
                       w.openList();
                       return true;
                   }}}}};
    }

    static Tool seek()
    {
        const auto seek = [](const QString& item) { return widgets::withKey(&FrmJFMan::askSeek, item); };
        return {{u"查找"_s, u"查找"_s, {}, u"locate"_s},
                menu(u"SEEK_NO"_s),
                {{u"SEEK_NAME"_s, u"按用户名称"_s, seek(u"SEEK_NAME"_s)},
                 {u"SEEK_NO"_s, u"按用户编号"_s, seek(u"SEEK_NO"_s)},
                 {u"SEEK_联系电话"_s, u"按联系电话"_s, seek(u"SEEK_联系电话"_s)}}};
    }

    static Tool order()
    {
        const auto order = [](const db::Sql& by, const QString& label) -> Command {
            return [by, label](FrmJFMan& w) {
                // The sort expression and the label shown for it are set together, before the list
                // is opened with them.
                w.order_ = by;
                w.sortLabel_ = label;
                w.openList();
                return true;
            };
        };
        // Sorting by name or by building takes 用户编号 as second key, so rows equal in the first,
        // such as two users of one name, still come in a fixed order.
        return {{u"排序"_s, u"排序"_s, u"排序"_s, u"sort_des"_s},
                menu(u"SORT_NO"_s),
                {{u"SORT_NO"_s, u"按用户编号"_s, order(u"用户编号", u"用户编号"_s)},
                 {u"SORT_NAME"_s, u"按用户名称"_s, order(u"用户名称, 用户编号", u"用户名称"_s)},
                 {u"SORT_LZ"_s, u"按区域楼座"_s, order(u"区域号+楼座号, 用户编号", u"区域楼座"_s)}}};
    }

    static Tool filter()
    {
        return {{u"筛选"_s, u"筛选"_s, {}, u"SQL"_s},
                menu(u"ALL"_s),
                {{u"ALL"_s, u"全部"_s,
                  [](FrmJFMan& w) {
                      // The whole filter is replaced, not just its kind, so no name, area or
                      // building from an earlier filter stays behind.
                      w.scope_.filter = {ListFilter::None, {}, {}, {}, u"全部"_s};
                      w.openList();
                      return true;
                  }},
                 {u"NAME"_s, u"用户名称"_s, &FrmJFMan::askNameFilter},
                 {u"区域楼座"_s, u"区域楼座"_s, [](FrmJFMan& w) {
                      // Opening the panel changes nothing in the list yet; returning false makes
                      // menuCommand leave out the status refresh and 就绪.
                      w.showConditionPanel();
                      return false;
                  }}}};
    }

    static Tool print()
    {
        const auto print = [](const QString& mode) { return widgets::withKey(&FrmJFMan::printCurrent, mode); };
        return {{u"打印"_s, u"打印"_s, u"打印交费单"_s, u"printer"_s},
                menu(u"打印"_s),
                {{u"打印"_s, u"打印(&Y)"_s, print(u"打印"_s)},
                 {u"预览"_s, u"打印预览(&Z)"_s, print(u"预览"_s)},
                 {u"页面"_s, u"打印设置(&S)"_s, widgets::step(&FrmJFMan::choosePageSetup)}}};
    }

    static std::vector<Tool> all()
    {
        // A default-made Tool, with neither key nor command, stands for a gap between groups of
        // buttons.
        const Tool separator{};
        std::vector<Tool> tools{pay(),
                                mark(),
                                // The caption names the state the button leads to.
                                {{u"修改"_s, u"浏览"_s, u"点击按钮进入修改状态"_s, u"newstop"_s},
                                 widgets::step(&FrmJFMan::toggleEditState)},
                                separator};
        // The loop keeps the returned vector alive until it ends, so its elements can be moved
        // out.
        for (Tool& tool : scope())
            tools.push_back(std::move(tool));
        tools.insert(
            tools.end(),
            {separator,
             seek(),
             order(),
             filter(),
             separator,
             {{u"刷新"_s, u"刷新"_s, u"刷新网格数据记录"_s, u"Refresh"_s}, widgets::step(&FrmJFMan::refreshList)},
             print(),
             {{u"关闭"_s, u"关闭"_s, u"关闭"_s, u"close2"_s}, widgets::closing<FrmJFMan>()}});
        return tools;
    }
};

const widgets::CommandTable<FrmJFMan>& FrmJFMan::commands()
{
    // Built once, at the first call, and shared by all windows of this class. Commands therefore
    // get the window as an argument and must not capture one.
    static const widgets::CommandTable<FrmJFMan> table{
        CommandGroups::all(),
        // The period items ("期间202405") are made from the set's periods.
        {{u"期间"_s, [](FrmJFMan& w, const QString& period) { return w.showPeriod(period.toInt()); }}},
    };
    return table;
}

void FrmJFMan::toolCommand(const QString& key)
{
    // Cleared before the command runs, not after, so that a note the command itself leaves is
    // still there when showReady comes to say it.
    readyNote_.clear();
    if (commands().runTool(*this, key))
        refreshStatus();
}

// An item's command returns false where it leaves out the end steps (the
// status refreshed, the status bar's "就绪"); one that changes the list's
// order, filter or period opens the list again itself.
void FrmJFMan::menuCommand(const QString& key)
{
    readyNote_.clear();
    // On false the command's own text, if it left one, is not followed by the status refresh or
    // showReady.
    if (!commands().runItem(*this, key))
        return;
    refreshStatus();
    showReady();
}

// The rows due (every period's unpaid rows and the current period's paid
// ones), or every row of the current period.
void FrmJFMan::showDueOnly(bool due)
{
    toolBar_->setDown(u"当期"_s, due);
    toolBar_->setDown(u"全部"_s, !due);
    scope_.dueOnly = due;
    // A period picked earlier is dropped either way: with 202403 shown and 202405 current, 当期 goes
    // to -1 (all periods) and 全部 to 202405.
    scope_.shownPeriod = due ? -1 : scope_.currPeriod;
    openList();
}

// The button's caption names the state it leads to: "修改" while browsing
// (the refresh timer running), "浏览" while editing.
void FrmJFMan::toggleEditState()
{
    QToolButton* edit = toolBar_->button(u"修改"_s);
    // The caption is the switch. The button is built with 浏览, so the first press takes this
    // branch; editState_ and the caption get the same word in both branches and must stay in step.
    if (edit->text() != u"修改"_s) {
        editState_ = u"修改"_s;
        // No timed refresh while editing; it starts again on the way back to 浏览.
        timer1_.stop();
        edit->setText(u"修改"_s);
    } else {
        editState_ = u"浏览"_s;
        // The setting is asked for at each return to browsing and taken as milliseconds, QTimer's
        // unit: 60000 refreshes once a minute.
        timer1_.setInterval(int(session::GetAisSet(u"FRefreshInterval"_s).asInteger()));
        // Zero means no timed refresh. Started with 0, a QTimer would fire on each pass of the
        // event loop.
        if (timer1_.interval() > 0)
            timer1_.start();
        edit->setText(u"浏览"_s);
    }
}

void FrmJFMan::showConditionPanel()
{
    layoutWindow();
    picCondition_->show();
    // Brings the panel in front of its sibling widgets; the focus then goes to the area list.
    picCondition_->raise();
    cbo_[0]->setFocus();
}

bool FrmJFMan::showPeriod(int period)
{
    // Picking the period already shown does not read the list again, and false leaves out the end
    // steps.
    if (period == scope_.shownPeriod)
        return false;
    scope_.shownPeriod = period;
    openList();
    return true;
}

void FrmJFMan::choosePageSetup()
{
    // The present settings go in and the returned block replaces them; printCurrent passes the
    // same member on, so the choice holds for later bills from this window.
    billPrnSetup_ = billprint::openPrnSetup(QString(), billPrnSetup_, billprint::PaymentBillType).block;
}

void FrmJFMan::printCurrent(const QString& mode)
{
    BillRow row;
    // Without a current row nothing is printed. The marked rows play no part here.
    if (!currentRow(row))
        return;
    billprint::StyledPrint request;
    request.mode = mode;
    // Code and period together name the one fee row; a user can have rows in several periods.
    request.condition = CashierBill::rowCondition(row.code, row.period);
    request.settings = billPrnSetup_;
    billprint::printByStyle(request);
}

} // namespace wy::payments
