#include "platform/text/clock.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/program_hooks.h"
#include "services/program_info.h"
#include "session/session.h"
#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Puts the program's process-wide state as start-up leaves it, before the
// first test and after every test, so that no fixture has to: the session (its connection closed, the argument arrays
// empty), the program's titles and look, the main window hook, the dialogs
// seam and the clock.
class StateReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override { reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { reset(); }

private:
    static void reset()
    {
        wy::session::resetSession();
        wy::services::resetProgramLook();
        wy::ui::setMainWindow(nullptr);
        wy::ui::resetDialogs();
        wy::text::Clock::reset();
    }
};

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateReset);
    return RUN_ALL_TESTS();
}
