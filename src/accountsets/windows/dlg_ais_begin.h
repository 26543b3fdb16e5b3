#pragma once
// The enabling wizard "启用帐务": the period scheme, the first period and the
// start date of an initialised account set, then the enabling itself.
// AisBeginPara: (1) "OK", "CANCEL" or "ERROR" out; the close box leaves it.
// On a server whose operators log in as themselves the set's owner enables it
// for the operator (account_set_enabling.h), its password asked as for the
// owner's other tasks.
#include "accountsets/account_set_enabling.h"
#include "accountsets/windows/wizard_dialog.h"
#include "platform/ui/window_opener.h"

#include <optional>

class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace wy::accountsets {

class dlgAisBegin : public WizardDialog, public ui::LoadableWindow {
public:
    dlgAisBegin();

    void load() override;
    QString resultSlot() const override;

    QRadioButton* opt2(int index) const { return opt2_[std::size_t(index)]; }
    QLineEdit* txtCnt(int index) const { return txtCnt_[std::size_t(index)]; }
    QScrollBar* vScroll1(int index) const { return vScroll1_[std::size_t(index)]; }

protected:
    bool leavePage(int page) override;
    void finish() override;
    void cancel() override;
    void pageShown(int page) override;

private:
    // Empty on success, else what to tell; none when the person cancelled.
    std::optional<QString> enableOnSetConnection(const EnablingRequest& request);
    std::optional<QString> enableAsOwner(const EnablingRequest& request, const QString& login);

    void chooseScheme();
    void scrolled(int index);
    void setNumber(int index, int number);
    int number(int index) const;
    int periodsPerYear() const;
    void followPeriod();

    QRadioButton* opt2_[3] = {};
    QLineEdit* txtCnt_[5] = {};    // 0 periods a year, 1 period, 2 year, 4 start date; 3 unused
    QScrollBar* vScroll1_[3] = {}; // beside txtCnt 0, 1 and 2
};

} // namespace wy::accountsets
