#pragma once
// FrmJF, the cashier's window: one householder's open bill in the upper grid
// (unpaid rows of any period and rows paid in the current period), past
// payments in the lower grid on request, the householder's particulars and
// the bill's totals on the left. The cashier marks periods paid or unpaid,
// saves them with bill numbers and prints the bill. JFPara (1): "ERROR" when
// the window cannot start. JFD-SET takes payments; JFD-SEE only looks.
#include "payments/cashier_bill.h"
#include "payments/payment_settings.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/ais_connection.h"
#include "session/windows/ais_conn_hold.h"
#include "widgets/keyed_tool_bar.h"

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace wy::widgets {
template <class Window>
class CommandTable;
class FieldNavigator;
class FlexGridModel;
class GridView;
} // namespace wy::widgets

namespace wy::payments {

struct BillColumn;

class FrmJF : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    FrmJF();
    ~FrmJF() override;

    void load() override;
    QString resultSlot() const override;

    // The panel's boxes.
    enum Box {
        Code = 0,
        Name = 1,
        Address = 2,
        Due = 3,
        Received = 4,
        Type = 5,
        Overview = 6,
        Phone = 7,
        PayDate = 8,
        LateFee = 9
    };

    QString accessMode() const { return accessMode_; }
    // The boxes by index. The address and phone boxes (2 and 7) wrap their text: they are no QLineEdit,
    // txtField gives nullptr for them.
    QWidget* fieldBox(int i) const { return txtField_[size_t(i)]; }
    QLineEdit* txtField(int i) const;
    QCheckBox* chkZNJ() const { return chkZNJ_; }
    QPushButton* cmd(int i) const { return cmd_[size_t(i)]; }
    // The panel's note: what the cashier's last save or lookup came to.
    QLabel* note() const { return note_; }
    QPushButton* lateDateButton() const { return cmdLateJFDate_; }
    // The tool buttons by key: 缴纳, 保存, 打印, 查找, 往期, 修改, 关闭.
    QToolButton* toolButton(const QString& key) const { return toolBar_->button(key); }
    widgets::KeyedToolBar* toolBar() const { return toolBar_; }
    widgets::GridView* grid(int i) const { return hfg_[size_t(i)]; }
    widgets::FlexGridModel* gridModel(int i) const { return model_[size_t(i)]; }
    const CashierBill& bill() const { return bill_; }
    QString billPrnSetup() const { return billPrnSetup_; }

    // The tool bar's buttons and the print menu's items with their keys, texts and commands.
    static const widgets::CommandTable<FrmJF>& commands();
    void toolCommand(const QString& key);
    void menuCommand(const QString& key);
    // Validates a changed box: the code loads the householder, the name picks
    // one, the payment date is checked; false keeps the focus in the box.
    bool validateField(QWidget* control);
    // Saves the marked rows, printing the paid ones when asked; true when committed.
    bool saveJF(bool print);
    void resetBill();
    // Shows the totals of the rows being paid at the date in the box.
    void calcTotals();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildToolBar();
    void buildPanel();
    bool initGrids();
    // typedIn: a box the cashier is typing in, left as it is.
    bool loadRows(int grid, const QString& code, QWidget* typedIn = nullptr);
    void showUserInfo(const QWidget* typedIn);
    void emptyBill(QWidget* typedIn);
    void dropBillNamedOtherwise(int box);
    void showNote(const QString& note);
    void setPayButton();
    void showGridRows(int grid, db::Recordset& rows);
    void showRowMarks(int row);
    void loadHouseholder(const QString& code);
    QString pickUserByName(const QString& pattern);
    void setDeadline();
    void showDeadlineCaption();
    void printBill(const QString& mode, const db::SqlFragment& condition);
    bool toggleCurrentRow();
    void pickHouseholder();
    void editFees();
    void openStatement();
    void showPastRows(bool shown);
    void layoutWindow();
    void showHelp();
    int currentBillRow() const; // the bill row of the upper grid's current row, -1 when none
    void fail(const QString& text);

    static inline const QString CashierTitle = QStringLiteral("缴费单开单");

    QString accessMode_;
    QString billPrnSetup_;
    QString householderCode_;
    QString rowPeriod_;
    PaymentSettings settings_;
    session::AisConnHold connection_; // the shared connection, held while the window is open
    bool loading_ = true;
    QSize minimumSize_;
    CashierBill bill_;
    db::Recordset pastRows_;
    std::vector<BillColumn> columns_;

    widgets::KeyedToolBar* toolBar_ = nullptr;
    QPushButton* cmdLateJFDate_ = nullptr;
    QFrame* pic1_ = nullptr;
    // The boxes by index; every one but the address and the phone is a QLineEdit (txtField).
    std::array<QWidget*, 10> txtField_{};
    std::array<QLineEdit*, 10> lineBoxes_{}; // the one-line boxes among them, null for the others
    QCheckBox* chkZNJ_ = nullptr;
    std::array<QPushButton*, 2> cmd_{};
    QLabel* note_ = nullptr; // where the cashier sees it: the window covers the main window's status bar
    std::array<widgets::GridView*, 2> hfg_{};
    std::array<widgets::FlexGridModel*, 2> model_{};
    widgets::FieldNavigator* navigator_ = nullptr;
};

} // namespace wy::payments
