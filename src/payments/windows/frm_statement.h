#pragma once
// The statement window (对账单): one householder's every period and what he
// owes on a date the clerk gives (today at first), in two read-only grids
// (the periods, then the arrears), printed through the print platform
// (preview, a printer, a PDF file) or exported to a workbook. Opened by name
// with StatementPara(1) = 用户编号, from the cashier and the householders'
// register.
#include "payments/account_statement.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "session/windows/ais_conn_hold.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace wy::widgets {
class FlexGridModel;
class GridView;
} // namespace wy::widgets

namespace wy::payments {

class FrmStatement : public ui::DialogBase, public ui::LoadableWindow {
public:
    FrmStatement();

    // Reads StatementPara(1) and the account on today's date.
    void load() override;
    QString resultSlot() const override { return {}; }

    QLineEdit* dateBox() const { return date_; }
    QComboBox* printerBox() const { return printer_; }
    // Each grid's row 0 holds the headings; the rows follow it.
    widgets::GridView* periodsGrid() const { return periods_; }
    widgets::FlexGridModel* periodsModel() const { return periodsModel_; }
    widgets::GridView* arrearsGrid() const { return arrears_; }
    widgets::FlexGridModel* arrearsModel() const { return arrearsModel_; }
    QLabel* totalLabel() const { return total_; }
    const StatementContent& content() const { return content_; }

    // Reads the account again for the date in the box; false, told, when the
    // date is no date or the read fails.
    bool refresh();
    void preview();
    // Prints on the printer chosen; a PDF asks for its file.
    void printOut();
    // Asks for the workbook's file and writes it.
    void exportWorkbook();

private:
    session::AisConnHold connection_; // the shared connection, held while the window is open
    QString code_;
    QString moneyFormat_;
    StatementContent content_;
    QLineEdit* date_ = nullptr;
    QComboBox* printer_ = nullptr;
    QLabel* heading_ = nullptr;
    widgets::FlexGridModel* periodsModel_ = nullptr;
    widgets::GridView* periods_ = nullptr;
    QLabel* arrearsHeading_ = nullptr;
    widgets::FlexGridModel* arrearsModel_ = nullptr;
    widgets::GridView* arrears_ = nullptr;
    QLabel* total_ = nullptr;
};

} // namespace wy::payments
