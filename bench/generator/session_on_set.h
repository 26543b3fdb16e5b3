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

// False when the set cannot be opened or its settings cannot be read.
inline bool openSessionOn(const QString& file, const QString& operatorName = {})
{
    session::resetSession();
    session::AisSetCache::instance().clear();
    session::current().dataPath = QFileInfo(file).absolutePath();
    session::current().aisFile = QFileInfo(file).fileName();
    session::current().op.rights = u"ALL=T"_s;
    session::current().op.name = operatorName;
    return session::OpenAisConn(false).isEmpty() && session::LoadAisSet();
}

} // namespace wy::bench
