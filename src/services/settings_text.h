#pragma once
// Settings texts: entries KEY=value joined by a separator (CR LF for print
// settings and report options, "," for rights strings and screen looks,
// ParamSep for the parameter strings of fee data entry).
//
// Finding a key follows one rule that the rights check relies on: an entry that
// follows a separator is found whatever the case of its key, and wins over the
// first entry of the text, which is found only with the exact case. A key never
// matches the tail of a longer key.
#include <QString>
#include <vector>

namespace wy::services {

using namespace Qt::StringLiterals;

inline const QString SettingsLineSep = u"\r\n"_s;
inline const QString ParamSep = QString(QChar(0xFF)) + u',' + QChar(0xFF);

// The key's value in a CR LF settings text, or defaultValue when the key is not there.
QString GetItemValue(const QString& settings, const QString& key, const QString& defaultValue);

// GetItemValue with another separator.
QString GetItemValueSep(const QString& settings, const QString& key, const QString& defaultValue,
                        const QString& separator);

// The CR LF settings text with the key's value replaced, or with KEY=value
// appended when the key is not found. Blanks around the whole text are dropped.
QString SetItemValue(const QString& settings, const QString& key, const QString& value);

struct SettingsItem {
    QString key;   // upper case
    QString value; // everything after the first "="
};

// Splits a text into its entries, in order; returns their count (0 for a text
// of blanks only). A piece without "=" is a key with an empty value.
int SplitItems(const QString& text, std::vector<SettingsItem>& items, const QString& separator);

} // namespace wy::services
