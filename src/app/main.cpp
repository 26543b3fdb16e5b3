#include "app/program_windows.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/fonts.h"
#include "platform/ui/qt_translations.h"
#include "startup/main_module.h"
#include <QApplication>

int main(int argc, char** argv)
{
    wy::text::pinLocalTimeZone();
    QApplication app(argc, argv);
    wy::ui::installFontSubstitutions();
    wy::ui::installQtTranslations(&app);
    wy::app::registerProgramWindows();
    if (wy::startup::Main() == wy::startup::StartupEnd::Ended)
        return 0;
    return app.exec();
}
