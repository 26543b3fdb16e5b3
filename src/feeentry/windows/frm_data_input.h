#pragma once
// FrmDataInput, fee data entry and audit: the fee rows of one period in a
// list, the current row below it (header boxes, the input items with their
// value editor, the calculated items, the yes/no items as check boxes, the
// remark and the auxiliary charge), and the tool bar and keys that edit,
// save, audit, find, sort, filter and print. FrmDataInputFT is the same
// window over the per-building rows; a FeeEntryVariant tells them apart.
// FormArgs: (1) "审核" for audit mode in, "ERROR" out when the window cannot
// start; (2) a period code; (3) a condition on the view ("用户编号='0101'").
#include "feeentry/fee_edit_state.h"
#include "feeentry/fee_entry_variant.h"
#include "feeentry/fee_items.h"
#include "feeentry/fee_list.h"
#include "feeentry/fee_row_writer.h"
#include "feeentry/item_moves.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"
#include "widgets/keyed_tool_bar.h"
#include "widgets/record_seek.h"

#include <QMap>
#include <QTimer>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace wy::widgets {
template <class Window>
class CommandTable;
template <class Window>
struct ToolCommand;
class FlexGridModel;
class GridView;
class OverlayEditorHost;
class RecordsetTableModel;
} // namespace wy::widgets
namespace wy::widgets {
class AreaBuildingFilter;
} // namespace wy::widgets

namespace wy::feeentry {

class FrmDataInput : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    explicit FrmDataInput(const FeeEntryVariant& variant = householderVariant());
    ~FrmDataInput() override;

    void load() override;
    QString resultSlot() const override;

    const FeeEntryVariant& variant() const { return variant_; }
    bool auditMode() const { return auditMode_; }
    EditState editState() const { return editState_; }
    int shownPeriod() const { return list_.shownPeriod; }
    const FeeFilter& filter() const { return list_.filter; }
    QString order() const { return list_.order.text(); }
    db::Recordset* list() const { return list_.rows(); }
    bool hasCurrentRow() const { return list_.hasRow(); }
    QString currentValue(const QString& column) const { return list_.value(column); }
    // The list's caption: the current row's key columns ("01-0102"), for the per-building window.
    QString listCaption() const;

    QToolButton* toolButton(const QString& key) const { return toolBar_->button(key); }
    widgets::KeyedToolBar* toolBar() const { return toolBar_; }
    widgets::GridView* grid() const { return grid_; }
    widgets::FlexGridModel* inputItems() const { return inputModel_; }
    widgets::GridView* inputGrid() const { return inputGrid_; }
    widgets::FlexGridModel* calculatedItems() const { return calcModel_; }
    QLineEdit* valueEditor() const { return valueEditor_; }
    QLineEdit* headerBox(int index) const { return boxes_.value(index); }
    QPlainTextEdit* remarkBox() const { return remark_; }
    const std::vector<QCheckBox*>& checkBoxes() const { return checks_; }
    QComboBox* chargeList() const { return chargeList_; }
    QLineEdit* chargeAmount() const { return chargeAmount_; }
    QPushButton* updateButton() const { return cmdUpdate_; }
    widgets::AreaBuildingFilter* conditionPanel() const { return conditionPanel_; }
    QTimer& refreshTimer() { return timer1_; }

