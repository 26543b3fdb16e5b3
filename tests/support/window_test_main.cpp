// The main of a folder's window tests: a QApplication on the offscreen
// platform, the program's print system in place, and the windows' own
// process-wide state (the main window hook, the dialogs seam) put back after
// every test as the core's is.
#include "platform/print/windows/cups_print_system.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/program_hooks.h"
#include "test_state_reset.h"

#include <QApplication>

namespace {

class WindowStateReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override { reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { reset(); }

private:
    static void reset()
    {
        wy::ui::setMainWindow(nullptr);
        wy::ui::resetDialogs();
    }
};

} // namespace

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    wy::print::CupsPrintSystem cups;
    const wy::print::ScopedPrintSystem printing(cups);
    wy::test::setUpTestProgram(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowStateReset);
    return RUN_ALL_TESTS();
}
