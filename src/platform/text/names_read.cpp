/*
 * Compares names in two ways: as the engines do, ignoring only the case of ASCII letters, and as a
 * person reads them, by folding both through ICU and comparing the results. Looking up a name in a
 * list uses the engines' way.
 */
#include "platform/text/names_read.h"

#include "platform/text/ascii_case.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace wy::text {

bool sameNameToEngines(const QString& a, const QString& b)
{
    return a.size() == b.size() && asciiFolded(a) == asciiFolded(b);
}

qsizetype indexOfName(const QStringList& names, const QString& wanted)
{
    // The exact match is sought through the whole list first, so an earlier name differing only in
    // case cannot win over it.
    if (const qsizetype exact = names.indexOf(wanted); exact >= 0)
        return exact;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (sameNameToEngines(names[i], wanted))
            return i;
    return -1;
}

QString nameAsRead(const QString& name)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    const icu::UnicodeString given(reinterpret_cast<const char16_t*>(name.utf16()), int32_t(name.size()));
    icu::UnicodeString read;
    if (U_SUCCESS(status))
        read = folding->normalize(given, read, status);
    // ICU's data is part of the library: a failure is a broken install, read as the name folded by Qt.
    Q_ASSERT(U_SUCCESS(status));
    if (U_FAILURE(status))
        return name.normalized(QString::NormalizationForm_KC).toCaseFolded().trimmed();
    // The string is copied out because the ICU buffer ends with this function.
    return QString(reinterpret_cast<const QChar*>(read.getBuffer()), read.length()).trimmed();
}

bool namesReadAlike(const QString& a, const QString& b)
{
    return nameAsRead(a) == nameAsRead(b);
}

} // namespace wy::text
