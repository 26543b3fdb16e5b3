/*
 * Turns a money amount into capital numerals by rounding it to cents, splitting it into sign,
 * whole units and cents, and appending each part to one growing text. The helpers look at the end
 * of that text to decide on 零, so they must run from left to right. A run of zeros therefore
 * leaves at most one 零.
 */
#include "services/amount_in_capitals.h"

#include <cstdint>

using namespace Qt::StringLiterals;

namespace wy::services {
namespace {

// A tenth digit would give place 0 in appendIntegerDigits and index in front of Places.
constexpr std::int64_t Limit = 1'000'000'000;
const QString Zero = u"零"_s;
const QString Numerals[] = {QString(), u"壹"_s, u"贰"_s, u"叁"_s, u"肆"_s, u"伍"_s, u"陆"_s, u"柒"_s, u"捌"_s, u"玖"_s};
// Places 1 to 9 of the integer part, from 亿 down to 元.
const QString Places[] = {u"亿"_s, u"仟"_s, u"佰"_s, u"拾"_s, u"万"_s, u"仟"_s, u"佰"_s, u"拾"_s, u"元"_s};
constexpr int TenThousandPlace = 5;
constexpr int UnitPlace = 9;

void dropTrailingZero(QString& text)
{
    if (text.endsWith(Zero))
        text.chop(Zero.size());
}

void appendZero(QString& text)
{
    if (!text.endsWith(Zero))
        text += Zero;
}

void appendIntegerDigits(QString& text, const QString& digits)
{
    const int n = int(digits.size());
    for (int i = 1; i <= n; ++i) {
        const int digit = digits[i - 1].digitValue();
        // The digits are aligned to the right: 10005 has n = 5, so its places run from 5 to 9 and
        // the text becomes 壹万零伍元.
        const int place = UnitPlace - n + i;
        if (digit != 0) {
            text += Numerals[digit] + Places[place - 1];
        } else if (place == TenThousandPlace) {
            dropTrailingZero(text);
            // 100000000 has nothing between 亿 and 万, so 零 stands in for 万 until a later digit or 元
            // settles it: 壹亿元.
            text += text.endsWith(Places[0]) ? Zero : Places[place - 1];
        } else if (place == UnitPlace) {
            dropTrailingZero(text);
            text += Places[place - 1];
        } else {
            appendZero(text);
        }
    }
}

void appendCents(QString& text, int cents)
{
    const int digits[] = {cents / 10, cents % 10};
    const QString units[] = {u"角"_s, u"分"_s};
    for (int i = 0; i < 2; ++i) {
        if (digits[i] != 0)
            text += Numerals[digits[i]] + units[i];
        else
            appendZero(text);
    }
    // 50 cents give 伍角 and then a 零 that must go; 5 cents keep theirs, as 零伍分.
    dropTrailingZero(text);
}

} // namespace

QString AmountInCapitals(wy::text::Currency amount)
{
    const auto limit = wy::text::Currency::fromInteger(Limit);
    if (amount >= limit || amount <= wy::text::Currency::fromInteger(-Limit))
        return QString();
    const std::optional<wy::text::Currency> inCents = amount.rounded(2);
    Q_ASSERT(inCents); // below the limit, far inside the range
    const std::int64_t ticks = inCents->ticks();
    const std::int64_t magnitude = ticks < 0 ? -ticks : ticks;
    const std::int64_t units = magnitude / wy::text::Currency::Scale;
    // Checked again because rounding can reach the limit: 999,999,999.995 becomes
    // 1,000,000,000.00.
    if (units >= Limit)
        return QString();
    const int cents = int(magnitude % wy::text::Currency::Scale / 100);

    QString text = ticks < 0 ? u"负"_s : QString();
    // Below one yuan the integer part has no digits; zero itself is the digit 0.
    if (units > 0 || cents == 0)
        appendIntegerDigits(text, QString::number(units));
    if (cents != 0)
        appendCents(text, cents);
    return text + u"整"_s;
}

} // namespace wy::services
