#pragma once
// The Chinese the operator reads for an error of the database layer. The
// layer writes Jet-like English texts (kept beside, for logs and tools); each
// has its Chinese, and a text from elsewhere gets its category's.
#include "platform/db/db_error.h"

namespace wy::db {

// Texts already in Chinese pass unchanged.
QString chineseDescription(ErrorCategory category, const QString& jetText);

} // namespace wy::db
