#pragma once
// The period-end closing dialog "本期结帐": names the next period, at year end
// announces the copy of the set, and on "继续 >" closes the current period.
// EndPeriodPara: (1) emptied by the opener; "OK" after a closing, "ERROR"
// when the dialog cannot start or the closing failed.
#include "accountsets/period_calendar.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wy::accountsets {

class dlgEndPeriod : public ui::DialogBase, public ui::LoadableWindow {
public:
    dlgEndPeriod();

    void load() override;
    QString resultSlot() const override;

    QWidget* frame1(int index) const { return frame1_[std::size_t(index)]; } // 0 period end, 1 year end
    QLabel* yearEndCopyPlace() const { return yearEndCopyPlace_; }
    QLineEdit* txtCnt(int index) const { return txtCnt_[std::size_t(index)]; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    QString refusal() const;
    void closePeriod();

    QWidget* frame1_[2] = {};
    QLabel* yearEndCopyPlace_ = nullptr; // where the set's store makes the year-end copy
    QLineEdit* txtCnt_[5] = {};          // 1 period number, 2 year, 3 first date, 4 last date; 0 unused
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    PeriodCode current_;
    int periodsPerYear_ = 0;
};

} // namespace wy::accountsets
