/*
 * Lets an administrator move the operators of a server set to logins of their own and in the end
 * stop the shared one. load() turns away a set without a server and a person not of kind "A";
 * otherwise refresh() reads the state into logins_ and installed_, fills the grid and sets which
 * buttons can be used. Each command opens the session's connection for its own work and closes it
 * again. Moving and renewing then call refresh(), so the window shows what the server holds.
 */
#include "accountsets/windows/dlg_server_logins.h"

#include "accountsets/own_logins.h"
#include "accountsets/windows/own_logins_asked.h"
#include "platform/ui/dialogs.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

const QString LoginsCaption = u"服务器登录"_s;

void loginsCritical(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, LoginsCaption);
}

} // namespace

dlgServerLogins::dlgServerLogins()
{
    setWindowTitle(LoginsCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(620, 420);
    auto* layout = new QVBoxLayout(this);
    state_ = new QLabel(this);
    state_->setWordWrap(true);
    layout->addWidget(state_);
    grid_ = new QTableWidget(0, 4, this);
    grid_->setHorizontalHeaderLabels({u"操作员号"_s, u"姓名"_s, u"登录"_s, u"状态"_s});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since renewPassword() works on the grid's current row.
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_);
    auto* buttons = new QHBoxLayout;
    move_ = new QPushButton(u"迁移到各自的登录…"_s, this);
    renew_ = new QPushButton(u"重设一次性密码"_s, this);
    retire_ = new QPushButton(u"停用共用登录…"_s, this);
    auto* close = new QPushButton(u"关闭"_s, this);
    for (QPushButton* button : {move_, renew_, retire_, close})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(move_, &QPushButton::clicked, this, [this] { move(); });
    connect(renew_, &QPushButton::clicked, this, [this] { renewPassword(); });
    connect(retire_, &QPushButton::clicked, this, [this] { retireShared(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QString dlgServerLogins::resultSlot() const
{
    return result_;
}

// Sets result_ to "ERROR" for the two refusals. A failed read in refresh() leaves it empty, so the
// window still opens.
void dlgServerLogins::load()
{
    if (session::current().server.isEmpty()) {
        ui::msgBox(u"帐套文件没有服务器登录：能写这个文件的人可以改动其中的任何数据，程序的权限只在程序里有效。"_s,
                   ui::MsgButtons::OK, ui::MsgIcon::Information, LoginsCaption);
        result_ = u"ERROR"_s;
        return;
    }
    if (session::current().op.kind != u"A") {
        loginsCritical(startup::refusalMessage(LoginsCaption));
        result_ = u"ERROR"_s;
        return;
    }
    refresh();
}

void dlgServerLogins::refresh()
{
    // Emptied before the connection is tried. If opening fails, the grid keeps its old rows, but
    // renewPassword() finds no entry behind them and turns the choice down.
    logins_.clear();
    installed_ = false;
    if (const QString failure = session::OpenAisConn(); !failure.isEmpty()) {
        loginsCritical(failure);
        return;
    }
    // The list is read just when the set holds such logins; otherwise logins_ stays empty and the
    // grid gets no rows.
    db::DbError error = db::readHoldsSetLogins(session::AisConn(), installed_);
    if (!error.isError() && installed_)
        error = db::readSetLogins(session::AisConn(), logins_);
    // Closed before a message appears, so the connection is not held while the box waits for an
    // answer.
    session::closeAisConnShowing();
    if (error.isError())
        loginsCritical(u"读取服务器登录失败！"_s + u"\r\n"_s + error.description);
    grid_->setRowCount(int(logins_.size()));
    for (int r = 0; r < int(logins_.size()); ++r) {
        // Grid row r shows logins_[r]. renewPassword() uses the row number as the index, so
        // sorting the grid alone would pick the wrong operator.
        const db::SetLogin& login = logins_[std::size_t(r)];
        const QString cells[] = {login.number, login.name, login.login, login.state};
        for (int c = 0; c < 4; ++c)
            grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // With two operators waiting, the text names 2 and the shared login cannot be stopped yet, as
    // they may still depend on it. At zero the retire button opens up.
    const std::vector<db::SetLogin> waiting = notMovedYet(logins_);
    if (!installed_)
        state_->setText(u"这个帐套的操作员还共用一个服务器登录。“迁移到各自的登录”由帐套数据库的所有者"
                        "（须有 CREATEROLE）执行：为每个操作员建立自己的登录，发给一次性密码。"_s);
    else if (!waiting.empty())
        state_->setText(u"还有 %1 个操作员没有迁移：没有登录，或还没有修改一次性密码。"_s.arg(waiting.size()));
    else
        state_->setText(u"每个操作员都已用自己的登录。可以停用各工作站原来共用的登录。"_s);
    renew_->setEnabled(installed_);
    retire_->setEnabled(installed_ && waiting.empty());
}

// Hides QWidget::move inside this class, so placing the window from here needs the qualified name.
void dlgServerLogins::move()
{
    // Both passwords are asked before connecting; an empty answer to either ends the command with
    // the server untouched.
    const QString lobby = askLobbyPassword(LoginsCaption);
    if (lobby.isEmpty())
        return;
    const QString administrator = askAdministratorPassword(LoginsCaption);
    if (administrator.isEmpty())
        return;
    if (const QString failure = session::OpenAisConn(); !failure.isEmpty()) {
        loginsCritical(failure);
        return;
    }
    const OwnLoginsMove moved = moveToOwnLogins(session::AisConn(), lobby, administrator);
    session::closeAisConnShowing();
    if (moved.error.isError()) {
        loginsCritical(u"建立服务器登录失败！"_s + u"\r\n"_s + moved.error.description);
        // Read again after a failure too, so the grid shows the state the server is in now.
        refresh();
        return;
    }
    // Shown before refresh(), which may raise an error box of its own: these passwords appear this
    // once.
    showGiven(moved.given, LoginsCaption);
    refresh();
    ui::msgBox(u"请在各工作站的［连接数据库设置］中把用户改为“%1”，密码为刚才设置的名单登录密码；"
               "操作员登录时用自己的操作员号和密码。"_s.arg(moved.lobbyLogin),
               ui::MsgButtons::OK, ui::MsgIcon::Information, LoginsCaption);
}

void dlgServerLogins::renewPassword()
{
    const int row = grid_->currentRow();
    // currentRow() is -1 when no cell is current. ADMIN is turned down here as well; that password
    // is typed by the person in move().
    if (row < 0 || row >= int(logins_.size()) || logins_[std::size_t(row)].number == u"ADMIN") {
        loginsCritical(u"请先选择一个操作员。"_s);
        return;
    }
    const db::SetLogin login = logins_[std::size_t(row)];
    // Kept in this local variable and shown after the server has accepted it, so a failed change
    // hands out no password that would not work.
    const QString password = oneTimePassword();
    if (const QString failure = session::OpenAisConn(); !failure.isEmpty()) {
        loginsCritical(failure);
        return;
    }
    const db::DbError error = db::setOperatorPassword(session::AisConn(), login.number, password, true);
    session::closeAisConnShowing();
    if (error.isError()) {
        loginsCritical(u"设置操作员的服务器登录密码失败！"_s + u"\r\n"_s + error.description);
        return;
    }
    showGiven({{login.number, login.name, password}}, LoginsCaption);
    refresh();
}

void dlgServerLogins::retireShared()
{
    // The name is typed by hand. Blanks alone are trimmed to nothing and count as a cancel.
    const QString shared = ui::inputBox(u"各工作站原来共用的服务器登录名："_s, LoginsCaption).trimmed();
    if (shared.isEmpty())
        return;
    if (const QString failure = session::OpenAisConn(); !failure.isEmpty()) {
        loginsCritical(failure);
        return;
    }
    const db::DbError error = db::retireSharedLogin(session::AisConn(), shared);
    session::closeAisConnShowing();
    if (error.isError()) {
        loginsCritical(u"停用共用登录失败！"_s + u"\r\n"_s + error.description);
        return;
    }
    ui::msgBox(u"登录“%1”已不能再登录服务器。"_s.arg(shared), ui::MsgButtons::OK, ui::MsgIcon::Information,
               LoginsCaption);
}

} // namespace wy::accountsets
