#pragma once
// Code page 936 (GBK): the byte counts and character codes that stored texts
// and printed bills count in. A character outside GBK counts as one byte
// ("?"), as the ANSI conversion turns it into "?".
#include <QByteArray>
#include <QString>

namespace wy::text {

QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

// Number of bytes of the text's GBK form.
int gbkLength(const QString& text);

// The longest leading part of text whose GBK form has at most maxBytes bytes;
// never splits a double-byte character.
QString gbkLeft(const QString& text, int maxBytes);

// Signed 16-bit code of a character (VB Asc): 0..127 for ASCII, a negative
// number for a double-byte GBK character (lead byte ≥ 0x80), 63 ("?") for a
// character outside GBK. A surrogate pair counts as one character. The empty
// text gives 0 (VB fails there: callers that must fail test for it first).
int gbkCode(const QString& character);

// The character of a code (VB Chr): 0..255 single byte, −32768..−1 and
// 32768..65535 a double-byte GBK code. Returns an empty string when the code
// names no character.
QString gbkChar(int code);

} // namespace wy::text
