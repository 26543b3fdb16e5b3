#include "services/scrambler.h"

#include "platform/text/gbk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace wy::services {
namespace {

std::optional<std::int32_t> fitting(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(value);
}

// base^exponent modulo modulus in signed 32-bit steps, the remainder keeping
// the sign of the dividend; 0 when a product leaves 32 bits or the modulus is 0.
std::int32_t power(std::int64_t base, std::int32_t exponent, std::int32_t modulus)
{
    const std::optional<std::int32_t> start = fitting(base);
    if (!start || modulus == 0)
        return 0;
    std::int64_t b = *start;
    std::int64_t r = 1;
    while (exponent > 0) {
        while (exponent % 2 == 0) {
            const std::optional<std::int32_t> square = fitting(b * b);
            if (!square)
                return 0;
            b = *square % modulus;
            exponent /= 2;
        }
        const std::optional<std::int32_t> product = fitting(r * b);
        if (!product)
            return 0;
        r = *product % modulus;
        exponent -= 1;
    }
    return std::int32_t(r);
}

int alphabetIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'+')
        return 62;
    if (u == u'/')
        return 63;
    return -1;
}

// Base64 read leniently, in groups of four: a character outside the alphabet,
// or missing at the end, is absent and yields no byte of its own (an absent
// index counts as 0 where a following one needs it).
QByteArray decodeBase64(const QString& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); i += 4) {
        int index[4];
        for (int k = 0; k < 4; ++k)
            index[k] = i + k < text.size() ? alphabetIndex(text[i + k]) : -1;
        const auto at = [&](int k) { return index[k] < 0 ? 0 : index[k]; };
        if (index[1] >= 0)
            out += char(at(0) * 4 + at(1) / 16);
        if (index[2] >= 0)
            out += char(at(1) % 16 * 16 + at(2) / 4);
        if (index[3] >= 0)
            out += char(at(2) % 4 * 64 + at(3));
    }
    return out;
}

// The number at the start of a piece: an optional "-" and digits; 0 when there
// are none. Saturates far outside 32 bits, where the power gives 0 anyway.
std::int64_t leadingNumber(QByteArrayView piece)
{
    qsizetype i = 0;
    const bool negative = !piece.isEmpty() && piece[0] == '-';
    if (negative)
        ++i;
    std::int64_t value = 0;
    constexpr std::int64_t Ceiling = std::int64_t(1) << 40;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
        value = std::min(Ceiling, value * 10 + (piece[i] - '0'));
    return negative ? -value : value;
}

} // namespace

QString ScrambleText(const QString& text, int exponent, int modulus)
{
    QByteArray numbers;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (!numbers.isEmpty())
            numbers += '+';
        numbers += QByteArray::number(power(wy::text::gbkCode(text.mid(i, width)), exponent, modulus));
        i += width;
    }
    return QString::fromLatin1(numbers.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString UnscrambleText(const QString& scrambled, int exponent, int modulus)
{
    const QByteArray numbers = decodeBase64(scrambled);
    QString text;
    qsizetype position = 0;
    while (position < numbers.size()) {
        qsizetype plus = numbers.indexOf('+', position);
        if (plus < 0)
            plus = numbers.size();
        const QByteArrayView piece(numbers.constData() + position, plus - position);
        text += wy::text::gbkChar(power(leadingNumber(piece), exponent, modulus));
        position = plus + 1;
    }
    return text;
}

} // namespace wy::services
