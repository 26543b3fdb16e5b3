#include "accountsets/fee_calculation.h"
#include "app/program_windows.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/fonts.h"
#include "platform/ui/qt_translations.h"
#include "services/program_info.h"
#include "startup/main_module.h"
#include <QApplication>

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    QCoreApplication::setApplicationVersion(wy::services::DefaultAppVersion);
    // The command line is read before the display opens: --help and --version need none.
    const wy::startup::ProgramFolderChoice folder = [&] {
        const QCoreApplication commandLine(argc, argv);
        return wy::startup::chooseProgramFolder(wy::startup::namedProgramFolder(QCoreApplication::arguments()),
                                                QCoreApplication::applicationDirPath());
    }();
    QApplication app(argc, argv);
    wy::ui::installFontSubstitutions();
    wy::ui::installQtTranslations(&app);
    wy::app::registerProgramWindows();
    if (wy::startup::Main(folder, &wy::accountsets::calculateFeesOnFile) == wy::startup::StartupEnd::Ended)
        return 0;
    return app.exec();
}
