#pragma once
// POS_CONFIG.ZQ, the workstation configuration in the program folder: the
// connection settings row and the (empty) look settings.
#include <QString>

namespace wy::schema {

// Creates the file at path. accountSetFile, when not empty, is saved as the
// account set to open, in the program folder. Empty on success, else the
// failure; an existing file is never touched.
QString createPosConfig(const QString& path, const QString& accountSetFile);

} // namespace wy::schema
