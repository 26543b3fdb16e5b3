/*
 * Takes an old password and a repeated new one, and changes the password by one of two routes. An
 * operator with a serverLogin in the session goes to confirmOnServer, where
 * changeOwnServerPassword does both the check and the change. Without one, confirm checks the old
 * password against the session's stored form and writes the new stored form to the operator's
 * record. A refusal on either route leaves the dialog open for another try. Success and cancelling
 * both write slot 1 of PassWordPara before the dialog closes.
 */
#include "startup/windows/frm_pass_word.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/twips.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "session/windows/connection_failures.h"
#include "startup/own_server_password.h"
#include "startup/password_check.h"
#include "startup/password_update.h"
#include "startup/windows/password_box.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/key_filter.h"
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

const QString PasswordCaption = u"修改密码"_s;
const QString Cr = u"\r"_s;

void showCritical(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, PasswordCaption);
}

} // namespace

frmPassWord::frmPassWord()
{
    setWindowTitle(PasswordCaption);
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so there is no close button; the dialog is left by its own buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(ui::songTi(9));
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(4470), scale.toPixels(3060));

    labBT_ = new QLabel(u"操作员登录密码修改"_s, this);
    labBT_->setFont(ui::songTi(10.5, true));
    ui::placeTwips(labBT_, 180, 135, 4200, 285);

    auto* pic = new QWidget(this); // Pic(0)
    ui::placeTwips(pic, 120, 465, 4305, 2505);
    auto* fraStep3 = new QGroupBox(pic);
    ui::placeTwips(fraStep3, 0, 0, 4215, 1875);

    const char16_t* captions[] = {u"原密码：", u"新密码：", u"确认密码："};
    const int tops[] = {315, 825, 1320};
    // The boxes are numbered from 1, so txtField_[0] stays null while captions and tops are read
    // at i - 1: i = 2 puts "新密码：" at 825 beside txtField_[2].
    for (int i = 1; i <= 3; ++i) {
        auto* label = new QLabel(QString::fromUtf16(captions[i - 1]), fraStep3);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::placeTwips(label, 120, tops[i - 1], 1215, 300);
        auto* box = widgets::newTextBox(fraStep3);
        ui::placeTwips(box, 1380, tops[i - 1], 2010, 300);
        makePasswordBox(box);
        widgets::installKeyFilter(box);
        box->installEventFilter(this);
        // textEdited reports typing but not setText, so the trimming in finishBox does not mark
        // the box as changed again.
        connect(box, &QLineEdit::textEdited, box, [box] { widgets::setDataChanged(box, true); });
        txtField_[std::size_t(i)] = box;
    }

    cmdOK_ = new QPushButton(u"确定(&O)"_s, pic);
    ui::placeTwips(cmdOK_, 555, 2055, 1335, 390);
    cmdCancel_ = new QPushButton(u"取消"_s, pic);
    ui::placeTwips(cmdCancel_, 2430, 2055, 1335, 390);
    // Push buttons in a dialog are auto-default in Qt, which would let Enter press one; here Enter
    // has to step through the boxes.
    for (QPushButton* button : {cmdOK_, cmdCancel_})
        button->setAutoDefault(false);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });
}

QString frmPassWord::resultSlot() const
{
    // Read at the moment of the call: until confirm, confirmOnServer or reject has written slot 1,
    // this is still the mode the caller put there.
    return session::argArray(u"PassWordPara").value(1);
}

void frmPassWord::load()
{
    labBT_->setText(session::argArray(u"PassWordPara").value(2));
}

void frmPassWord::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtField_[1]->setFocus();
}

