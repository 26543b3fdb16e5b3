#pragma once
// FrmJFMan, the payment list: fee rows of 交费 with their payment state, for
// one period or all, either what is still due plus what was paid in the
// current period ("当期") or every row ("全部"), narrowed by area, building or
// name. In the editing state the operator pays or reopens the current row,
// the selected rows or all listed rows, carries the current period's unpaid
// rows forward and back, and sets the deadline of the unpaid rows (every one of
// the period shown, or the listed ones of all periods); each command is one
// transaction. The caption says which rows are listed, the status line how
// many rows are marked. A mark command is the operator's last word: one given
// while a marking by condition is still being read cancels that marking, and
// a command over the marked rows given meanwhile waits for it (or cancels it)
// in a wait window, so that it acts on the rows the grid shows marked.
// JFManPara (1): "ERROR" when the window cannot start. Right JNGL.
#include "payments/list_scope.h"
#include "payments/list_settlement.h"
#include "payments/payment_marks.h"
#include "platform/db/bookmark_set.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"
#include "widgets/keyed_tool_bar.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;

namespace wy::widgets {
template <class Window>
class CommandTable;
class GridView;
class RecordsetTableModel;
class RowSelection;
} // namespace wy::widgets

namespace wy::payments {

using namespace Qt::StringLiterals;

class FrmJFMan : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    FrmJFMan();
    ~FrmJFMan() override;

    void load() override;
    QString resultSlot() const override;

    // Buttons by key: 缴纳, 选择, 修改, 当期, 全部, 期间, 查找, 排序, 筛选, 刷新, 打印, 关闭.
    QToolButton* toolButton(const QString& key) const { return toolBar_->button(key); }
    widgets::KeyedToolBar* toolBar() const { return toolBar_; }
    QLineEdit* payDateBox() const { return payDate_; }
    widgets::GridView* grid() const { return grid_; }
    db::Recordset& list() { return list_; }
    const ListScope& scope() const { return scope_; }
    QString editState() const { return editState_; }
    const db::BookmarkSet& marks() const;
    long long markedRows() const;
    // The status line's count of the marked rows.
    QLabel* markedCount() const { return markedCount_; }
    QFrame* conditionPanel() const { return picCondition_; }
    QComboBox* areaList() const { return cbo_[0]; }
    QComboBox* buildingList() const { return cbo_[1]; }

    // The tool bar's buttons and menu items with their keys, texts and commands.
    static const widgets::CommandTable<FrmJFMan>& commands();
    void toolCommand(const QString& key);
    void menuCommand(const QString& key);
    bool openList();
    void refreshList();
    void refreshStatus();
    bool seekRecord(const QString& value, const QString& field);
    void confirmCondition();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    // Shows the marks as they are now, and their count; marks or unmarks one row.
    void showMarks();
    void choose(db::Bookmark row, bool marked);
    // Told once a mark by condition has read the list again, or once an
    // inversion waiting for the count has it (inverts).
    void takeMarking(db::Recordset::Reread reread, bool inverts);
    // Inverts the marks over every row, at the fence the list was shown from.
    void invertMarks();
    // Whether the list shows no row, without counting it.
    bool showsNoRow() const;
    enum class Sought { Found, Missing, Stopped };
    Sought seek(const QString& value, const QString& field);
    // The first row whose field holds the value, sought apart from the
    // window (once the keys being read apart are in) in a wait whose 取消
    // stops it; nullopt where the list cannot be read apart.
    std::optional<Sought> seekApart(const QString& value, const QString& field);
    // Waits for the rows read around a row found (RecordsetTableModel::showRowsAroundWhenRead): the
    // row found (an invalid bookmark: none), held by its bookmark, which the count arriving meanwhile
    // leaves its own; nullopt inside where it cannot be placed before the count; none when cancelled.
    std::optional<std::optional<db::Bookmark>> waitForRowAround();
    // Has the screens around the row read ahead apart, the wait quitting
    // once the row is in; false where they are not read so (a file once
    // counted reads them as shown) or the row is held already.
    bool readAroundApart(db::Bookmark row, QEventLoop& wait);
    // A marking by condition still being read is dropped: a later mark
    // command supersedes it, and the status line says it was not finished.
    void cancelMarking();
    // The status line's word once a step is done: 就绪, or what the clerk must know of it.
    void showReady();
    // Waits for the list's reading apart in the wait window; false when the
    // operator cancelled it (cancellable) or it failed.
    bool waitForReread(const QString& text, bool cancellable);
    // Notes what the operator sees of the current row (shown_row.h) as he marks
    // it; rows marked together rest on their stamps alone, which only a change
    // of what the list shows of a row raises.
    QStringList shownFields() const;
    void seeCurrentRow();
    // The list read again after a command, the rows it left marked again.
    // Reads the list again, the rows a command left marked as now seen, the
    // rows it did not reach marked as they were.
    void refreshKeeping(const SettleResult& result);
    SettleResult settleMarkedRows(const SettleRequest& request);
    void buildPanels();
    bool initGridColumns();
    void fillAreas();
    void fillBuildings();
    bool currentRow(BillRow& row) const;
    void settle(ListAction action, bool all);
    void settleCurrent(ListAction action);
    PaymentSettings settingsAsShown() const;
    void setListDeadline();
    void printCurrent(const QString& mode);
    // The commands behind the tool bar and the menus.
    bool settleCurrentWhileEditing();
    bool toggleCurrentMark();
    void showDueOnly(bool due);
    void toggleEditState();
    void askSeek(const QString& key);
    bool askNameFilter();
    void showConditionPanel();
    bool markCurrent(bool marked);
    bool markAll(const QString& key);
    void unmarkAll();
    void choosePageSetup();
    void settleCurrentIf(bool paid);
    bool carryForward(ListAction action);
    bool showPeriod(int period);
    void showProgress(bool shown);
    void layoutWindow();
    void fail(const QString& text);
    // A read of the fee rows that failed, told in the list's own words.
    void tellReadFailure(const db::DbError& error);
    // The tool bar's buttons, a group of commands each (frm_jf_man_commands.cpp).
    struct CommandGroups;

    static const QString Title;     // of the window and of its messages
    static const QString LineBreak; // between a message's own words and the engine's

    QString editState_ = u"浏览"_s;
    ListScope scope_;
    db::Sql order_ = u"用户编号";
    QString sortLabel_ = u"用户编号"_s;
    QString billPrnSetup_;
    session::AisConnHold connection_; // the shared connection, held while the window is open
    bool loading_ = true;
    bool busy_ = false;
    db::Recordset list_;
    widgets::RowSelection* selection_ = nullptr;
    PaymentMarks marks_;    // what the grid's marks show, each row with the fence it was marked at
    bool choosing_ = false; // the window, not the operator, changes the marks
    QString marking_;       // the mark command whose rows are being read, while they are
    QString readyNote_;     // said on the status line in place of 就绪 until the next command

    widgets::KeyedToolBar* toolBar_ = nullptr;
    QLineEdit* payDate_ = nullptr;
    widgets::GridView* grid_ = nullptr;
    widgets::RecordsetTableModel* model_ = nullptr;
    QFrame* picCondition_ = nullptr;
    QComboBox* cbo_[2] = {};
    QFrame* picMsgbox_ = nullptr;
    QLabel* lblMsgbox_[2] = {};
    QProgressBar* progress_ = nullptr;
    QStatusBar* statusLine_ = nullptr;
    QLabel* markedCount_ = nullptr;
    QEventLoop* rereadWait_ = nullptr; // while waitForReread waits
    QTimer timer1_;
};

} // namespace wy::payments