    // The tool bar's buttons and menu items with their keys, texts and commands:
    // those the variant shows, its sorts among them.
    const widgets::CommandTable<FrmDataInput>& commands() const { return *commands_; }
    // The tool bar's buttons and menu items by key ("修改", "√全部记录", "SORT_NAME" …).
    void toolCommand(const QString& key);
    void menuCommand(const QString& key);
    // Save and next: saves an editable row of the edit state, then goes to the next row.
    void saveAndNext();
    // Saves the current row's values and works its amounts out again; true after a commit.
    bool saveRow();
    // Sets or clears the current row's audit mark; true after a commit. A paid row keeps its
    // mark, and the status line says why.
    bool auditRow(AuditAction action);
    bool seekRecord(const QString& value, const QString& column)
    {
        return widgets::toldSeek(list_.seek(value, column));
    }
    void refreshFeeList();
    void openFeeQuery();
    void showCurrentRecord();
    void refreshEditState();
    // The value editor on an input item (index among the items), and its moves.
    void openEditor(int item);
    void closeEditor();
    void moveEditor(MoveKey key);
    // The current value cell, its editor closed (a row shown anew, the grid
    // scrolled), opened again; false when the current cell is no value.
    bool reopenEditor();
    void confirmCharge();
    void lookUpCharge();
    // A window-level key, as the keyboard sends it before the focused control.
    bool hotKey(int key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The steps of load(); false when the window cannot start (FormArgs(1) then reads "ERROR").
    bool takeAccess();
    bool readSettings();
    void layOutAuditMode();
    bool fillLists();
    bool openFirstList();
    void buildToolBar();
    void buildLowerPanel();
    void buildInputGrid();
    void buildHeaderPanel();
    void buildMessagePanel();
    bool buildItemGrids();
    void addCheckBox(const FeeItem& item);
    void scrollCheckBoxes(int top);
    bool buildGridColumns();
    EditInputs editInputs() const;
    // Why the open value (or, with no item open, the row) takes no typing; empty when it takes it.
    QString editorLockText() const;
    // The value editor and the remark box locked or not, and looking it.
    void applyLocks();
    // Typing into a locked box: the window's status line says why and what unlocks it.
    bool saysWhyLocked(QObject* watched, const QKeyEvent& key);
    bool confirmDiscardEdit();
    static widgets::CommandTable<FrmDataInput> commandsOf(const FeeEntryVariant& variant);
    // The 审核 button with its items for the current row and for every row.
    static widgets::ToolCommand<FrmDataInput> auditTool();
    // The 打印 button with its items: print, preview and the bill's page setup.
    static widgets::ToolCommand<FrmDataInput> printTool();
    // The tool bar's buttons; false where the button leaves the edit state's refresh out.
    bool toggleAudit();
    bool choosePeriod();
    bool toggleUnpaid();
    bool editOrSave();
    bool cancelEdit();
    // The menus' items.
    void auditAll(AuditAction action);
    bool auditCurrent(AuditAction action);
    void clearFilter();
    void chooseOrder(const db::Sql& order);
    bool showConditionPanel();
    // A row write may go on: a current row of the current period.
    bool rowWritable() const;
    // After a row's write: its failure shown, or the list read again; true when committed.
    bool afterRowWrite(const QString& failure);
    void stepOn();
    void focusFirstItem();
    void applyCondition();
    void askName();
    void askSeek(const QString& key);
    void printBill(const QString& mode);
    void showHelp();
    void headerEnter(int index);
    void layOut();
    static void keepBehindUnlessFocused(QPushButton* button);
    // Says why the window cannot start and marks FormArgs(1) "ERROR"; false.
    bool fail(const QString& text);
    RowEdits rowEdits() const;
    QString remarkText() const;
    int itemRowOf(int item) const { return item + 1; }

    const FeeEntryVariant& variant_;
    std::unique_ptr<const widgets::CommandTable<FrmDataInput>> commands_;
    bool updateRight_ = false; // the variant's set right; else only its see right
    bool auditMode_ = false;
    EditState editState_ = EditState::Browsing;
    int currPeriod_ = 0;
    FeeList list_;
    bool periodReadOnly_ = false;
    bool busy_ = false;
    session::AisConnHold connection_; // the shared connection, held while the window is open
    bool editable_ = false;
    bool lockSaid_ = false; // the status bar says why a box is locked
    int refreshInterval_ = 0;
    QString currencyFormat_;
    QString billPrnSetup_;
    FeeEntrySettings settings_;
    FeeItemLists items_;
    std::vector<AuxCharge> charges_;
    int otherHJItem_ = -1;
    int editorItem_ = -1;
    int cnrRows_ = 8;
    int chkHeight_ = 250;
    int chkGap_ = 0;

    QTimer timer1_;
    widgets::KeyedToolBar* toolBar_ = nullptr;
    std::unique_ptr<QMenu> periodMenu_;
    widgets::GridView* grid_ = nullptr;
    widgets::RecordsetTableModel* model_ = nullptr;
    QFrame* pic2_ = nullptr;
    QFrame* pic1_ = nullptr;
    QFrame* cnr_ = nullptr;
    QFrame* pic3_ = nullptr;
    QScrollBar* cnrScroll_ = nullptr;
    QMap<int, QLineEdit*> boxes_;
    QPlainTextEdit* remark_ = nullptr;
    widgets::FlexGridModel* inputModel_ = nullptr;
    widgets::GridView* inputGrid_ = nullptr;
    widgets::FlexGridModel* calcModel_ = nullptr;
    widgets::GridView* calcGrid_ = nullptr;
    QLineEdit* valueEditor_ = nullptr;
    widgets::OverlayEditorHost* editorHost_ = nullptr;
    std::vector<QCheckBox*> checks_;
    std::vector<bool> checkChanged_;
    QComboBox* chargeList_ = nullptr;
    QLineEdit* chargeAmount_ = nullptr;
    QPushButton* cmdUpdate_ = nullptr;
    QPushButton* cmdEsc_ = nullptr;
    widgets::AreaBuildingFilter* conditionPanel_ = nullptr;
    QWidget* statusLine_ = nullptr; // ShowStatus writes here too
    QFrame* msgPanel_ = nullptr;
    QLabel* msgTitle_ = nullptr;
    QLabel* msgText_ = nullptr;
};

// The per-building twin: the same window over 分摊费用, whose own rows are
// never saved one by one.
class FrmDataInputFT : public FrmDataInput {
    Q_OBJECT
public:
    FrmDataInputFT();
};

} // namespace wy::feeentry