bool frmPassWord::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 1; i <= 3; ++i) {
        if (watched != txtField_[std::size_t(i)])
            continue;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // finishBox clears the changed mark before the focus moves, so the FocusOut that
                // follows does not finish the same box twice. Enter goes from box 1 to 2, from 2
                // to 3, and from 3 to the OK button.
                finishBox(i);
                if (i < 3)
                    txtField_[std::size_t(i + 1)]->setFocus();
                else
                    cmdOK_->setFocus();
                // Swallows the key, so neither the box nor the dialog acts on Enter as well.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && widgets::DataChanged(txtField_[std::size_t(i)])) {
            // Leaving by Tab or mouse finishes the box too, but only after typing. The event still
            // goes on to the base class, since the box needs its own focus handling.
            finishBox(i);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPassWord::finishBox(int index)
{
    QLineEdit* box = txtField_[std::size_t(index)];
    // Blanks at either end are not part of a password: " 12 " becomes "12". The mark is cleared
    // after the text is set, so it ends as unchanged.
    box->setText(box->text().trimmed());
    widgets::setDataChanged(box, false);
}

void frmPassWord::refuse(const QString& stepText, int focusBox)
{
    // The focus is placed before the message opens, so the operator is back in the box to correct
    // once he has closed it.
    txtField_[std::size_t(focusBox)]->setFocus();
    showCritical(stepText + Cr);
}

void frmPassWord::confirm()
{
    if (!session::current().op.serverLogin.isEmpty()) {
        confirmOnServer();
        return;
    }
    // The old password and the confirmation are both checked before a connection is opened; a
    // typing mistake costs no database access.
    if (!passwordMatches(txtField_[1]->text(), session::current().op.password)) {
        refuse(u"输入原密码错误！"_s, 1);
        return;
    }
    if (txtField_[3]->text() != txtField_[2]->text()) {
        refuse(u"新输入密码与新确认密码核对错误！"_s, 2);
        return;
    }
    const QString stored = storedPasswordOf(txtField_[2]->text());
    // An empty stored form means the encryption failed. Stopping here keeps it from being written
    // as the operator's password.
    if (stored.isEmpty()) {
        showCritical(u"密码加密失败！"_s + Cr);
        return;
    }
    const QString connectionError = session::OpenAisConn();
    if (!connectionError.isEmpty()) {
        showCritical(connectionError + Cr);
        return;
    }
    const session::Operator& op = session::current().op;
    const PasswordUpdate update = updateStoredPassword(session::AisConn(), op.kind, op.no, stored);
    // Closed before the outcome is looked at, so all three outcomes share one close and none of
    // the messages below is shown ahead of it.
    session::closeAisConnShowing();
    switch (update.outcome) {
    case PasswordUpdate::Outcome::Failed: showCritical(update.stepText + Cr + update.error.description + Cr); return;
    case PasswordUpdate::Outcome::NoSuchOperator:
        // Another workstation removed the operator meanwhile: nothing was stored.
        showCritical(u"操作员已不存在，密码没有更新！"_s + Cr);
        return;
    case PasswordUpdate::Outcome::Updated: break;
    }
    // The session's copy follows only once the record is updated. Without this, a second change in
    // the same session would be checked against the old password.
    session::current().op.password = stored;
    ui::msgBox(u"密码更新成功！"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, PasswordCaption);
    session::argArray(u"PassWordPara")[1] = u"OK"_s;
    accept();
}

void frmPassWord::confirmOnServer()
{
    // The confirmation comes first on this route, because the old password is judged only within
    // the call that also makes the change.
    if (txtField_[3]->text() != txtField_[2]->text()) {
        refuse(u"新输入密码与新确认密码核对错误！"_s, 2);
        return;
    }
    const OwnPasswordChange change =
        changeOwnServerPassword(session::current().aisSource(), txtField_[1]->text(), txtField_[2]->text());
    switch (change.outcome) {
    case OwnPasswordChange::Outcome::WrongOldPassword: refuse(u"输入原密码错误！"_s, 1); return;
    case OwnPasswordChange::Outcome::EmptyPassword: refuse(u"服务器上的登录密码不能为空！"_s, 2); return;
    case OwnPasswordChange::Outcome::Failed:
        showCritical(u"更新系统操作员登录密码失败！"_s + Cr + change.error.description + Cr);
        return;
    case OwnPasswordChange::Outcome::Changed: break;
    }
    ui::msgBox(u"密码更新成功！"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, PasswordCaption);
    session::argArray(u"PassWordPara")[1] = u"OK"_s;
    accept();
}

void frmPassWord::reject()
{
    // Overwrites the mode in slot 1, so the caller does not find its own input there as the
    // result.
    session::argArray(u"PassWordPara")[1] = u"CANCEL"_s;
    QDialog::reject();
}

} // namespace wy::startup
