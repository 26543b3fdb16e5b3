#pragma once
// The period dialog: the period a report runs for and how the report
// compares its period column with it. Arguments and result in PeriodPara:
// (1) result, (2) period code, (3) comparison word.
#include "mainwindow/period_selection.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace wy::mainwindow {

class dlgPeriodSelect : public wy::ui::DialogBase, public wy::ui::LoadableWindow {
    Q_OBJECT
public:
    dlgPeriodSelect();

    void load() override;
    QString resultSlot() const override;

    QComboBox* comparison() const { return cbo1_; }
    QLineEdit* yearBox() const { return txtYear_; }
    QLineEdit* periodBox() const { return txtPeriod_; }
    QScrollBar* yearSpin() const { return vScroll2_; }
    QScrollBar* periodSpin() const { return vScroll1_; }
    QPushButton* okButton() const { return cmdOK_; }
    QPushButton* cancelButton() const { return cmdCancel_; }

private:
    void showSelection();
    void yearChanged(int value);
    void periodChanged(int value);
    void confirm();

    QComboBox* cbo1_;
    QLineEdit* txtYear_;
    QLineEdit* txtPeriod_;
    QScrollBar* vScroll2_;
    QScrollBar* vScroll1_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    std::optional<PeriodSelection> selection_;
};

} // namespace wy::mainwindow
