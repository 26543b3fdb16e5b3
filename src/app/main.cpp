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
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(wy::services::DefaultAppVersion);
    const wy::startup::ProgramFolderChoice folder = wy::startup::chooseProgramFolder(
        wy::startup::namedProgramFolder(QApplication::arguments()), QApplication::applicationDirPath());
    wy::ui::installFontSubstitutions();
    wy::ui::installQtTranslations(&app);
    wy::app::registerProgramWindows();
    if (wy::startup::Main(folder, &wy::accountsets::calculateFeesOnFile) == wy::startup::StartupEnd::Ended)
        return 0;
    return app.exec();
}
