#include "platform/registry/registry.h"

#include "platform/registry/xdg_folders.h"

#include <QSettings>

namespace wy::registry {
namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

// "Software\Veltrasys\WY3.01" and "MainLeft" as one settings key; QSettings
// reads "/" and "\" alike as separators of sub keys.
QString settingsKey(const QString& keyPath, const QString& valueName)
{
    return keyPath + QLatin1Char('/') + valueName;
}

} // namespace

QString storageFile()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return xdgConfigHome() + QLatin1String("/wuye/registry.ini");
}

void setStorageFile(const QString& path)
{
    overridePath() = path;
}

QString getString(const QString& keyPath, const QString& valueName, const QString& defaultValue)
{
    const QSettings settings(storageFile(), QSettings::IniFormat);
    const QVariant value = settings.value(settingsKey(keyPath, valueName));
    // Only a plain text counts, as only a string value did.
    if (settings.status() != QSettings::NoError || value.typeId() != QMetaType::QString)
        return defaultValue;
    return value.toString();
}

bool setString(const QString& keyPath, const QString& valueName, const QString& data)
{
    QSettings settings(storageFile(), QSettings::IniFormat);
    settings.setValue(settingsKey(keyPath, valueName), data);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace wy::registry
