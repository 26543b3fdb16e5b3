/*
 * Asks for an operator number and password and hands the result to the caller through LoginPara.
 * Slot 1 carries OK, CANCEL or ERROR; on OK, slots 2 to 6 and 8 describe the operator. The
 * constructor builds the fields and their key navigation, then load opens the account set and
 * reads the operators, and confirm judges each attempt through login_. A refused attempt leaves
 * the window open for another try. The connection stays open until release, which runs after a
 * failed load and on destruction.
 */
#include "startup/windows/frm_login.h"
#include "services/text_helpers.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"
#include "services/program_info.h"
#include "session/database_connections.h"
#include "session/server_location.h"
#include "session/session.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"
#include "startup/own_server_password.h"
#include "startup/windows/password_box.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/field_navigation.h"
#include "widgets/key_filter.h"
#include "widgets/theme_picture.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

using services::CrLf;
const QString LoginTitle = u"后台登录"_s;

void showCritical(const QString& text, const QString& title)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, title);
}

// Enter and Down follow the first code, Up the second; 0-99 name the text
// boxes, 200-299 the buttons.
void setNeighbours(QWidget* control, int next, int previous)
{
    widgets::setWhatsThisHelpID(control, next);
    widgets::setHelpContextID(control, previous);
}

// A database that opens yet holds no account set, as an empty server database a set has still to be moved into.
QString noAccountSetText(bool toolThere)
{
    // An empty server name means the account set is a file, so the text names its path; otherwise
    // it names the database on the server. The advice is added only if the settings tool is there.
    const session::Session& s = session::current();
    if (s.server.isEmpty())
        return u"文件“%1”中没有帐套。"_s.arg(QDir::toNativeSeparators(s.aisSource()))
            + (toolThere ? u"请在［连接数据库设置］中选择帐套文件。"_s : QString());
    return u"服务器上的数据库“%1”中没有帐套。"_s.arg(s.aisFile)
        + (toolThere ? u"请在［连接数据库设置］中用“迁移到服务器…”把帐套复制到这个数据库，或改选另一个数据库。"_s
                     : QString());
}

} // namespace

frmLogin::frmLogin()
{
    setWindowTitle(u"系统登录"_s);
    // CustomizeWindowHint together with the title alone leaves out the close button, so the window
    // is left through its buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(ui::songTi(9));
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(4695), scale.toPixels(2310));

    auto* image1 = new QLabel(this);
    ui::placeTwips(image1, 375, 255, 480, 480);
    widgets::showThemePictureAfterFirstPaint(image1, u"dialog-password"_s);

    const char16_t* captions[] = {u"操作员号：", u"密    码：", u"备用金额："};
    const int labelTops[] = {255, 690, 1110};
    const int boxTops[] = {195, 615, 1050};
    // Index 0 is the operator number, 1 the password and 2 the amount; the rest of the class
    // relies on this order.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf16(captions[i]), this);
        ui::placeTwips(label, 1515, labelTops[i], 1035, 255);
        auto* box = widgets::newTextBox(this);
        ui::placeTwips(box, 2580, boxTops[i], 1200, 300);
        widgets::installKeyFilter(box);
        lab_[std::size_t(i)] = label;
        txtField_[std::size_t(i)] = box;
    }
    makePasswordBox(txtField_[1]);

    auto* labHelp = labHelp_ = new QLabel(u"【Admin】为系统管理员，初始密码为 空"_s, this);
    labHelp->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = labHelp->palette();
    palette.setColor(QPalette::WindowText, QColor(192, 64, 0));
    labHelp->setPalette(palette);
    ui::placeTwips(labHelp, 705, 1545, 3240, 255);

    cmd_[0] = new QPushButton(u"确定"_s, this);
    ui::placeTwips(cmd_[0], 855, 1830, 1100, 370);
    cmd_[1] = new QPushButton(u"取消"_s, this);
    ui::placeTwips(cmd_[1], 2700, 1830, 1100, 370);
    // Without auto-default the dialog does not press a button when Enter is typed in a text box,
    // which leaves the key to the field navigation.
    for (QPushButton* button : cmd_)
        button->setAutoDefault(false);
    connect(cmd_[0], &QPushButton::clicked, this, [this] { confirm(); });
    connect(cmd_[1], &QPushButton::clicked, this, [this] { reject(); });

    // The next codes run 0, 1, 2, 200 and from there back to 0. Code 201, the cancel button, is
    // named by no neighbour, and both of its own codes lead to the number box.
    setNeighbours(txtField_[0], 1, -1);
    setNeighbours(txtField_[1], 2, 0);
    setNeighbours(txtField_[2], 200, 1);
    setNeighbours(cmd_[0], 0, 2);
    setNeighbours(cmd_[1], 0, 0);
    navigator_ = std::make_unique<widgets::FieldNavigator>(this, 300);
    navigator_->addArray(0, txtField_, widgets::FieldNavigator::ArrayKind::Entry);
    navigator_->addArray(200, cmd_, widgets::FieldNavigator::ArrayKind::Other);
    navigator_->setSelectsText(false);
    navigator_->setFieldCheck([this](QWidget* control) { return checkField(control); });
}

