/*
 * Passes reads and writes of text values on to the registry layer, fixing the key to RegKeyPath so
 * that callers name only the value.
 */
#include "session/registry_values.h"

#include "platform/registry/registry.h"
#include "services/program_info.h"

namespace wy::session {

QString RegGetString(const QString& valueName, const QString& defaultValue)
{
    return registry::getString(services::RegKeyPath, valueName, defaultValue);
}

bool RegSetString(const QString& valueName, const QString& data)
{
    return registry::setString(services::RegKeyPath, valueName, data);
}

} // namespace wy::session
