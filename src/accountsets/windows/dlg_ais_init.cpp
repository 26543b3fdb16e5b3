/*
 * Guides the operator through clearing the open account set's data. The choice on the second page
 * is held as the option's caption in operation_, which leavePage requires and finish compares
 * before doing anything. finish then calls clear, which checks which set is meant, opens the
 * connection and hands over a request built from the tick boxes and the session. The outcome goes
 * into slot 1 of a shared argument array, while slot 2 decides whether the set is opened again
 * afterwards.
 */
#include "accountsets/windows/dlg_ais_init.h"

#include "accountsets/account_data_init.h"
#include "platform/text/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/mouse_pointer.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "services/program_info.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/session.h"
#include "session/session_events.h"
#include "session/windows/ais_settings_shown.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"
#include "startup/program_folder.h"
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>

namespace wy::accountsets {

using namespace Qt::StringLiterals;

namespace {

const QString InitTitle = u"帐务数据初始化"_s;
// Serves both as the option's caption and as the value of operation_ that finish tests, so the two
// cannot drift apart.
const QString ClearCaption = u"清理帐务数据"_s;

session::ArgArray& initPara()
{
    return session::argArray(u"AisInitPara");
}

void showCritical(const QString& text)
{
    ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Critical, InitTitle);
}

QLabel* redText(QWidget* page, const QString& text, int top, int height)
{
    QLabel* label = pageText(page, text, 120, top, 4335, height);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

} // namespace

dlgAisInit::dlgAisInit() : WizardDialog(u"帐务数据初始化 - 导向"_s, 4)
{
    introduction_ = pageText(pageFrame(0), {}, 120, 240, 4335, 1800);
    redText(pageFrame(0), u"注意：本功能将删除数据，请谨慎使用。"_s, 2280, 540);

    pageText(pageFrame(1), u"请选择操作："_s, 120, 240, 4335, 255);
    clearOption_ = new QRadioButton(ClearCaption, pageFrame(1));
    clearOption_->setAutoExclusive(false); // a second click clears the choice
    ui::placeTwips(clearOption_, 360, 660, 2400, 285);
    // toggled fires for checking and unchecking alike, so clearing the choice also empties
    // operation_ and the warning text.
    connect(clearOption_, &QRadioButton::toggled, this, [this] { chooseOperation(); });
    description_ = redText(pageFrame(1), {}, 1200, 1500);

    pageText(pageFrame(2), u"请选择保留[基础资料]："_s, 120, 240, 4335, 255);
    const char16_t* tables[] = {u"区    域", u"楼    座", u"用户资料"};
    for (int i = 0; i < 3; ++i) {
        keep_[i] = new QCheckBox(QString::fromUtf16(tables[i]), pageFrame(2));
        // Ticked means kept: base data goes only when the operator unticks it. The order of the
        // boxes is the order in which clear reads them.
        keep_[i]->setChecked(true);
        ui::placeTwips(keep_[i], 360, 720 + i * 420, 2400, 285);
    }

    pageText(pageFrame(3), u"您已经回答了帐务数据维护的有关问题，单击“完成”将进行初始化工作。"_s, 120, 240, 4335, 900);
}

QString dlgAisInit::resultSlot() const
{
    return initPara().value(1);
}

// Without the right, the slot gets "ERROR" and no page is shown. When the clearing option is
// disabled the wizard still opens, but nothing can be chosen and leavePage holds it at the second
// page.
void dlgAisInit::load()
{
    if (!startup::HasRight(u"ZT-INIT"_s)) {
        showCritical(startup::refusalMessage(InitTitle));
        initPara()[1] = u"ERROR"_s;
        return;
    }
    introduction_->setText(u"在信息化不断发展的今天，《"_s + services::AppTitle()
                           + u"》是您理想的进行业务管理工作的好帮手。\r\n"_s
                           + u"［帐务数据初始化］功能将允许您对帐务进行重新的建立或者进行帐务数据清理。"_s);
    // Only a started set has data to clear.
    clearOption_->setEnabled(!session::current().aisName.isEmpty() && session::GetAisSet(u"FInitFlag"_s).asBool());
    showPage(0);
    ui::centreOnScreen(this);
}

// Keeps the operation and its warning in step with the button, both being emptied together when
// the choice is withdrawn.
void dlgAisInit::chooseOperation()
{
    const bool chosen = clearOption_->isChecked();
    operation_ = chosen ? ClearCaption : QString();
    description_->setText(
        chosen ? u"说明：本功能将删除所有的帐务数据及基础资料数据，并将帐务设置为‘未开帐’状态。请谨慎使用！！！！！！"_s
               : QString());
}

bool dlgAisInit::leavePage(int page)
{
    if (page == 1 && operation_.isEmpty()) {
        ui::msgBox(u"请选择操作方式？"_s, ui::MsgButtons::OK, ui::MsgIcon::Information, InitTitle);
        return false;
    }
    return true;
}

// Nothing is deleted before this point. A failure is told and leaves the wizard open with "ERROR"
// in the slot; success closes it.
void dlgAisInit::finish()
{
    if (operation_ != ClearCaption)
        return;
    services::ShowStatus(u"正在进行清理数据....."_s, this, ui::PointerHourglass);
    const QString failure = clear();
    // The pointer and the status are restored before any message appears, on success and failure
    // alike.
    services::ShowStatus(u"就绪"_s, this, ui::PointerDefault);
    if (!failure.isEmpty()) {
        showCritical(failure);
        initPara()[1] = u"ERROR"_s;
        return;
    }
    initPara()[1] = u"OK"_s;
    if (initPara().value(2) == QLatin1String("TRUE")) {
        // The order matters: the window is hidden first so it does not stand over the reopening,
        // the settings are loaded again since the clearing changed them, and only then are the
        // listeners told.
        hide();
        session::LoadAisSet();
        emit session::events().reopenWanted();
    }
    accept();
}

// Clears the set that is open, never the one the workstation may name now.
QString dlgAisInit::clear()
{
    const session::Session& s = session::current();
    const QString openPath = QDir(s.dataPath).filePath(s.aisFile);
    // This comes before the connection is opened, so a refusal has nothing to close and no data
    // has been touched. The path checked is built from the session's own folder and file name.
    if (QString refused = checkConfiguredAccountSet(startup::posConfigPath(), startup::programFolder(), openPath);
        !refused.isEmpty())
        return refused;
    if (const QString opened = session::OpenAisConn(); !opened.isEmpty())
        return u"打开帐套数据库失败！\r\n"_s + opened;
    DataInitRequest request;
    request.keepAreas = keep_[0]->isChecked();
    request.keepBuildings = keep_[1]->isChecked();
    request.keepHouseholders = keep_[2]->isChecked();
    request.fileName = s.aisFile;
    request.operatorName = s.op.name;
    request.programVersion = u"%1.%2.%3"_s.arg(services::AppMajor).arg(services::AppMinor).arg(services::AppRevision);
    request.today = text::Clock::today();
    // The message is held while the connection closes, so a failed clearing releases it too and
    // the caller still gets the reason.
    const QString failure = clearAccountData(session::AisConn(), request);
    session::closeAisConnShowing();
    return failure;
}

// Records the answer before the dialog ends, for resultSlot to return.
void dlgAisInit::cancel()
{
    initPara()[1] = u"CANCEL"_s;
    reject();
}

} // namespace wy::accountsets
