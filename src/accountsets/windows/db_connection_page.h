#pragma once
// The database tool's connection settings: a choice between a file (the
// folder and name panel of the tool, as it is) and a database on a
// PostgreSQL server (host, port, database, role, password, "记住密码", SSL
// mode), with the server's test and save. The password is never written to
// POS_CONFIG: "记住密码" keeps it in the desktop's secret store.
#include "accountsets/connection_settings.h"
#include "accountsets/windows/saved_set_offer.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace wy::registry {
class SecretStore;
} // namespace wy::registry

namespace wy::accountsets {

// "测试连接" of a server: "连接成功：PostgreSQL 15.4", or the refusal in the
// operator's words. An empty password leaves it to libpq's own sources.
struct ServerTest {
    bool reached = false;
    QString message;
};
ServerTest testServerConnection(const session::ServerLocation& location, const QString& password);

// "保存连接" of a server: MMPosSet, and the password in the secret store when
// it is to be remembered (else any remembered one is forgotten).
struct ServerSaving {
    QString failure;               // the settings were not saved: why
    QString passwordNotRemembered; // saved, but no store took the password to be remembered: why
};
ServerSaving saveServerSettings(const QString& posConfigPath, const session::ServerLocation& location,
                                const QString& password, bool remember, registry::SecretStore& store);
// Tells the person how a save of the server's settings went: a failure, or
// saved (with a password not remembered) and the offer to open the set now.
SavedSet tellServerSaved(const ServerSaving& saving, const QString& loginHint = {});

class DbConnectionPage : public QWidget {
public:
    // Lies over the tool's panel area; the file panel is the tool's own,
    // shown below the choice when the file is chosen.
    DbConnectionPage(QWidget* area, QWidget* filePanel);

    // Shows the settings: the server chosen when FSQL_Server is set, and
    // "记住密码" ticked when the store keeps the role's password.
    void showSettings(const ConnectionSettings& settings, registry::SecretStore& store);
    bool serverChosen() const;
    session::ServerLocation location() const;

    // The click of "测试连接" or "保存连接" with the server chosen; a save
    // says so and offers to open the set now (tellServerSaved).
    void testServer();
    SavedSet saveServer(const QString& posConfigPath);

    // The tool's 说明 while the server is chosen.
    static QString serverHelp();

    // The boxes in the order Enter moves through them.
    std::vector<QWidget*> fields() const;

    QRadioButton* fileChoice() const { return fileChoice_; }
    QRadioButton* serverChoice() const { return serverChoice_; }
    QLineEdit* hostBox() const { return hostBox_; }
    QLineEdit* portBox() const { return portBox_; }
    QLineEdit* databaseBox() const { return databaseBox_; }
    QLineEdit* userBox() const { return userBox_; }
    QLineEdit* passwordBox() const { return passwordBox_; }
    QCheckBox* rememberBox() const { return rememberBox_; }
    QComboBox* sslModeBox() const { return sslModeBox_; }

    // The height the choice takes above the panels, in twips.
    static constexpr int ChoiceTwips = 360;

private:
    void showChoice();

    QWidget* filePanel_;
    QRadioButton* fileChoice_ = nullptr;
    QRadioButton* serverChoice_ = nullptr;
    QGroupBox* serverPanel_ = nullptr;
    QLineEdit* hostBox_ = nullptr;
    QLineEdit* portBox_ = nullptr;
    QLineEdit* databaseBox_ = nullptr;
    QLineEdit* userBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QCheckBox* rememberBox_ = nullptr;
    QComboBox* sslModeBox_ = nullptr;
    QString otherSettings_; // FSQL_Server's settings besides sslmode, left as they are
};

} // namespace wy::accountsets
