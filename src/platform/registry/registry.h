#pragma once
// The registry's string values, kept in an INI file in the user's
// configuration folder: the key path ("Software\Veltrasys\WY3.01") is the
// group, the value name the key.
#include <QString>

namespace wy::registry {

// The value, or defaultValue when it is missing or cannot be read.
QString getString(const QString& keyPath, const QString& valueName, const QString& defaultValue);
// Writes the value, creating its key; false when the file cannot be written.
bool setString(const QString& keyPath, const QString& valueName, const QString& data);

// The INI file in use. Tests point it at a file of their own; an empty path
// goes back to the user's configuration folder.
QString storageFile();
void setStorageFile(const QString& path);

} // namespace wy::registry
