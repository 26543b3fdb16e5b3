/*
 * Creates the notifier on first use, so senders and receivers share one object.
 */
#include "session/session_events.h"

namespace wy::session {

SessionEvents& events()
{
    static SessionEvents notifier;
    return notifier;
}

} // namespace wy::session
