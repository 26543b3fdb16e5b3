#include "platform/db/db_error.h"

#include "platform/db/db_error_texts.h"

namespace wy::db {

DbError DbError::make(ErrorCategory category, const QString& jetText)
{
    return make(category, jetText, chineseDescription(category, jetText));
}

DbError DbError::make(ErrorCategory category, const QString& jetText, const QString& description)
{
    return DbError{category, numberOf(category), description, jetText};
}

int DbError::numberOf(ErrorCategory category)
{
    switch (category) {
    case ErrorCategory::None: return 0;
    case ErrorCategory::Syntax: return -2147217900;
    case ErrorCategory::ObjectMissing: return -2147217865;
    case ErrorCategory::Parameter: return -2147217904;
    case ErrorCategory::KeyViolation: return -2147217873;
    case ErrorCategory::Type: return -2147217913;
    case ErrorCategory::RowChanged: return -2147217864;
    case ErrorCategory::Interrupted: return -2147217842;
    case ErrorCategory::Function:
    case ErrorCategory::Locked:
    case ErrorCategory::Other: return -2147467259;
    }
    return -2147467259;
}

QString categoryName(ErrorCategory category)
{
    switch (category) {
    case ErrorCategory::None: return QStringLiteral("none");
    case ErrorCategory::Syntax: return QStringLiteral("syntax");
    case ErrorCategory::ObjectMissing: return QStringLiteral("object missing");
    case ErrorCategory::Parameter: return QStringLiteral("parameter");
    case ErrorCategory::KeyViolation: return QStringLiteral("key violation");
    case ErrorCategory::Type: return QStringLiteral("type");
    case ErrorCategory::Function: return QStringLiteral("function");
    case ErrorCategory::Locked: return QStringLiteral("locked");
    case ErrorCategory::RowChanged: return QStringLiteral("row changed");
    case ErrorCategory::Interrupted: return QStringLiteral("interrupted");
    case ErrorCategory::Other: return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

} // namespace wy::db
