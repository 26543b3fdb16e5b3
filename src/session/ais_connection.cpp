/*
 * Counts the holds on the session's one database connection, opening it for the first and closing
 * it with the last. The session keeps the state: aisFile is the wanted file, lastAisFile the one
 * last opened, and when they differ the next OpenAisConn releases the registered holders and
 * starts a new count.
 */
#include "session/ais_connection.h"

#include "platform/db/connection.h"
#include "session/connection_holders.h"
#include "session/database_connections.h"
#include "session/session.h"

#include <QDir>
#include <map>

using namespace Qt::StringLiterals;

namespace wy::session {

db::Connection& AisConn()
{
    return session::current().connection();
}

QString LastAisFile()
{
    return session::current().lastAisFile;
}

namespace {

std::map<int, std::function<void()>>& holders()
{
    static std::map<int, std::function<void()>> registered;
    return registered;
}

} // namespace

int addConnectionHolder(std::function<void()> release)
{
    // Tokens count up from 1 and are not reused, so removing an entry twice hits no other holder.
    static int lastToken = 0;
    holders().emplace(++lastToken, std::move(release));
    return lastToken;
}

void removeConnectionHolder(int token)
{
    holders().erase(token);
}

void releaseConnectionHolders()
{
    // Each release closes a window, which would remove its entry.
    while (!holders().empty()) {
        // Taken out of the map before it runs: the removal that the release triggers then finds
        // nothing, and the loop ends even if no removal comes.
        const auto first = holders().begin();
        const std::function<void()> release = std::move(first->second);
        holders().erase(first);
        release();
    }
}

void forgetConnectionHolders()
{
    holders().clear();
}

QString OpenAisConn()
{
    session::Session& s = session::current();
    db::Connection& connection = s.connection();
    if (s.aisFile != s.lastAisFile) {
        releaseConnectionHolders();
        if (connection.isOpen())
            (void)connection.close(); // the set left behind: the next open tells its own outcome
        s.connRefCount = 0;
    }
    if (connection.state() != db::ObjectState::Closed) {
        ++s.connRefCount;
        return {};
    }
    if (const QString error = OpenDB(u"ACCESS"_s, connection, s.aisSource()); !error.isEmpty())
        return error;
    // Set only on success: after a failed switch the names still differ, so the next call tries
    // again.
    s.lastAisFile = s.aisFile;
    s.connRefCount = 1;
    return {};
}

QString CloseAisConn()
{
    session::Session& s = session::current();
    if (s.connection().state() == db::ObjectState::Closed) {
        s.connRefCount = 0;
        return {};
    }
    // With two holds the count falls to 1 and the connection stays open; the next call reaches 0
    // and closes it.
    if (--s.connRefCount != 0)
        return {};
    return CloseDB(s.connection());
}

void resetAisConn()
{
    (void)session::current().connection().close(); // let go of: nothing waits for its outcome
    session::current().lastAisFile.clear();
}

} // namespace wy::session
