#include "services/amount_in_capitals.h"

#include <cstdint>

namespace wy::services {
namespace {

constexpr std::int64_t Limit = 1'000'000'000;
const QString Zero = QStringLiteral("零");
const QString Numerals[] = {QString(),
                            QStringLiteral("壹"),
                            QStringLiteral("贰"),
                            QStringLiteral("叁"),
                            QStringLiteral("肆"),
                            QStringLiteral("伍"),
                            QStringLiteral("陆"),
                            QStringLiteral("柒"),
                            QStringLiteral("捌"),
                            QStringLiteral("玖")};
// Places 1 to 9 of the integer part, from 亿 down to 元.
const QString Places[] = {QStringLiteral("亿"), QStringLiteral("仟"), QStringLiteral("佰"),
                          QStringLiteral("拾"), QStringLiteral("万"), QStringLiteral("仟"),
                          QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("元")};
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
        const int place = UnitPlace - n + i;
        if (digit != 0) {
            text += Numerals[digit] + Places[place - 1];
        } else if (place == TenThousandPlace) {
            dropTrailingZero(text);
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
    const QString units[] = {QStringLiteral("角"), QStringLiteral("分")};
    for (int i = 0; i < 2; ++i) {
        if (digits[i] != 0)
            text += Numerals[digits[i]] + units[i];
        else
            appendZero(text);
    }
    dropTrailingZero(text);
}

} // namespace

QString AmountInCapitals(wy::text::Currency amount)
{
    const auto limit = wy::text::Currency::fromInteger(Limit);
    if (amount >= limit || amount <= -limit)
        return QString();
    const std::int64_t ticks = amount.rounded(2).ticks();
    const std::int64_t magnitude = ticks < 0 ? -ticks : ticks;
    const std::int64_t units = magnitude / wy::text::Currency::Scale;
    if (units >= Limit)
        return QString();
    const int cents = int(magnitude % wy::text::Currency::Scale / 100);

    QString text = ticks < 0 ? QStringLiteral("负") : QString();
    // Below one yuan the integer part has no digits; zero itself is the digit 0.
    if (units > 0 || cents == 0)
        appendIntegerDigits(text, QString::number(units));
    if (cents != 0)
        appendCents(text, cents);
    return text + QStringLiteral("整");
}

} // namespace wy::services
