#pragma once
// A benchmark child's session on a set, as after a login with every right:
// the windows read the current period and the rules from the set's settings.
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"

#include <QFileInfo>
#include <QString>

namespace wy::bench {

using namespace Qt::StringLiterals;

// Where a benchmark opens a set: its file, or its database on a server.
struct SetPlace {
    QString file;
    QString login;    // the server's libpq connection string without the database; empty for the file
    QString database; // the set's database there
    bool onServer() const { return !login.isEmpty(); }
};

// False when the set cannot be opened or its settings cannot be read.
inline bool openSessionOn(const SetPlace& place, const QString& operatorName = {})
{
    session::resetSession();
    session::AisSetCache::instance().clear();
    session::current().server = place.login;
    session::current().dataPath = place.onServer() ? QString() : QFileInfo(place.file).absolutePath();
    session::current().aisFile = place.onServer() ? place.database : QFileInfo(place.file).fileName();
    session::current().op.rights = u"ALL=T"_s;
    session::current().op.name = operatorName;
    return session::OpenAisConn().isEmpty() && session::loadAisSet().isEmpty();
}

inline bool openSessionOn(const QString& file, const QString& operatorName = {})
{
    return openSessionOn(SetPlace{file, {}, {}}, operatorName);
}

} // namespace wy::bench
