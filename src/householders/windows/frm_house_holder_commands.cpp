// The householder register's commands: its tool bar and menus, finding,
// sorting and filtering, and the choice of the period shown.
#include "householders/windows/frm_house_holder.h"

#include "householders/register_query.h"
#include "householders/windows/householder_panel.h"
#include "platform/ui/dialogs.h"
#include "startup/windows/window_availability.h"
#include "widgets/area_building_filter.h"
#include "widgets/field_navigation.h"
#include "widgets/record_seek.h"
#include "widgets/window_commands.h"

#include <QComboBox>

namespace wy::householders {

// The tool bar's buttons and their drop-downs' items. A button's command
// returns whether the tool bar and caption are refreshed after it; an item's
// whether the list is read again and shown for the order, filter or period
// it set.
const widgets::CommandTable<FrmHouseHolder>& FrmHouseHolder::commands()
{
    using widgets::step;
    using Command = widgets::WindowCommand<FrmHouseHolder>;
    // Binds a button's main click to menuCommand with one item's key, so the click and the
    // drop-down item take the same path, including the reading again of the list when the item
    // returns true.
    const auto menu = [](const QString& item) { return widgets::withKey(&FrmHouseHolder::menuCommand, item); };
    // Returns false because askSeek only moves within the list already open. The key is captured
    // by value, since the finished command lives on in the static table after this helper has
    // returned.
    const auto seek = [](const QString& item) -> Command {
        return [item](FrmHouseHolder& w) {
            w.askSeek(item);
            return false;
        };
    };
    // deleteHouseholder stops the timer and reads the list again itself, so false is returned
    // here. The endEdit after it starts the timer again, locks the fields and puts the focus back
    // on the grid.
    const auto remove = [](DeleteScope scope) -> Command {
        return [scope](FrmHouseHolder& w) {
            w.deleteHouseholder(scope);
            w.endEdit();
            return false;
        };
    };
    // Only stores the sort text. The list changes order when menuCommand sees the true and opens
    // the query again.
    const auto order = [](const db::Sql& by) -> Command {
        return [by](FrmHouseHolder& w) {
            w.orderBy_ = by;
            return true;
        };
    };
    // Built once, on the first call, and shared by every window of this class. Each command
    // therefore gets its window as a parameter; capturing one window in here would tie the table
    // to it.
    static const widgets::CommandTable<FrmHouseHolder> table{
        {
            {{u"期间"_s, u"  期间  "_s, u"调阅不同期间的用户资料"_s, u"new"_s},
             [](FrmHouseHolder& w) {
                 // A click on the button itself goes back to the current period: with
                 // currentPeriod_ 202405 the key is "期间202405", which the prefix entry at the end
                 // of the table hands to choosePeriod as 202405.
                 w.menuCommand(u"期间"_s + QString::number(w.currentPeriod_));
                 return true;
             },
             widgets::ItemsMadeLater{}},
            {{u"查找"_s, u"  查找  "_s, u"查找指定用户资料"_s, u"locate"_s},
             menu(u"SEEK_NO"_s),
             {{u"SEEK_NO"_s, u"按用户编号查找"_s, seek(u"SEEK_NO"_s)},
              {u"SEEK_NAME"_s, u"按用户名称查找"_s, seek(u"SEEK_NAME"_s)},
              {u"SEEK_联系电话"_s, u"按联系电话查找"_s, seek(u"SEEK_联系电话"_s)}}},
            {{u"排序"_s, u"排序"_s, u"设置显示顺序"_s, u"sort_des"_s},
             menu(u"SORT_NO"_s),
             {{u"SORT_NO"_s, u"按用户编号"_s, order(u"用户编号")},
              {u"SORT_NAME"_s, u"按用户名称"_s, order(u"用户名称, 用户编号")},
              {u"SORT_LZ"_s, u"按楼座"_s, order(u"区域号+楼座号, 用户编号")}}},
            {{u"筛选"_s, u"筛选"_s, u"显示指定条件的用户"_s, u"SQL"_s},
             menu(u"区域楼座"_s),
             {{u"ALL"_s, u"全部"_s,
               [](FrmHouseHolder& w) {
                   w.filterWhere_ = {};
                   return true;
               }},
              {u"NAME"_s, u"用户名称"_s, &FrmHouseHolder::askNameFilter},
              {u"区域楼座"_s, u"区域楼座"_s, step(&FrmHouseHolder::showFilterPanel, false)}}},
            {{u"修改"_s, EditCaption, u"修改住户资料"_s, u"edit"_s}, step(&FrmHouseHolder::editOrSave)},
            {{u"删除"_s, u"删除"_s, u"删除住户资料"_s, u"del2"_s},
             menu(u"DEL_PERIOD"_s),
             {{u"DEL_PERIOD"_s, u"删除本期数据"_s, remove(DeleteScope::ShownPeriod)},
              {u"DEL_ALL"_s, u"删除全部数据"_s, remove(DeleteScope::AllPeriods)}}},
            {{u"立户"_s, u"立户"_s, u"立户新的用户"_s, u"insert"_s}, step(&FrmHouseHolder::addOrSaveAndAdd)},
            {{u"注销"_s, u"注销"_s, u"注销用户"_s, u"delrow"_s}, step(&FrmHouseHolder::cancelOrUndo, false)},
            {{u"取消"_s, u"取消"_s, u"取消住户修改"_s, u"undo"_s}, step(&FrmHouseHolder::endEdit)},
            {{u"刷新"_s, u"刷新"_s, u"刷新网格数据"_s, u"Refresh"_s}, step(&FrmHouseHolder::reread)},
            {{u"打印"_s, u"打印"_s, u"打印住户资料"_s, u"printer"_s},
             [](FrmHouseHolder&) {
                 startup::openListPrint(303, u"用户"_s, u"打印"_s);
                 return true;
             }},
            {{u"对账单"_s, u"对账单"_s, u"用户对账单：各期交费与欠费"_s, u"preview"_s},
             step(&FrmHouseHolder::openStatement)},
            {{u"关闭"_s, u"关闭"_s, u"关闭"_s, u"close2"_s}, widgets::closing<FrmHouseHolder>()},
        },
        // The period items ("期间202405") are made from the set's periods.
        {{u"期间"_s, [](FrmHouseHolder& w, const QString& period) { return w.choosePeriod(period.toInt()); }}},
    };
    return table;
}

// Entry point for a tool bar button. The true or false of the button's command decides on the
// refresh, so a command that leaves mode and period alone can return false.
void FrmHouseHolder::toolCommand(const QString& key)
{
    if (commands().runTool(*this, key))
        refreshToolbarAndCaption();
}

// In the browse state the button starts a new householder; while adding it
// saves the one entered and starts the next.
void FrmHouseHolder::addOrSaveAndAdd()
{
    if (mode_ != Adding) {
        beginAdd();
    } else if (saveHouseholder()) {
        // endEdit has to come first: it takes the window out of Adding and reads the list again
        // with the new row, and beginAdd then starts from a blank panel. After a failed save
        // neither runs, so the typed fields stay.
        endEdit();
        beginAdd();
    }
    // beginAdd places no focus itself, so the cursor is put in the number box here.
    if (mode_ == Adding)
        navigator_->GetControlByCode(BoxNumber);
}

// In the browse state the button starts editing; while editing it saves.
void FrmHouseHolder::editOrSave()
{
    if (mode_ != Editing) {
        timer1_.stop();
        beginEdit();
    } else if (saveHouseholder()) {
        // A failed save skips this, so the window stays in Editing with the typed values and the
        // next click tries again.
        endEdit();
    }
}

// Runs a drop-down item by its key. "SORT_NAME", for example, sets orderBy_ and returns true, so
// the query is opened again in the new order; "SEEK_NAME" returns false and nothing is read. The
// following showHouseholder does nothing outside Browse, so it can't overwrite fields being typed.
void FrmHouseHolder::menuCommand(const QString& key)
{
    if (!commands().runItem(*this, key))
        return;
    openHouseholderQuery(shownPeriod_);
    showHouseholder();
}

void FrmHouseHolder::askSeek(const QString& key)
{
    // Ties each search key to its prompt, its note and the column searched. A new search item
    // needs a row here as well as in the command table, because a key not found here ends the loop
    // without asking.
    const widgets::SeekQuestion seeks[] = {
        {u"SEEK_NO", u" 请在下面的输入框中输入用户编号。", u"（注意：用户编号为16位长度的字符）", u"用户编号"},
        {u"SEEK_NAME", u" 请在下面的输入框中输入用户名称。", u"（注意：用户名称不得超过10个汉字）", u"用户名称"},
        {u"SEEK_联系电话", u" 请在下面的输入框中输入用户联系电话。", u"（注意：用户联系电话不得超过20个数字）",
         u"联系电话"},
    };
    for (const auto& s : seeks) {
        if (key != QString::fromUtf16(s.key))
            continue;
        const QString answer =
            widgets::askInListWindow(widgets::questionPrompt(QString::fromUtf16(s.line), QString::fromUtf16(s.note)),
                                     u"查找指定用户基本信息"_s)
                .trimmed();
        // A blank answer, or one of spaces only, ends the search without a message and leaves the
        // current row as it was.
        if (answer.isEmpty())
            return;
        // Only a successful search by number goes on to endEdit, which returns to Browse, shows
        // the row found and focuses the grid. The searches by name and telephone just move the
        // list.
        if (!seekHouseholder(answer, QString::fromUtf16(s.column)))
            ui::msgBox(u"指定的用户不存在。"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
        else if (key == u"SEEK_NO"_s)
            endEdit();
    }
}

void FrmHouseHolder::showFilterPanel()
{
    // Half of the spare room goes to each side: a window 1000 wide and a panel 400 wide put the
    // left edge at 300. It is worked out at each showing, so it follows a resized window.
    filterPanel_->move((width() - filterPanel_->width()) / 2, (height() - filterPanel_->height()) / 2);
    filterPanel_->show();
    filterPanel_->raise();
    filterPanel_->areaList()->setFocus();
}

bool FrmHouseHolder::askNameFilter()
{
    const QString answer = widgets::askInListWindow(
        widgets::questionPrompt(u" 请在下面的输入框中输入用户名称。"_s, u"（注意：可以使用通配符'*','?'）"_s),
        u"指定筛选用户名称"_s);
    const RegisterFilter filter = nameFilter(answer);
    // An answer that yields no condition returns false, so the filter in force stays and the list
    // isn't read again. Showing all householders is the work of the "ALL" item.
    if (filter.where.isEmpty())
        return false;
    // The condition and its wording are replaced together, so that the text kept always describes
    // the name filter just set.
    filterWhere_ = filter.where;
    filterText_ = filter.text;
    return true;
}

// Another period with an edit pending is shown only once the operator lets
// the edit go.
bool FrmHouseHolder::choosePeriod(int chosen)
{
    // The question comes only when both things hold: another period is chosen and an edit is
    // pending. A refusal returns false before shownPeriod_ changes, so menuCommand leaves the list
    // alone. Choosing the period already shown returns true and reads it again.
    if (chosen != shownPeriod_ && mode_ != Browse && !confirmDiscard())
        return false;
    shownPeriod_ = chosen;
    return true;
}

// Besides a value and its column, deleteHouseholder passes "NEXT" or "PREV" with an empty kind to
// step to a neighbouring row. Without an open list the answer is false, as for a value not found.
bool FrmHouseHolder::seekHouseholder(const QString& value, const QString& kind)
{
    return list_ && widgets::seekRecord(*list_, value, kind, {u"用户编号"_s, u"用户名称"_s, u"联系电话"_s});
}

} // namespace wy::householders
