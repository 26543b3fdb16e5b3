#pragma once
// The Chinese the operator reads for an error of the database layer. The
// layer writes Jet-like English texts (held beside, for logs and tools); each
// has its Chinese, and a text from elsewhere gets its category's.
#include "platform/db/db_error.h"

namespace wy::db {

// Texts already in Chinese pass unchanged.
QString chineseDescription(ErrorCategory category, const QString& jetText);

// Another workstation changed or deleted the row a write expected to find:
// the one error of this kind, wherever a write notices it.
DbError rowChangedError();

// Jet's words for a Null written into a required field ("table.column").
QString requiredFieldText(const QString& field);

} // namespace wy::db
