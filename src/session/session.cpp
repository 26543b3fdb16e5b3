/*
 * Holds the one session of the program, created at the first call of current(), and puts it back
 * to its initial state without replacing its connection object.
 */
#include "session/session.h"

#include "platform/db/connection.h"
#include "session/connection_holders.h"
#include "session/report_definitions.h"
#include "session/server_location.h"

#include <QDir>

namespace wy::session {

Session::Session() : Session(std::make_unique<db::Connection>())
{
}

Session::Session(std::unique_ptr<db::Connection> connection) : connection_(std::move(connection))
{
}

// Defaulted here, where db::Connection is a complete type, as deleting through the unique_ptr
// requires.
Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

QString Session::aisSource() const
{
    // On a server aisFile is the database name; otherwise it is a file, looked up in dataPath
    // unless its path is absolute.
    return server.isEmpty() ? QDir(dataPath).filePath(aisFile) : serverDatabase(server, aisFile);
}

ArgArray& Session::argArray(QStringView name)
{
    auto found = argArrays_.find(name);
    if (found == argArrays_.end())
        found = argArrays_.emplace(name.toString(), ArgArray{}).first;
    return found->second;
}

Session& current()
{
    static Session session;
    return session;
}

void resetSession()
{
    // The connection object stays, so that references to it stay good.
    Session& session = current();
    // Taken out before the assignment below, which would otherwise destroy the connection along
    // with the old state.
    std::unique_ptr<db::Connection> connection = std::move(session.connection_);
    (void)connection->close(); // let go of: nothing waits for its outcome
    session = Session(std::move(connection));
    session::forgetConnectionHolders();
    forgetWorkingCopies();
}

} // namespace wy::session
