#pragma once
// The login dialog: an operator number (or ADMIN) and a password, checked on
// a private connection to the account set. LoginPara: (1) mode "后台登录" in,
// "OK", "CANCEL" or "ERROR" out; (2) name, (3) rights, (4) number, (5) the
// operator kind, "A" only when the administrator's own row let him in, (8)
// the stored password.
#include "platform/db/connection.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"
#include "startup/operator_login.h"
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wy::widgets {
class FieldNavigator;
} // namespace wy::widgets

namespace wy::startup {

class frmLogin : public ui::DialogBase, public ui::LoadableWindow {
public:
    static constexpr int NumberLimit = 10; // GBK bytes

    frmLogin();
    ~frmLogin() override;

    void load() override;
    QString resultSlot() const override;

    QLineEdit* txtField(int index) const { return txtField_[std::size_t(index)]; }
    QLabel* lab(int index) const { return lab_[std::size_t(index)]; }
    QPushButton* cmd(int index) const { return cmd_[std::size_t(index)]; }
    // "【Admin】为系统管理员，初始密码为 空", shown only while ADMIN's password is empty.
    QLabel* labHelp() const { return labHelp_; }

    void reject() override; // "取消", Esc and every other way of closing but "确定"

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool checkField(QWidget* control);
    void confirm();
    // A one-time password ADMIN gave is replaced before the operator works;
    // false when the operator gave none or it failed (said why).
    bool replaceOneTimePassword(const QString& serverLogin);
    void fail(const QString& text);
    void release();

    std::array<QLabel*, 3> lab_{};
    std::array<QLineEdit*, 3> txtField_{};
    std::array<QPushButton*, 2> cmd_{};
    QLabel* labHelp_ = nullptr;
    std::unique_ptr<widgets::FieldNavigator> navigator_;
    db::Connection connection_;
    OperatorLogin login_{connection_};
    bool activated_ = false;
};

} // namespace wy::startup
