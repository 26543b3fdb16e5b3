/*
 * Pairs one successful open with one close through held_, so a repeated take or release leaves the
 * shared connection's holds unchanged.
 */
#include "session/windows/ais_conn_hold.h"

#include "session/windows/connection_failures.h"

namespace wy::session {

QString AisConnHold::take(bool showErrors)
{
    if (held_)
        return {};
    QString failure = showErrors ? openAisConnShowing() : OpenAisConn();
    held_ = failure.isEmpty();
    return failure;
}

void AisConnHold::release()
{
    if (held_)
        closeAisConnShowing();
    held_ = false;
}

} // namespace wy::session
