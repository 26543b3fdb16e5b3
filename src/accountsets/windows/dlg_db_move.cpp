/*
 * Collects a server, database, role and password, fills that database with the current set, a
 * blank set or the demo, and can then point the workstation at it. A run goes from startCopy
 * through the two password questions and the copy to the operators' own logins, and ends in
 * offerToUse, whose answer lands on the status line. The copy runs inside startCopy's call and
 * reports through showProgress, which lets the window handle events; reject and showProgress share
 * copying_ and cancelled_ to turn a close into a cancel. The caller learns the outcome from
 * savedSet(), which stays NotSaved unless the settings were saved.
 */
#include "accountsets/windows/dlg_db_move.h"

#include "accountsets/own_logins.h"
#include "accountsets/server_account_set.h"
#include "accountsets/windows/own_logins_asked.h"
#include "platform/db/connection_string.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/program_hooks.h"
#include "services/text_helpers.h"
#include "session/server_location.h"
#include "widgets/entry_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using services::CrLf;

// The contents the database can be given, in the box's order.
enum class MoveContent { CurrentSet, BlankSet, DemoSet };

// Says whom to log in as while the set still has the logins it was made with; startCopy replaces
// the answer with OwnServerLogins once the operators have their own.
SetLogin loginOf(MoveContent content)
{
    switch (content) {
    case MoveContent::CurrentSet: return SetLogin::CopiedOperators;
    case MoveContent::BlankSet: return SetLogin::NewBlank;
    case MoveContent::DemoSet: return SetLogin::Demo;
    }
    // Reached only by a value outside the enumeration, which the cast from a combo box index could
    // produce.
    return SetLogin::SetsOwn;
}

// Sums the rows over all tallies: tables of 10, 0 and 25 rows read as 3 tables with 35 rows. Empty
// tables count as tables too.
QString checkedText(const SetCopyResult& result, const ServerFields& fields)
{
    std::int64_t rows = 0;
    for (const TableTally& tally : result.tallies)
        rows += tally.rows;
    return u"迁移成功！"_s + CrLf
        + u"已核对 %1 个表共 %2 行，每个表的行数和校验值都与源帐套相同。"_s.arg(QString::number(result.tallies.size()),
                                                                                QString::number(rows))
        + CrLf + u"目标数据库："_s + serverPlaceText(fields) + u"。"_s;
}

} // namespace

// The password goes last and only when typed, so that without one libpq is free to look it up
// itself. It is tested and passed untrimmed, since spaces can belong to a password, while a
// database of only spaces counts as not given.
QString serverConnectionText(const ServerFields& fields)
{
    QString text = session::serverLogin({fields.server, fields.database, fields.user});
    if (!fields.database.trimmed().isEmpty())
        text = session::serverDatabase(text, fields.database).trimmed();
    if (!fields.password.isEmpty())
        text += u" "_s + db::serverSetting(u"password"_s, fields.password);
    return text.trimmed();
}

// The server field is parsed first, so a service and a host each get their own label. The password
// is never among the parts, which lets the text go into messages and the contents box.
QString serverPlaceText(const ServerFields& fields)
{
    const session::ServerAddress address = session::parseServerAddress(fields.server);
    QStringList parts;
    if (!address.service.isEmpty())
        parts << u"服务 "_s + address.service;
    if (!address.host.isEmpty())
        parts << u"服务器 "_s + address.host;
    if (!address.port.isEmpty())
        parts << u"端口 "_s + address.port;
    if (!fields.database.trimmed().isEmpty())
        parts << u"数据库 "_s + fields.database.trimmed();
    if (!fields.user.trimmed().isEmpty())
        parts << u"用户 "_s + fields.user.trimmed();
    return parts.join(u"，"_s);
}

// User and password play no part: the same database reached through another role is still the same
// one.
bool sameServerDatabase(const ServerFields& one, const ServerFields& other)
{
    return one.server.trimmed() == other.server.trimmed() && one.database.trimmed() == other.database.trimmed();
}

