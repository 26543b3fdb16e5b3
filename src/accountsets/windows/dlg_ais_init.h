#pragma once
// The data initialisation wizard "帐务数据初始化 - 导向": takes a started account
// set back to not started, deleting its fee rows and the base data the
// operator does not keep. AisInitPara: (1) "增加" in, "OK", "CANCEL" or
// "ERROR" out; (2) "TRUE": reopen the account set after the clearing.
#include "accountsets/windows/wizard_dialog.h"
#include "platform/ui/window_opener.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace wy::accountsets {

class dlgAisInit : public WizardDialog, public ui::LoadableWindow {
public:
    dlgAisInit();

    void load() override;
    QString resultSlot() const override;

    QLabel* introduction() const { return introduction_; }
    QRadioButton* clearOption() const { return clearOption_; }
    QLabel* description() const { return description_; }
    QCheckBox* keep(int index) const { return keep_[std::size_t(index)]; } // areas, buildings, householders

protected:
    bool leavePage(int page) override;
    void finish() override;
    void cancel() override;

private:
    void chooseOperation();
    QString clear();

    QLabel* introduction_ = nullptr;
    QRadioButton* clearOption_ = nullptr;
    QLabel* description_ = nullptr;
    QCheckBox* keep_[3] = {};
    QString operation_; // the chosen option's caption; empty for none
};

} // namespace wy::accountsets
