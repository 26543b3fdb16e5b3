#pragma once
// The statement window (对账单): one householder's every period and what he
// owes on a date the clerk gives (today at first), printed through the print
// platform (preview, a printer, a PDF file) or exported to a workbook. Opened
// by name with StatementPara(1) = 用户编号, from the cashier and the
// householders' register.
#include "payments/account_statement.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace wy::payments {

class FrmStatement : public ui::DialogBase, public ui::LoadableWindow {
public:
    FrmStatement();

    // Reads StatementPara(1) and the account on today's date.
    void load() override;
    QString resultSlot() const override { return {}; }

    QLineEdit* dateBox() const { return date_; }
    QComboBox* printerBox() const { return printer_; }
    QTableWidget* periodsGrid() const { return periods_; }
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
    QString code_;
    QString moneyFormat_;
    StatementContent content_;
    QLineEdit* date_ = nullptr;
    QComboBox* printer_ = nullptr;
    QTableWidget* periods_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* total_ = nullptr;
};

} // namespace wy::payments
