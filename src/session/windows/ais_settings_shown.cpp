/*
 * Reads and writes the settings row inside an open and a close of the shared connection. Failures
 * are shown here, so the caller gets only a bool and need not report again.
 */
#include "session/windows/ais_settings_shown.h"

#include "platform/ui/dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/windows/connection_failures.h"

using namespace Qt::StringLiterals;

namespace wy::session {

bool LoadAisSet()
{
    bool loaded = false;
    if (openAisConnShowing().isEmpty()) {
        const QString message = readAisSetRow();
        if (!message.isEmpty())
            ui::criticalMessage(message);
        loaded = message.isEmpty();
    }
    CloseAisConn();
    return loaded;
}

bool SetAisSet(const QString& name, const text::Value& value)
{
    if (!openAisConnShowing().isEmpty())
        return false;
    bool written = false;
    // The name is looked up in the cache before the write, so an unknown column gets its own
    // message and nothing is written.
    if (!AisSetCache::instance().find(name))
        ui::criticalMessage(u"帐套信息字段'"_s + name + u"'不存在！\r\n"_s);
    else if (const db::DbError error = setAisSetColumns({{name, value}}); error.isError())
        ui::criticalMessage(u"更新帐套设置表失败！\r\n"_s + error.description);
    else
        written = true;
    closeAisConnShowing();
    return written;
}

} // namespace wy::session
