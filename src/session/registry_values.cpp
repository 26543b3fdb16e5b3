#include "session/registry_values.h"

#include "platform/registry/registry.h"
#include "platform/ui/globals.h"

namespace wy::services {

QString RegGetString(const QString& valueName, const QString& defaultValue)
{
    return registry::getString(ui::globals().RegKeyPath, valueName, defaultValue);
}

bool RegSetString(const QString& valueName, const QString& data)
{
    return registry::setString(ui::globals().RegKeyPath, valueName, data);
}

} // namespace wy::services