// Covers each way the window can end; after a failed load there is nothing left to close.
frmLogin::~frmLogin()
{
    release();
}

QString frmLogin::resultSlot() const
{
    return session::argArray(u"LoginPara").value(1);
}

// Prepares the window before it is shown. Either everything needed for a login is ready at the
// end, or fail has put ERROR in slot 1 and closed the connection.
void frmLogin::load()
{
    session::ArgArray& para = session::argArray(u"LoginPara");
    // Clears what an earlier login left, so that a cancelled or failed one cannot pass on old
    // operator data.
    for (int slot = 1; slot <= 8; ++slot)
        para[slot].clear();

    // The messages may point to the connection settings only if that window is registered in this
    // program.
    const bool toolThere = ui::isWindowRegistered(u"dlgDBMan"_s);
    const LoginSetOpening opening =
        openLoginSet(connection_, session::current().aisSource(), !session::current().server.isEmpty());
    switch (opening.outcome) {
    case LoginSetOpening::Outcome::HoldsNoSet: fail(noAccountSetText(toolThere)); return;
    case LoginSetOpening::Outcome::OpenFailed: {
        const QString advice = toolThere ? u"请使用［连接数据库设置］程序重新配置！"_s : QString();
        fail(u"打开帐套数据库失败。"_s + advice + CrLf + CrLf + u"错误原因："_s + opening.openError + CrLf);
        return;
    }
    case LoginSetOpening::Outcome::Opened: break;
    }

    // The back-office login has no amount box; the two rows move down into its room.
    lab_[2]->hide();
    txtField_[2]->hide();
    // The number box moves from 195 to 295 and the password box from 615 to 815. The shifts add to
    // the current position, so a second load of the same window would move the rows again.
    lab_[0]->move(lab_[0]->pos() + QPoint(0, ui::TwipsScale::of(this).toPixels(100)));
    txtField_[0]->move(txtField_[0]->pos() + QPoint(0, ui::TwipsScale::of(this).toPixels(100)));
    lab_[1]->move(lab_[1]->pos() + QPoint(0, ui::TwipsScale::of(this).toPixels(200)));
    txtField_[1]->move(txtField_[1]->pos() + QPoint(0, ui::TwipsScale::of(this).toPixels(200)));
    widgets::setMaxLength(txtField_[0], NumberLimit);

    // The source is handed over before the operators are loaded, and only when the session names a
    // server.
    if (!session::current().server.isEmpty())
        login_.setServerSource(session::current().aisSource());
    if (const db::DbError error = login_.loadOperators(); error.isError()) {
        fail(u"程序打开操作员表失败！"_s + CrLf + error.description);
        return;
    }
    // A set whose ADMIN has a password (one made of older books has) is not told to have none; a read that fails
    // tells nothing, and the login says what is wrong once ADMIN tries.
    // ADMIN's login on a server always has a password.
    bool withoutPassword = false;
    // The order of the terms matters: the read fills withoutPassword before it is tested, and with
    // server logins no read is made.
    labHelp_->setVisible(!login_.usesServerLogins()
                         && !login_.readAdministratorWithoutPassword(withoutPassword).isError() && withoutPassword);
}

// Ends a load that cannot go on. The caller must return afterwards, as the operators and the
// connection are closed here.
void frmLogin::fail(const QString& text)
{
    showCritical(text, services::AppTitle());
    session::argArray(u"LoginPara")[1] = u"ERROR"_s;
    release();
}

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus and position are set on the first showing only; otherwise each new showing would push
    // the window down by another 450 twips.
    if (activated_)
        return;
    activated_ = true;
    txtField_[0]->setFocus();
    move(pos() + QPoint(0, ui::TwipsScale::of(this).toPixels(450)));
}

// The navigator calls this for a field; true accepts it. An unknown number is cleared and gets the
// focus back, so the user can type it again.
bool frmLogin::checkField(QWidget* control)
{
    // The number and the password are checked; the others pass.
    QLineEdit* box = control == txtField_[0] ? txtField_[0] : control == txtField_[1] ? txtField_[1] : nullptr;
    if (!box)
        return true;
    box->setText(box->text().trimmed());
    if (box == txtField_[0] && !login_.acceptsNumber(box->text())) {
        showCritical(u"指定操作员不存在！"_s, u"密码检验"_s);
        box->clear();
        box->setFocus();
        return false;
    }
    return true;
}

