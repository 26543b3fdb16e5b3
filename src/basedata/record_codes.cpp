/*
 * Counts the digits at the end of a key up or down as text, leaving whatever precedes them
 * untouched.
 */
#include "basedata/record_codes.h"

namespace wy::basedata {

namespace {

qsizetype digitsStart(const QString& code)
{
    qsizetype start = code.size();
    // isDigit also accepts digits of other scripts; the limit to ASCII keeps the character
    // arithmetic below valid.
    while (start > 0 && code.at(start - 1).isDigit() && code.at(start - 1).unicode() < 128)
        --start;
    return start;
}

} // namespace

QString nextCode(const QString& code)
{
    const qsizetype start = digitsStart(code);
    if (start == code.size())
        return code;
    // Counted on the digits themselves: a key may hold more digits than a
    // machine number.
    QString digits = code.mid(start);
    qsizetype i = digits.size();
    while (--i >= 0) {
        // In A199 both nines turn to 0 and the 1 becomes 2, giving A200.
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return code.left(start) + digits;
        }
        digits[i] = u'0';
    }
    return code.left(start) + u'1' + digits;
}

QString previousCode(const QString& code)
{
    const qsizetype start = digitsStart(code);
    QString digits = code.mid(start);
    qsizetype i = digits.size();
    // Skips trailing zeros to the digit to borrow from: 0100 becomes 0099. Without digits i ends
    // at -1.
    while (--i >= 0 && digits[i] == u'0') {
    }
    if (i < 0)
        return code;
    digits[i] = QChar(digits[i].unicode() - 1);
    for (qsizetype j = i + 1; j < digits.size(); ++j)
        digits[j] = u'9';
    return code.left(start) + digits;
}

} // namespace wy::basedata
