/*
 * Brackets the fee calculation between the opening and the closing of the session's shared
 * connection. The closing's message is kept apart from the calculation's, so neither failure hides
 * the other.
 */
#include "accountsets/shared_fee_calculation.h"

#include "session/ais_connection.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

SharedCalculation calculateOnSharedConnection(const FeeCalculationSettings& settings)
{
    SharedCalculation calculation;
    if (const QString opened = session::OpenAisConn(); !opened.isEmpty()) {
        // gives back whatever the failed opening left counted
        return {false, opened + u"\r\n"_s, session::CloseAisConn()};
    }
    calculation.failure = FeeCalculation(session::AisConn()).run(settings);
    calculation.closing = session::CloseAisConn();
    return calculation;
}

} // namespace wy::accountsets
