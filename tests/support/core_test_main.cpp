// The main of a core's tests: a QCoreApplication, no window system at all,
// so that a core reaching for a window fails its tests.
#include "platform/text/local_time_zone.h"
#include "test_state_reset.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    wy::test::setUpTestProgram(argc, argv);
    return RUN_ALL_TESTS();
}
