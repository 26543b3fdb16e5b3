/*
 * Edits the connection to a set on a PostgreSQL server, beside the tool's own file panel.
 * showSettings() takes the stored server text apart into the boxes and location() puts it together
 * again; the test and the save both start from location(). Settings without a box travel in
 * otherSettings_, so showSettings() has to run before a save if they are to survive. The password
 * goes its own way, beside the location and not in it.
 */
#include "accountsets/windows/db_connection_page.h"

#include "accountsets/login_hint.h"
#include "platform/db/connection_string.h"
#include "platform/db/server_reach.h"
#include "platform/registry/secret_store.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "services/text_helpers.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/focus_colours.h"
#include "widgets/key_filter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

namespace {

const QString SslModeKeyword = u"sslmode"_s;
// Marks a service name in the host box; showSettings() puts it in front and location() takes it
// off again.
const QString ServiceWord = u"service="_s;
// libpq's words; the first, none, leaves it to libpq ("prefer", or PGSSLMODE).
const QStringList SslModes = {QString(),    u"disable"_s,   u"allow"_s,      u"prefer"_s,
                              u"require"_s, u"verify-ca"_s, u"verify-full"_s};

QLineEdit* serverBox(QWidget* parent, int left, int top, int width, int maxLength)
{
    QLineEdit* box = widgets::newTextBox(parent);
    ui::placeTwips(box, left, top, width, 315);
    widgets::setMaxLength(box, maxLength);
    widgets::installKeyFilter(box);
    widgets::installFocusColours(box);
    return box;
}

QLabel* serverLabel(const QString& text, QWidget* parent, int left, int top, int width, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    ui::placeTwips(label, left, top + 45, width, 255);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ServerTest testServerConnection(const session::ServerLocation& location, const QString& password)
{
    QString source = session::serverDatabase(session::serverLogin(location), location.database);
    if (!password.isEmpty())
        source += u" "_s + db::serverSetting(u"password"_s, password);
    const db::ServerReach reach = db::reachServer(source);
    if (reach.outcome == db::ServerReach::Outcome::Reached)
        return {true, u"连接成功：PostgreSQL "_s + reach.serverVersion};
    return {false, u"测试连接失败！"_s + services::CrLf + services::CrLf + u"错误原因："_s + reach.error.description};
}

// The settings are saved first, and a failure there returns before the secret store is touched, so
// no password is kept for a location that was not saved.
ServerSaving saveServerSettings(const QString& posConfigPath, const session::ServerLocation& location,
                                const QString& password, bool remember, registry::SecretStore& store)
{
    if (QString failure = saveServerConnection(posConfigPath, location); !failure.isEmpty())
        return {failure, {}};
    const QString key = session::serverSecretKey(location);
    // Remember with an empty password writes nothing and also skips the remove below: a password
    // kept earlier stays, which matters because showSettings() ticks the box without filling in
    // the password.
    if (remember && !password.isEmpty())
        return {{}, store.write(key, password)};
    // Where no store answers there is nothing to forget.
    if (!remember)
        store.remove(key);
    return {};
}

QString DbConnectionPage::serverHelp()
{
    return u"1、［服务器］填写数据库服务器的主机名或 service=服务名，［数据库］填写服务器上帐套的"
           "数据库名称  2、密码不写入设置：勾选［记住密码］时存入系统的密码保管库，否则启动时询问。"_s;
}

DbConnectionPage::DbConnectionPage(QWidget* area, QWidget* filePanel) : QWidget(area), filePanel_(filePanel)
{
    ui::placeTwips(this, 0, 0, 4680, 2100 + ChoiceTwips);
    fileChoice_ = new QRadioButton(u"帐套数据库文件(&F)"_s, this);
    ui::placeTwips(fileChoice_, 120, 30, 2000, 300);
    serverChoice_ = new QRadioButton(u"数据库服务器(&V)"_s, this);
    ui::placeTwips(serverChoice_, 2280, 30, 2000, 300);
    auto* choice = new QButtonGroup(this);
    choice->addButton(fileChoice_);
    choice->addButton(serverChoice_);
    fileChoice_->setChecked(true);
    // Listening to one button is enough: in the exclusive group a change of choice toggles
    // serverChoice_ whichever button was clicked.
    connect(serverChoice_, &QRadioButton::toggled, this, [this] { showChoice(); });
    // Qt hides a widget that is given a new parent; showChoice() at the end makes the panel
    // visible again.
    filePanel_->setParent(this);
    ui::placeTwips(filePanel_, 0, ChoiceTwips, 4680, 2100);

    serverPanel_ = new QGroupBox(this);
    serverPanel_->setFlat(true);
    serverPanel_->setStyleSheet(u"QGroupBox { border: none; }"_s);
    ui::placeTwips(serverPanel_, 0, ChoiceTwips, 4680, 2100);
    hostBox_ = serverBox(serverPanel_, 1200, 60, 1800, 50);
    serverLabel(u"服务器(&S)："_s, serverPanel_, 120, 60, 1060, hostBox_);
    portBox_ = serverBox(serverPanel_, 3780, 60, 780, 5);
    // An empty box stays possible beside 1 to 65535, and location() then passes on an empty port.
    portBox_->setValidator(new QIntValidator(1, 65535, portBox_));
    serverLabel(u"端口："_s, serverPanel_, 3120, 60, 640, portBox_);
    databaseBox_ = serverBox(serverPanel_, 1200, 450, 3360, 50);
    serverLabel(u"数据库(&D)："_s, serverPanel_, 120, 450, 1060, databaseBox_);
    userBox_ = serverBox(serverPanel_, 1200, 840, 3360, 50);
    serverLabel(u"用户(&U)："_s, serverPanel_, 120, 840, 1060, userBox_);
    passwordBox_ = serverBox(serverPanel_, 1200, 1230, 1800, 100);
    ui::maskAsPassword(passwordBox_);
    serverLabel(u"密码(&P)："_s, serverPanel_, 120, 1230, 1060, passwordBox_);
    rememberBox_ = new QCheckBox(u"记住密码"_s, serverPanel_);
    ui::placeTwips(rememberBox_, 3120, 1245, 1440, 285);
    sslModeBox_ = new QComboBox(serverPanel_);
    // The item's data carries libpq's word, its text is what the person sees: the default entry
    // has a caption but an empty word, so location() reads the data and not the text.
    for (const QString& mode : SslModes)
        sslModeBox_->addItem(mode.isEmpty() ? u"（默认）"_s : mode, mode);
    ui::placeTwips(sslModeBox_, 1200, 1620, 1800, 315);
    serverLabel(u"SSL 模式："_s, serverPanel_, 120, 1620, 1060, sslModeBox_);

    // Enter walks the boxes in order; the tool numbers them from its code 300.
    const std::vector<QWidget*> order = fields();
    // Box i has code 300 + i and stores the codes of the next and the previous box: databaseBox_,
    // i = 2, gets 303 and 301. The first box has no previous and the last no next. A box put into
    // fields() renumbers those after it.
    for (std::size_t i = 0; i < order.size(); ++i) {
        widgets::setWhatsThisHelpID(order[i], i + 1 < order.size() ? 300 + int(i) + 1 : widgets::NoNeighbour);
        widgets::setHelpContextID(order[i], i > 0 ? 300 + int(i) - 1 : widgets::NoNeighbour);
    }
    showChoice();
}

std::vector<QWidget*> DbConnectionPage::fields() const
{
    return {hostBox_, portBox_, databaseBox_, userBox_, passwordBox_, rememberBox_, sslModeBox_};
}

void DbConnectionPage::showSettings(const ConnectionSettings& settings, registry::SecretStore& store)
{
    const session::ServerAddress address = session::parseServerAddress(settings.server);
    hostBox_->setText(address.service.isEmpty() ? address.host : ServiceWord + address.service);
    portBox_->setText(address.port);
    userBox_->setText(settings.user);
    const QString sslMode = session::serverSettingValue(address, SslModeKeyword);
    // sslmode has its own box, so it is left out here and location() adds it back from that box.
    otherSettings_ = session::withServerSetting(address.settings, SslModeKeyword, QString());
    // An unknown word gives -1, which max turns into the first entry, the default.
    sslModeBox_->setCurrentIndex(std::max(0, int(SslModes.indexOf(sslMode))));
    const session::ServerLocation shown{settings.server, settings.database, settings.user};
    if (shown.isServer()) {
        databaseBox_->setText(settings.database);
        // Tells only whether a password is kept; the password itself is not put into its box.
        rememberBox_->setChecked(store.read(session::serverSecretKey(shown)).has_value());
        serverChoice_->setChecked(true);
    } else {
        fileChoice_->setChecked(true);
    }
    // toggled comes only with a change, so a choice that already stood as wanted needs this call.
    showChoice();
}

bool DbConnectionPage::serverChosen() const
{
    return serverChoice_->isChecked();
}

session::ServerLocation DbConnectionPage::location() const
{
    session::ServerAddress address;
    const QString host = hostBox_->text().trimmed();
    // Either service or host is filled, not both: "service=pos" gives the service pos, "pos" alone
    // the host pos.
    if (host.startsWith(ServiceWord))
        address.service = host.mid(ServiceWord.size()).trimmed();
    else
        address.host = host;
    address.port = portBox_->text().trimmed();
    address.settings =
        session::withServerSetting(otherSettings_, SslModeKeyword, sslModeBox_->currentData().toString());
    return {session::serverAddressText(address), databaseBox_->text().trimmed(), userBox_->text().trimmed()};
}

void DbConnectionPage::testServer()
{
    const session::ServerLocation server = location();
    if (server.database.isEmpty()) {
        ui::criticalMessage(u"帐务数据库名称没有指定！"_s);
        return;
    }
    const ServerTest test = testServerConnection(server, passwordBox_->text());
    ui::msgBox(test.message, ui::MsgButtons::OK, test.reached ? ui::MsgIcon::Information : ui::MsgIcon::Critical,
               u"测试连接"_s);
}

SavedSet DbConnectionPage::saveServer(const QString& posConfigPath)
{
    const session::ServerLocation server = location();
    // With database and server both missing, the database is the one named.
    if (server.database.isEmpty() || !server.isServer()) {
        ui::criticalMessage(server.database.isEmpty() ? u"帐务数据库名称没有指定！"_s : u"数据库服务器没有指定！"_s);
        return SavedSet::NotSaved;
    }
    const ServerSaving saving = saveServerSettings(posConfigPath, server, passwordBox_->text(),
                                                   rememberBox_->isChecked(), registry::secretStore());
    return tellServerSaved(saving, loginHint(SetLogin::SetsOwn));
}

SavedSet tellServerSaved(const ServerSaving& saving, const QString& loginHint)
{
    if (!saving.failure.isEmpty()) {
        ui::criticalMessage(saving.failure);
        return SavedSet::NotSaved;
    }
    // The settings are saved at this point, so a password that no store took is told along with
    // the offer and does not count as a failure.
    return offerToOpenSaved(saving.passwordNotRemembered.isEmpty()
                                ? QString()
                                : u"密码没有记住，打开帐套时将询问密码："_s + saving.passwordNotRemembered,
                            loginHint);
}

// The two panels lie on the same spot, so exactly one may be visible.
void DbConnectionPage::showChoice()
{
    const bool server = serverChoice_->isChecked();
    serverPanel_->setVisible(server);
    filePanel_->setVisible(!server);
}

} // namespace wy::accountsets
