#pragma once
// dlgPrnSetup, "打印参数设置": the modal dialog in which an operator edits one
// print settings block (printer, page range, paper, orientation, margins,
// print style, report extras, fonts). It reads and answers through
// PrnSetupArgs: (1) caller mode, (2) result "OK", "CANCEL" or "ERROR",
// (3) first page to show, (4) the block, (5) the store key (a report's base
// ID for report mode, a bill type for bill mode). "保存" stores the block
// with its report or bill type.
#include "billprint/paper_table.h"
#include "billprint/prn_setup_fields.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace wy::billprint {

class dlgPrnSetup : public ui::DialogBase, public ui::LoadableWindow {
    Q_OBJECT
public:
    dlgPrnSetup();

    void load() override;
    QString resultSlot() const override;

    QLineEdit* txtField(int i) const { return txtField_[i]; }
    QComboBox* cboField(int i) const { return cboField_[i]; }
    QCheckBox* chkField(int i) const { return chkField_[i]; }
    QRadioButton* opt(int i) const { return opt_[i]; }
    QRadioButton* optOri(int i) const { return optOri_[i]; }
    QPushButton* cmd(int i) const { return cmd_[i]; }
    QTabBar* tbsOptions() const { return tbsOptions_; }
    QWidget* picOptions(int i) const { return picOptions_[i]; }
    QGroupBox* frameBill() const { return frameBill_; }
    QGroupBox* frameReportExtras() const { return frameExtras_; }
    QLabel* fontRowLabel(int row) const { return fontRowLabels_[row]; }

    void SetFieldsLocked(bool lock);
    void ClearDataChanged();
    bool ValidateField(QWidget* control);
    void ShowBillStyleOptions();
    void showPage(int index); // from 0
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void buildFields();
    QComboBox* addList(int index, int field, QWidget* parent);
    void buildPrinterPage();
    void buildPaperPage();
    void buildLayoutPage();
    void buildFontPage();
    void buildButtons();
    void showChosenPrinterGone(const QString& printer);
    void loadFields();
    void selectListText(int list);
    void selectPaperRow(int row);
    void writeFields();
    void save();
    void chooseFont(int row);
    void setPageMode(bool pagePrinting);
    void chooseScope(int option);       // 全部, 页数, 从当前行开始
    void chooseOrientation(int option); // 纵向, 横向
    bool locked() const;

    std::array<QLineEdit*, PrnSetupFieldCount> txtField_{};
    std::array<bool, PrnSetupFieldCount> fieldChanged_{};
    std::array<QComboBox*, 9> cboField_{};
    std::array<bool, 9> listChanged_{};
    std::array<QCheckBox*, 3> chkField_{};
    std::array<QRadioButton*, 3> opt_{};
    std::array<QRadioButton*, 2> optOri_{};
    std::array<QPushButton*, 3> cmd_{};
    std::array<QPushButton*, 3> cmdFont_{};
    std::array<QLabel*, 3> fontRowLabels_{};
    std::array<QWidget*, 4> picOptions_{};
    QTabBar* tbsOptions_ = nullptr;
    QGroupBox* frameBill_ = nullptr;
    QGroupBox* frameExtras_ = nullptr;
    QGroupBox* frameRange_ = nullptr;
    QGroupBox* frameCopies_ = nullptr;
    std::vector<QWidget*> pageModeControls_;
    std::vector<QWidget*> lineModeControls_;
    std::vector<QWidget*> rangeControls_;
    PaperTable papers_;
    bool reportMode_ = false;
    bool fieldsLocked_ = false;
    bool loading_ = false;
};

// The openers' protocol: fills PrnSetupArgs, loads the dialog, shows it only
// when the load succeeded, and gives back the result and the block (which
// "保存" may have changed even when the operator then cancels).
struct PrnSetupOutcome {
    QString result; // "OK", "CANCEL", "ERROR", or empty after the close box
    QString block;
};
PrnSetupOutcome openPrnSetup(const QString& firstPage, const QString& block, const QString& storeKey);

} // namespace wy::billprint