// Tries the login with the two fields as they stand. Only LoggedIn can close the window; the other
// outcomes show a message and, where one field is to blame, put the focus there.
void frmLogin::confirm()
{
    const LoginAttempt attempt = login_.confirm(txtField_[0]->text(), txtField_[1]->text());
    switch (attempt.outcome) {
    case LoginAttempt::Outcome::LoggedIn: {
        // A one-time password must be replaced before anything is written to LoginPara. If the
        // user gives up or the change fails, the login does not count and the window stays open.
        if (attempt.loggedIn.oneTimePassword && !replaceOneTimePassword(attempt.loggedIn.serverLogin)) {
            txtField_[1]->setFocus();
            return;
        }
        session::ArgArray& para = session::argArray(u"LoginPara");
        para[2] = attempt.loggedIn.name;
        para[3] = attempt.loggedIn.rights;
        para[4] = attempt.loggedIn.number;
        para[5] = attempt.loggedIn.kind;
        para[6] = attempt.loggedIn.serverLogin;
        para[8] = attempt.loggedIn.storedPassword;
        login_.closeOperators();
        // The result is set before accept, so the caller finds it once the dialog ends.
        para[1] = u"OK"_s;
        accept();
        return;
    }
    case LoginAttempt::Outcome::UnknownOperator:
        showCritical(u"不是合法的操作员。"_s + CrLf, LoginTitle);
        txtField_[0]->setFocus();
        return;
    case LoginAttempt::Outcome::WrongPassword:
        showCritical(u"密码错误，再试一次！"_s, u"登录"_s);
        txtField_[1]->setFocus();
        return;
    // Typing another password would not help here, so the focus goes to the number for a different
    // operator.
    case LoginAttempt::Outcome::PasswordToBeSet:
        showCritical(u"该操作员的密码待设置：请系统管理员（ADMIN）登录后在“操作员管理”中为其设置密码。"_s, u"登录"_s);
        txtField_[0]->setFocus();
        return;
    case LoginAttempt::Outcome::NoLoginRight: showCritical(refusalMessage(u"系统登陆"_s) + CrLf, LoginTitle); return;
    case LoginAttempt::Outcome::Failed:
        showCritical(attempt.stepText + CrLf + attempt.error.description, LoginTitle);
        return;
    }
}

// Asks for a new password twice and changes it on the server under the operator's own login. The
// password field still holds the one-time password, which serves as the old one. True means the
// change was made.
bool frmLogin::replaceOneTimePassword(const QString& serverLogin)
{
    const QString title = u"修改密码"_s;
    for (;;) {
        const QString fresh = ui::passwordBox(u"您的密码是系统管理员给的一次性密码，请设置新密码："_s, title);
        // An empty first entry ends the attempt.
        if (fresh.isEmpty())
            return false;
        // A mismatch starts again from the first question, not from the repetition.
        if (ui::passwordBox(u"请再输入一次新密码："_s, title) != fresh) {
            showCritical(u"新输入密码与新确认密码核对错误！"_s + CrLf, title);
            continue;
        }
        const OwnPasswordChange change = changeOwnServerPassword(
            session::serverLoginAs(session::current().aisSource(), serverLogin), txtField_[1]->text(), fresh);
        switch (change.outcome) {
        case OwnPasswordChange::Outcome::Changed: return true;
        // This continue belongs to the loop around the switch, so the new password is asked for
        // again.
        case OwnPasswordChange::Outcome::EmptyPassword: continue;
        case OwnPasswordChange::Outcome::WrongOldPassword:
            showCritical(u"密码错误，再试一次！"_s, u"登录"_s);
            return false;
        case OwnPasswordChange::Outcome::Failed:
            showCritical(u"更新系统操作员登录密码失败！"_s + CrLf + change.error.description, title);
            return false;
        }
    }
}

// Both the cancel button and Esc arrive here, so the result is CANCEL either way.
void frmLogin::reject()
{
    session::argArray(u"LoginPara")[1] = u"CANCEL"_s;
    QDialog::reject();
}

// May run more than once: fail calls it and the destructor calls it again, when the connection is
// no longer open. The operators are closed before the connection they were read through.
void frmLogin::release()
{
    login_.closeOperators();
    if (connection_.isOpen())
        session::closeDBShowing(connection_);
}

} // namespace wy::startup
