/*
 * Builds the payment settings from the session's settings cache. Each call reads the cache afresh,
 * so the result is a snapshot that does not follow later changes.
 */
#include "payments/payment_settings.h"

#include "session/ais_settings_cache.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

int decimals(const char* name)
{
    // Clamped before narrowing to int: a stored 7 becomes 4 and -1 becomes 0.
    return int(std::clamp<std::int64_t>(session::GetAisSet(QString::fromLatin1(name)).asInteger(), 0, 4));
}

} // namespace

PaymentSettings PaymentSettings::fromCache()
{
    PaymentSettings s;
    s.currPeriod = int(session::GetAisSet(u"FCurrPeriod"_s).asInteger());
    s.decimalsJE = decimals("FDecimalJE");
    s.decimalsSJ = decimals("FDecimalSJ");
    // Only this exact text turns the rule on; an empty or different one leaves it off.
    s.lateFee.enabled = session::GetAisSet(u"FLateFeeRule"_s).toText() == u"启用"_s;
    s.lateFee.rate = session::GetAisSet(u"FLateFeeRate"_s).asDouble();
    s.lateFee.decimals = decimals("FDecimalZNJ");
    // An office without a money format still sees amounts with their cents.
    if (const QString format = session::GetAisSet(u"FCurrencyFormat"_s).toText(); !format.isEmpty())
        s.moneyFormat = format;
    return s;
}

} // namespace wy::payments
