#include "services/administrator_name.h"

namespace wy::services {
namespace {

// Letters that are drawn as the Latin letters of "ADMIN": Cyrillic and Greek
// capitals and small letters, the dotless i, a small l.
QChar latinLookAlike(QChar c)
{
    switch (c.unicode()) {
    case 0x0410:
    case 0x0430:
    case 0x0391:
    case 0x03B1: return u'A';
    case 0x041C:
    case 0x043C:
    case 0x039C: return u'M';
    case 0x0406:
    case 0x0456:
    case 0x04C0:
    case 0x04CF:
    case 0x0399:
    case 0x03B9:
    case 0x0131:
    case u'l': return u'I';
    case 0x039D: return u'N';
    default: return c;
    }
}

bool invisible(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Format || category == QChar::Other_Control || category == QChar::Mark_NonSpacing
        || category == QChar::Mark_Enclosing || c.unicode() == 0x3164 || c.unicode() == 0x115F || c.unicode() == 0x1160
        || c.unicode() == 0xFFA0;
}

} // namespace

bool looksLikeAdministratorName(const QString& name)
{
    QString seen;
    for (const QChar c : name.normalized(QString::NormalizationForm_KD)) {
        if (!invisible(c))
            seen += latinLookAlike(c);
    }
    return seen.trimmed().toUpper() == QLatin1String("ADMIN");
}

} // namespace wy::services
