/*
 * Builds the layer's error values from a category and an English text. The shorter make gets the
 * Chinese from chineseDescription and passes on to the longer one, where the number is derived
 * from the category, so the two agree in every error made here.
 */
#include "platform/db/db_error.h"

#include "platform/db/db_error_texts.h"

using namespace Qt::StringLiterals;

namespace wy::db {

DbError DbError::make(ErrorCategory category, const QString& jetText)
{
    return make(category, jetText, chineseDescription(category, jetText));
}

// The description is stored as given, even when empty. With ErrorCategory::None the result counts
// as no error, whatever its texts say.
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
    // These three share a number, so code that must tell a lock from a failed function has to
    // compare category.
    case ErrorCategory::Function:
    case ErrorCategory::Locked:
    case ErrorCategory::Other: return -2147467259;
    }
    return -2147467259;
}

QString categoryName(ErrorCategory category)
{
    switch (category) {
    case ErrorCategory::None: return u"none"_s;
    case ErrorCategory::Syntax: return u"syntax"_s;
    case ErrorCategory::ObjectMissing: return u"object missing"_s;
    case ErrorCategory::Parameter: return u"parameter"_s;
    case ErrorCategory::KeyViolation: return u"key violation"_s;
    case ErrorCategory::Type: return u"type"_s;
    case ErrorCategory::Function: return u"function"_s;
    case ErrorCategory::Locked: return u"locked"_s;
    case ErrorCategory::RowChanged: return u"row changed"_s;
    case ErrorCategory::Interrupted: return u"interrupted"_s;
    case ErrorCategory::Other: return u"other"_s;
    }
    return u"other"_s;
}

} // namespace wy::db
