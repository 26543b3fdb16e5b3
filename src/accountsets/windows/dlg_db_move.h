#pragma once
// "迁移到服务器": the database tool's copy of the account-set file (or a new
// set: the blank template, the demo; or, for a workstation whose set is on a
// server, that set) into a database on a PostgreSQL server,
// with a progress line, a cancel, and the check's verdict at the end
// (set_copy.h). Its operators get logins of their own there as it is made
// (own_logins.h): the list's password and ADMIN's are asked first, the
// one-time passwords shown at the end. The database is named by its fields; the password typed is
// handed to the database layer, never shown or stored, and may stay empty
// where libpq finds it (~/.pgpass, a service file, PGPASSWORD). A database
// filled is offered as the one this workstation opens from then on, and then
// to be opened now (saved_set_offer.h); the status line says the next step.
#include "accountsets/login_hint.h"
#include "accountsets/set_copy.h"
#include "accountsets/windows/saved_set_offer.h"
#include "platform/ui/dialog_base.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace wy::accountsets {

// The fields of a server database as the operator types them.
struct ServerFields {
    QString server; // host, host:port, or service=name
    QString database;
    QString user;
    QString password;
};

// libpq's key=value string of the fields, each value quoted, as the
// workstation's configuration names a server database
// (session::serverDatabase); empty fields are left out.
QString serverConnectionText(const ServerFields& fields);
// The database as a person reads it: "服务器 db.office，端口 5433，数据库 wuye，
// 用户 clerk" (a service by its name), what was not typed left out.
QString serverPlaceText(const ServerFields& fields);

// Whether two fields name one database: the same server and database.
bool sameServerDatabase(const ServerFields& one, const ServerFields& other);

// The set the workstation's connection names, which 当前帐套 copies: its file,
// or the server database it is in (copied then to another database).
struct CurrentSet {
    QString file;
    std::optional<ServerFields> server;
};

class dlgDBMove : public ui::DialogBase {
public:
    // current: the set the workstation's connection names; typed: the server,
    // database, role and password the connection page holds, which the fields
    // start with (but for the database the current set is in);
    // rememberPassword: whether the page keeps the password in the secret
    // store, should the database become this workstation's.
    explicit dlgDBMove(const CurrentSet& current, const ServerFields& typed = {}, bool rememberPassword = false,
                       QWidget* parent = nullptr);

    QLineEdit* serverBox() const { return serverBox_; }
    QLineEdit* databaseBox() const { return databaseBox_; }
    QLineEdit* userBox() const { return userBox_; }
    QLineEdit* passwordBox() const { return passwordBox_; }
    QComboBox* contentBox() const { return contentBox_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* progressLine() const { return line_; }
    // Whether the database filled became this workstation's, and is to be opened now.
    SavedSet savedSet() const { return savedSet_; }

    // Esc, 取消 and the close box stop a copy under way and close the window only after it.
    void reject() override;

private:
    void startCopy();
    bool showProgress(const SetCopyProgress& step);
    // After a move: the verdict, with the offer to make the database this
    // workstation's; the next step for the status line. fields: the
    // database filled; use: the login (and its password) the workstation
    // opens it with, the list's once the operators have their own; login:
    // whom to log in as on it.
    QString offerToUse(const SetCopyResult& result, const ServerFields& fields, const ServerFields& use,
                       SetLogin login);

    CurrentSet current_;
    bool rememberPassword_ = false;
    SavedSet savedSet_ = SavedSet::NotSaved;
    QLineEdit* serverBox_ = nullptr;
    QLineEdit* databaseBox_ = nullptr;
    QLineEdit* userBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QComboBox* contentBox_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* line_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool copying_ = false;
    bool cancelled_ = false;
};

} // namespace wy::accountsets
