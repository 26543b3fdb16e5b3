#include "accountsets/shared_fee_calculation.h"

#include "session/ais_connection.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

SharedCalculation calculateOnSharedConnection(const FeeCalculationSettings& settings)
{
    SharedCalculation calculation;
    if (const QString opened = session::OpenAisConn(false); !opened.isEmpty()) {
        session::CloseAisConn(true); // gives back whatever the failed opening left counted
        return {false, opened + u"\r\n"_s};
    }
    calculation.failure = FeeCalculation(session::AisConn()).run(settings);
    session::CloseAisConn(true);
    return calculation;
}

} // namespace wy::accountsets
