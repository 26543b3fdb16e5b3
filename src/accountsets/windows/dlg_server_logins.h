#pragma once
// "服务器登录": on a set on a server, ADMIN moves its operators to logins of
// their own (accountsets/own_logins.h): one-time passwords shown once to hand
// over, who has not moved over yet, a new one-time password for an operator,
// and at the end the login the workstations shared stopped. The set's owner
// does the move, on the connection the program opened the set with. A set in
// a file has no logins, which the window says instead of opening.
#include "platform/db/set_logins.h"
#include "platform/ui/dialog_base.h"
#include "platform/ui/window_opener.h"

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace wy::accountsets {

class dlgServerLogins : public ui::DialogBase, public ui::LoadableWindow {
public:
    dlgServerLogins();

    void load() override;
    QString resultSlot() const override;

    QTableWidget* grid() const { return grid_; }

private:
    void refresh();
    void move();
    void renewPassword();
    void retireShared();

    QTableWidget* grid_ = nullptr;
    QLabel* state_ = nullptr;
    QPushButton* move_ = nullptr;
    QPushButton* renew_ = nullptr;
    QPushButton* retire_ = nullptr;
    std::vector<db::SetLogin> logins_;
    bool installed_ = false;
    QString result_;
};

} // namespace wy::accountsets
