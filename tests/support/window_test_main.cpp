// The main of a folder's window tests: a QApplication on the offscreen
// platform.
#include "platform/text/local_time_zone.h"
#include "test_state_reset.h"

#include <QApplication>

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    wy::test::setUpTestProgram(argc, argv);
    return RUN_ALL_TESTS();
}
