#include "session/registry_values.h"

#include "platform/registry/registry.h"
#include "services/program_info.h"

namespace wy::services {

QString RegGetString(const QString& valueName, const QString& defaultValue)
{
    return registry::getString(RegKeyPath, valueName, defaultValue);
}

bool RegSetString(const QString& valueName, const QString& data)
{
    return registry::setString(RegKeyPath, valueName, data);
}

} // namespace wy::services
