#pragma once
// A plain libpq connection for statements about whole databases (made,
// renamed, dropped, asked who is connected), which run outside any
// transaction and outside the engine: no functions installed, no write lock.
// Internal to the layer.
#include "platform/db/db_error.h"
#include "platform/db/postgres/server_login.h"

#include <libpq-fe.h>

#include <QString>

#include <memory>
#include <string>

namespace wy::db {

class ServerConnection {
public:
    // Connects with the string's login to database, or to the database the
    // string names when database is empty.
    DbError open(const QString& serverConnection, const QString& database = {});
    PGconn* get() const { return connection_.get(); }
    const ServerLogin& login() const { return login_; }
    // The name as an identifier in the server's quotes.
    std::string quotedName(const QString& name) const;

private:
    struct Finish {
        void operator()(PGconn* connection) const { PQfinish(connection); }
    };
    std::unique_ptr<PGconn, Finish> connection_;
    ServerLogin login_;
};

} // namespace wy::db
