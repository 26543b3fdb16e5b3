#include "payments/payment_settings.h"

#include "session/ais_settings_cache.h"

#include <algorithm>

namespace wy::payments {

namespace {

int decimals(const char* name)
{
    return int(std::clamp<std::int64_t>(session::GetAisSet(QString::fromLatin1(name)).asInteger(), 0, 4));
}

} // namespace

PaymentSettings PaymentSettings::fromCache()
{
    PaymentSettings s;
    s.currPeriod = int(session::GetAisSet(QStringLiteral("FCurrPeriod")).asInteger());
    s.decimalsJE = decimals("FDecimalJE");
    s.decimalsSJ = decimals("FDecimalSJ");
    s.lateFee.enabled = session::GetAisSet(QStringLiteral("FLateFeeRule")).toText() == QStringLiteral("启用");
    s.lateFee.rate = session::GetAisSet(QStringLiteral("FLateFeeRate")).asDouble();
    s.lateFee.decimals = decimals("FDecimalZNJ");
    return s;
}

} // namespace wy::payments
