#include "platform/text/local_time_zone.h"

#include <cstdlib>
#include <ctime>

namespace wy::text {

void pinLocalTimeZone()
{
    // Not overwritten: a zone the operator chose stays.
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

} // namespace wy::text
