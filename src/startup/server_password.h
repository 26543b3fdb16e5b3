#pragma once
// Before the login opens an account set on a server: the role's password.
// libpq's own sources come first (~/.pgpass, a service file, peer or GSS
// login on a local socket: a connection without a password is tried), then
// the desktop's secret store where the operator chose "记住密码", then the
// operator. The password found is kept by the database layer for this run
// only; it is never shown, logged or written in the clear.
#include "session/server_location.h"

#include <QString>

#include <functional>

namespace wy::registry {
class SecretStore;
} // namespace wy::registry

namespace wy::startup {

enum class ServerPassword {
    Found,     // the server let the role in
    Refused,   // for another reason than the password: the login says why
    Cancelled, // the operator gave no password
};

// source: the set's connection string (Session::aisSource). ask: the
// operator's answer to the prompt, empty when cancelled. A password the
// operator types in place of a remembered one the server refused replaces it
// in the store.
ServerPassword findServerPassword(const session::ServerLocation& location, const QString& source,
                                  registry::SecretStore& store, const std::function<QString(const QString&)>& ask);

// Asks for the password of the login source names until the server lets it
// in (the layer keeps it for the run), refuses for another reason, or the
// person gives none. wrongBefore: a password tried already was refused, which
// the first prompt says. typed: the password that got in.
ServerPassword askServerPassword(const QString& source, const QString& prompt, bool wrongBefore,
                                 const std::function<QString(const QString&)>& ask, QString& typed);

// A password an older configuration kept in FSQL_Password moves to the
// secret store, and the column is emptied even where no store answers (the
// operator is then asked at start-up). Empty on success, else the failure of
// the emptying.
QString movePasswordOutOfPosConfig(const QString& posConfigPath, const session::ServerLocation& location,
                                   const QString& password, registry::SecretStore& store);

} // namespace wy::startup