// The fields start from what the connection page holds. If that is the database the current set is
// in, the database box stays empty and the operator has to name another, as startCopy would refuse
// the copy onto itself.
dlgDBMove::dlgDBMove(const CurrentSet& current, const ServerFields& typed, bool rememberPassword, QWidget* parent)
    : ui::DialogBase(parent), current_(current), rememberPassword_(rememberPassword)
{
    setWindowTitle(u"迁移到服务器"_s);
    setFont(ui::songTi(9));
    serverBox_ = widgets::newTextBox(this);
    databaseBox_ = widgets::newTextBox(this);
    userBox_ = widgets::newTextBox(this);
    passwordBox_ = widgets::newTextBox(this);
    ui::maskAsPassword(passwordBox_);
    serverBox_->setText(typed.server.trimmed());
    // The set is copied to another database than its own.
    if (!current_.server || !sameServerDatabase(typed, *current_.server))
        databaseBox_->setText(typed.database.trimmed());
    userBox_->setText(typed.user.trimmed());
    passwordBox_->setText(typed.password);
    contentBox_ = new QComboBox(this);
    // The order must match MoveContent, because startCopy casts the chosen index straight to it:
    // index 1 is BlankSet.
    contentBox_->addItems({current_.server
                               ? u"当前帐套：服务器上的数据库（"_s + serverPlaceText(*current_.server) + u"）"_s
                               : u"当前帐套：“"_s + QDir::toNativeSeparators(current_.file) + u"”"_s,
                           u"新帐套（空白）"_s, u"演示帐套"_s});
    auto* fields = new QFormLayout;
    fields->addRow(u"服务器(&S)："_s, serverBox_);
    fields->addRow(u"数据库(&D)："_s, databaseBox_);
    fields->addRow(u"用户(&U)："_s, userBox_);
    fields->addRow(u"密码(&P)："_s, passwordBox_);
    fields->addRow(u"迁移内容(&C)："_s, contentBox_);
    auto* help =
        new QLabel(u"服务器可写主机名、主机名:端口或 service=服务名。目标数据库须是空的（由数据库管理员建立），"
                   "或登录角色有建立数据库的权限。密码可不填，由 ~/.pgpass 或服务文件提供。"_s,
                   this);
    help->setWordWrap(true);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    line_ = new QLabel(this);
    start_ = new QPushButton(u"开始迁移"_s, this);
    cancel_ = new QPushButton(u"退出"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(help);
    layout->addWidget(bar_);
    layout->addWidget(line_);
    layout->addLayout(buttons);
    setMinimumWidth(480);
    connect(start_, &QPushButton::clicked, this, [this] { startCopy(); });
    // Goes through reject, so the button, Esc and the close box all follow the same rule during a
    // copy.
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

// While copying, only the flag is set; the copy ends when showProgress next returns false. The
// window stays open afterwards, and a further call closes it.
void dlgDBMove::reject()
{
    if (copying_)
        cancelled_ = true;
    else
        DialogBase::reject();
}

// Called by the copy at each step; the return value tells it whether to go on. On table 3 of 40
// the bar runs from 0 to 40 and stands at 3.
bool dlgDBMove::showProgress(const SetCopyProgress& step)
{
    bar_->setRange(0, step.tableCount);
    bar_->setValue(step.tableNumber);
    // All four values go into one arg call, which replaces them in a single pass, so a percent
    // sign in a table name is not taken for a placeholder.
    line_->setText((step.stage == SetCopyProgress::Stage::Copying ? u"正在复制 %1/%2［%3］：%4 行"_s
                                                                  : u"正在核对 %1/%2［%3］：%4 行"_s)
                       .arg(QString::number(step.tableNumber), QString::number(step.tableCount), step.table,
                            QString::number(step.rows)));
    // The cancel button answers between steps.
    QApplication::processEvents();
    return !cancelled_;
}

// Each early return before copying_ is set leaves the window as it was, ready for another try.
void dlgDBMove::startCopy()
{
    if (serverBox_->text().trimmed().isEmpty() || databaseBox_->text().trimmed().isEmpty()) {
        ui::criticalMessage(u"请指定服务器和数据库！"_s);
        return;
    }
    // Taken once here, so the copy, the login move and the offer all work from the same values.
    const ServerFields fields{serverBox_->text(), databaseBox_->text(), userBox_->text(), passwordBox_->text()};
    const auto content = MoveContent(contentBox_->currentIndex());
    // Only the current set is read from that database, so the other two contents need no such
    // test.
    if (content == MoveContent::CurrentSet && current_.server && sameServerDatabase(fields, *current_.server)) {
        ui::criticalMessage(u"当前帐套就在数据库“%1”中。请填写另一个数据库（可以在另一台服务器上），"
                            "帐套将复制到那里。"_s.arg(fields.database.trimmed()));
        return;
    }
    // The set is made with its operators' own logins: the passwords are asked before anything is written.
    const QString lobby = askLobbyPassword(windowTitle());
    if (lobby.isEmpty())
        return;
    const QString administrator = askAdministratorPassword(windowTitle());
    if (administrator.isEmpty())
        return;
    const QString target = serverConnectionText(fields);
    copying_ = true;
    // Cleared for each run; a cancel left from an earlier one would stop this copy at its first
    // step.
    cancelled_ = false;
    // Events are handled during the copy, so an enabled start button could begin a second copy
    // inside the first. The cancel button stays enabled, as it is the way to stop.
    for (QWidget* box :
         std::initializer_list<QWidget*>{serverBox_, databaseBox_, userBox_, passwordBox_, contentBox_, start_})
        box->setEnabled(false);
    cancel_->setText(u"取消"_s);
    const auto progress = [this](const SetCopyProgress& step) { return showProgress(step); };
    const SetPlace source =
        current_.server ? SetPlace::server(serverConnectionText(*current_.server)) : SetPlace::file(current_.file);
    const SetCopyResult result = content == MoveContent::CurrentSet
        ? copyAccountSet(source, SetPlace::server(target), progress)
        : createServerAccountSet(target, content == MoveContent::DemoSet ? NewSetKind::Demo : NewSetKind::Template,
                                 progress);
    // Cleared before the messages below, so that closing the window works as a plain close again.
    copying_ = false;
    for (QWidget* box :
         std::initializer_list<QWidget*>{serverBox_, databaseBox_, userBox_, passwordBox_, contentBox_, start_})
        box->setEnabled(true);
    cancel_->setText(u"退出"_s);
    line_->clear();
    bar_->reset();
    if (!result.copied()) {
        ui::msgBox(u"迁移失败！目标数据库没有改变。"_s + CrLf + result.failure.chinese, ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Failure), windowTitle());
        return;
    }
    // From now on the workstations read the operators' list as the list's login, and each operator logs in as
    // himself; the role that made the set is asked for only for the owner's tasks.
    const OwnLoginsMove moved = moveMadeSetToOwnLogins(target, lobby, administrator);
    // Begins as the typed fields and stays so if the logins could not be made: the set is usable
    // all the same, through the typed role. Otherwise the workstation gets the list's login with
    // the password asked for above.
    ServerFields use = fields;
    SetLogin login = loginOf(content);
    if (moved.error.isError()) {
        ui::msgBox(
            u"帐套已迁移，但没有能为各操作员建立自己的服务器登录，他们暂时共用登录“%1”："_s.arg(fields.user.trimmed())
                + CrLf + moved.error.description + CrLf
                + u"请让数据库管理员给这个角色建立角色的权限（CREATEROLE），再由 ADMIN 在［维护 → 服务器登录］中迁移。"_s,
            ui::MsgButtons::OK, ui::MsgIcon::Exclamation, windowTitle());
    } else {
        showGiven(moved.given, windowTitle());
        use.user = moved.lobbyLogin;
        use.password = lobby;
        login = SetLogin::OwnServerLogins;
    }
    line_->setText(offerToUse(result, fields, use, login));
}

// Returns the text for the status line in every case, also when it has closed the window.
QString dlgDBMove::offerToUse(const SetCopyResult& result, const ServerFields& fields, const ServerFields& use,
                              SetLogin login)
{
    const QString database = fields.database.trimmed();
    const QString nextStep = u"下一步：要使用服务器上的帐套，请在“连接数据库设置”页选择“数据库服务器”，填写数据库“%1”"
                             "和用户“%2”，再点“保存连接”。"_s.arg(database, use.user.trimmed());
    // The user differs from the typed one only when the operators got their own logins, so the
    // comparison decides whether to mention them.
    const QString logins = use.user == fields.user
        ? QString()
        : CrLf + u"各操作员已有自己的服务器登录，工作站以名单登录“%1”读取操作员名单。"_s.arg(use.user);
    // Any answer but yes leaves the settings alone and savedSet_ at NotSaved; the status line then
    // tells how to do the same by hand.
    if (ui::msgBox(checkedText(result, fields) + logins + CrLf + CrLf + u"要让本工作站从现在起打开这个数据库吗？"_s
                       + CrLf + u"（与连接设置页的“保存连接”相同，以后可以在那里改回。）"_s,
                   ui::MsgButtons::YesNo, ui::MsgIcon::Question, windowTitle())
        != ui::vbYes)
        return nextStep;
    MadeSet made;
    // Server, database and user are trimmed for the settings, the password is passed as it is.
    made.server = {use.server.trimmed(), database, use.user.trimmed()};
    made.password = use.password;
    made.rememberPassword = rememberPassword_;
    savedSet_ = saveAsWorkstationSet(made, loginHint(login));
    if (savedSet_ == SavedSet::NotSaved)
        return nextStep;
    // Accepting ends the dialog so that the caller can open the set now; when it was saved but not
    // to be opened, the window stays and shows the text below.
    if (savedSet_ == SavedSet::OpenNow)
        accept();
    // With a main window a set is already in use and the new settings wait for the next opening;
    // without one the tool runs before login, which will follow them.
    return u"本工作站已改为打开服务器上的数据库“%1”：%2"_s.arg(
        database,
        (ui::mainWindow() ? u"本程序仍使用已打开的帐套，下次打开帐套时按新的设置。"_s
                          : u"退出数据库工具后，按新的设置登录。"_s)
            + loginHint(login));
}

} // namespace wy::accountsets
