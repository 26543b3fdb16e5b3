#pragma once
// Quoting for SQL text, byte-exact measuring of text in code page 936, and the
// line break of message texts.
#include <QString>

namespace wy::services {

using namespace Qt::StringLiterals;

// The line break inside message texts.
inline const QString CrLf = u"\r\n"_s;

// Doubles every single quote, so that a text value can stand inside '...' in SQL.
QString FixQuote(const QString& text);
// The text as an SQL text literal: between apostrophes, its own doubled.
QString quotedText(const QString& text);

// Number of bytes of the text's GBK form: text boxes, columns and printed bills
// count bytes, not characters.
int LenBytes(const QString& text);

// The longest leading part whose GBK form has at most maxBytes bytes; a
// double-byte character is never cut in half.
QString LeftBytes(const QString& text, int maxBytes);

} // namespace wy::services
