#include "platform/db/engine/engine.h"

using namespace Qt::StringLiterals;

namespace wy::db {

DbError asReadError(DbError error)
{
    if (error.category == ErrorCategory::Locked)
        return DbError::make(ErrorCategory::Locked, u"Could not read; currently locked."_s);
    return error;
}

} // namespace wy::db
