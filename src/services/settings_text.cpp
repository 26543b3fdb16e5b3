#include "services/settings_text.h"

#include "platform/text/blanks.h"

#include <QStringList>

namespace wy::services {
namespace {

// Where the key's value starts, or -1 when the key has no entry: after a
// separator in any case, else at the very start in the exact case.
qsizetype findValueStart(const QString& settings, const QString& key, const QString& separator)
{
    const QString marker = separator + key + u'=';
    const qsizetype found = settings.indexOf(marker, 0, Qt::CaseInsensitive);
    if (found >= 0)
        return found + marker.size();
    const QString firstLine = key + u'=';
    if (settings.startsWith(firstLine, Qt::CaseSensitive))
        return firstLine.size();
    return -1;
}

// Position of the separator that ends the value starting at valueStart, or -1.
qsizetype valueEnd(const QString& settings, qsizetype valueStart, const QString& separator)
{
    return settings.indexOf(separator, valueStart, Qt::CaseInsensitive);
}

} // namespace

QString GetItemValueSep(const QString& settings, const QString& key, const QString& defaultValue,
                        const QString& separator)
{
    const qsizetype start = findValueStart(settings, key, separator);
    if (start < 0)
        return defaultValue;
    const qsizetype end = valueEnd(settings, start, separator);
    return end < 0 ? settings.mid(start) : settings.mid(start, end - start);
}

QString GetItemValue(const QString& settings, const QString& key, const QString& defaultValue)
{
    return GetItemValueSep(settings, key, defaultValue, SettingsLineSep);
}

QString SetItemValue(const QString& settings, const QString& key, const QString& value)
{
    const QString trimmed = text::trimBlanks(settings);
    const qsizetype start = findValueStart(trimmed, key, SettingsLineSep);
    if (start < 0) {
        if (trimmed.isEmpty())
            return key + u'=' + value;
        return trimmed + SettingsLineSep + key + u'=' + value;
    }
    const qsizetype end = valueEnd(trimmed, start, SettingsLineSep);
    QString result = trimmed.left(start) + value;
    if (end >= 0)
        result += trimmed.mid(end);
    return result;
}

int SplitItems(const QString& text, std::vector<SettingsItem>& items, const QString& separator)
{
    items.clear();
    if (text::trimBlanks(text).isEmpty())
        return 0;
    // An empty separator would match everywhere: the whole text is then one piece.
    const QStringList pieces = separator.isEmpty() ? QStringList{text} : text.split(separator, Qt::KeepEmptyParts);
    items.reserve(pieces.size());
    for (const QString& piece : pieces) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            items.push_back({piece.toUpper(), QString()});
        else
            items.push_back({piece.left(equals).toUpper(), piece.mid(equals + 1)});
    }
    return int(items.size());
}

} // namespace wy::services
