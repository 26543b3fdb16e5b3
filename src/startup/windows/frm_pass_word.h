#pragma once
// The logged-in operator changes his own login password. PassWordPara:
// (1) mode "修改操作员密码" in, "OK" or "CANCEL" out; (2) the heading.
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wy::startup {

class frmPassWord : public ui::DialogBase, public ui::LoadableWindow {
public:
    frmPassWord();

    void load() override;
    QString resultSlot() const override;

    QLabel* labBT() const { return labBT_; }
    QLineEdit* txtField(int index) const { return txtField_[std::size_t(index)]; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void reject() override; // "取消" and Esc

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void confirm();
    // The operator's own login's password, on a server whose operators log in as themselves.
    void confirmOnServer();
    void finishBox(int index);
    void refuse(const QString& stepText, int focusBox);

    QLabel* labBT_ = nullptr;
    std::array<QLineEdit*, 4> txtField_{}; // 1 old, 2 new, 3 confirmation
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

} // namespace wy::startup
