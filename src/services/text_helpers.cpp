#include "services/text_helpers.h"

#include "platform/db/sql_literal.h"
#include "platform/text/gbk.h"

namespace wy::services {

QString FixQuote(const QString& text)
{
    return db::apostrophesDoubled(text);
}

int LenBytes(const QString& text)
{
    return text::gbkLength(text);
}

QString LeftBytes(const QString& text, int maxBytes)
{
    return text::gbkLeft(text, maxBytes);
}

} // namespace wy::services
