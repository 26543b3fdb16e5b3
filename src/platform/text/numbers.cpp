/*
 * Reads numbers from text and writes them back as text. One scanner serves both readers: val takes
 * the number at the front of a text and ignores what follows, skipping blanks between characters,
 * while numberFromText accepts a text only when the number fills it. Writing and rounding go
 * through decimal digits, so they work on the number as it is shown and not on its binary form.
 */
#include "platform/text/numbers.h"

#include "platform/text/decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

using namespace Qt::StringLiterals;

namespace wy::text {

namespace {

bool isValBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Reads a number from the front of a text. With blanksAnywhere (Val), blanks,
// tabs and line feeds are skipped between any two characters; otherwise none
// may appear inside the number.
class NumberScanner {
public:
    NumberScanner(const QString& text, bool blanksAnywhere) : text_(text), blanks_(blanksAnywhere) {}

    // The value read; `complete` tells whether the whole text was a number.
    double scan(bool* complete)
    {
        // Skips blanks only in Val mode; the strict reader has its text trimmed beforehand.
        skipBlanks();
        bool negative = false;
        if (peek() == u'+' || peek() == u'-') {
            negative = peek() == u'-';
            advance();
        }
        double value = 0;
        bool ok = false;
        // The sign has already been taken, so it applies to radix numbers as well: "-&H10" gives
        // -16.
        if (peek() == u'&')
            ok = scanRadix(&value);
        else
            ok = scanDecimal(&value);
        skipBlanks();
        // Both conditions are needed: "12x" scans well but leaves text over, and an empty text
        // leaves nothing over but holds no number.
        if (complete)
            *complete = ok && pos_ >= text_.size();
        return negative ? -value : value;
    }

private:
    // Past the end this gives the null character, which matches no digit, sign or mark, so the
    // scanning loops stop without a bounds check of their own.
    QChar peek() const { return pos_ < text_.size() ? text_[pos_] : QChar(); }
    // Skipping blanks after every step is what lets Val read "1 2 3" as 123.
    void advance()
    {
        ++pos_;
        skipBlanks();
    }
    void skipBlanks()
    {
        while (blanks_ && pos_ < text_.size() && isValBlank(text_[pos_]))
            ++pos_;
    }
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    // Collects the characters first and converts them in one go. A single point is accepted, at
    // either end too, but at least one digit is required.
    bool scanDecimal(double* value)
    {
        std::string mantissa;
        bool digits = false, point = false;
        while (true) {
            QChar c = peek();
            if (isDigit(c)) {
                mantissa += char(c.unicode());
                digits = true;
            } else if (c == u'.' && !point) {
                mantissa += '.';
                point = true;
            } else {
                break;
            }
            advance();
        }
        // A lone sign or point is no number; the value stays 0.
        if (!digits)
            return false;
        std::string exponent;
        bool exponentOk = true;
        QChar e = peek().toUpper();
        if (e == u'E' || e == u'D') {
            // Remembered so that a mark without digits after it can be handed back as ordinary
            // text.
            qsizetype mark = pos_;
            advance();
            if (peek() == u'+' || peek() == u'-') {
                exponent += char(peek().unicode());
                advance();
            }
            bool expDigits = false;
            while (isDigit(peek())) {
                exponent += char(peek().unicode());
                expDigits = true;
                advance();
            }
            if (!expDigits) {
                // "1E" is the number 1 followed by other text.
                exponent.clear();
                pos_ = mark;
                // Val still gets the 1 of "1E", but the false result makes the strict reader
                // refuse the text.
                exponentOk = false;
            }
        }
        // "D" is written as "e" here because from_chars knows only that exponent mark: "1D3" is
        // converted as "1e3" and gives 1000.
        std::string text = mantissa + (exponent.empty() ? "" : "e" + exponent);
        auto res = std::from_chars(text.data(), text.data() + text.size(), *value);
        if (res.ec == std::errc::result_out_of_range)
            *value = exponent.find('-') == std::string::npos && !exponent.empty() ? HUGE_VAL : 0.0;
        return exponentOk;
    }

    // Reads "&H" and "&O" numbers. The size of the number picks its signed width: &HFFFF gives -1,
    // &H10000 gives 65536 and &HFFFFFFFF gives -1 again. "&" without a radix letter, or with no
    // digits after it, is no number and leaves 0.
    bool scanRadix(double* value)
    {
        advance(); // '&'
        QChar kind = peek().toUpper();
        int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (radix == 0)
            return false;
        advance();
        std::uint64_t magnitude = 0;
        bool digits = false, overflow = false;
        while (true) {
            int digit = digitValue(peek(), radix);
            if (digit < 0)
                break;
            if (magnitude > (UINT64_MAX >> 4))
                overflow = true;
            magnitude = magnitude * std::uint64_t(radix) + std::uint64_t(digit);
            digits = true;
            advance();
        }
        // &H literals read as 16-bit, then 32-bit signed numbers.
        if (overflow)
            *value = double(magnitude);
        else if (magnitude <= 0xFFFF)
            *value = std::int16_t(std::uint16_t(magnitude));
        else if (magnitude <= 0xFFFFFFFF)
            *value = std::int32_t(std::uint32_t(magnitude));
        else
            *value = double(magnitude);
        return digits;
    }

    // Gives -1 for anything that is not a digit of the radix, which ends the number: "&O18" stops
    // at the 8 with the value 1.
    static int digitValue(QChar c, int radix)
    {
        int d = -1;
        if (isDigit(c))
            d = c.unicode() - u'0';
        else if (c.toUpper() >= u'A' && c.toUpper() <= u'F')
            d = c.toUpper().unicode() - u'A' + 10;
        return d >= 0 && d < radix ? d : -1;
    }

    // Held by reference, so the text must outlive the scanner; this is why numberFromText keeps
    // its trimmed copy in a variable.
    const QString& text_;
    bool blanks_;
    qsizetype pos_ = 0;
};

} // namespace

double roundHalfEven(double value, int decimals)
{
    // Infinity and NaN have no decimal digits to round and pass through unchanged.
    if (!std::isfinite(value))
        return value;
    decimals = std::clamp(decimals, 0, 15);
    // 2.675 lies slightly below that in binary, but its decimal digits form an exact tie, so two
    // decimals give 2.68; 2.665 gives 2.66, the even neighbour.
    return DecimalDigits::fromDouble(value).rounded(decimals, Rounding::HalfEven).toDouble();
}

// Never fails: a text with no number at its front gives 0.
double val(const QString& text)
{
    return NumberScanner(text, true).scan(nullptr);
}

std::optional<double> numberFromText(const QString& text)
{
    bool complete = false;
    const QString trimmed = text.trimmed();
    double value = NumberScanner(trimmed, false).scan(&complete);
    if (!complete)
        return std::nullopt;
    return value;
}

QString numberText(double value)
{
    // The standard texts for values no arithmetic of the program should produce.
    if (std::isnan(value))
        return u"-1.#IND"_s;
    if (std::isinf(value))
        return value > 0 ? u"1.#INF"_s : u"-1.#INF"_s;
    return QString::fromLatin1(DecimalDigits::fromDouble(value).standardText());
}

// The leading blank stands where a minus sign would be, so 5 gives " 5" and -5 gives "-5".
QString strText(double value)
{
    QString text = numberText(value);
    return text.startsWith(u'-') ? text : u' ' + text;
}

} // namespace wy::text
