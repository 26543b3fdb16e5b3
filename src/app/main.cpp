/*
 * Starts the program. The command line is settled first: any outcome but Start is handled under a
 * QCoreApplication, and its result is the exit code. Otherwise a QApplication is set up with
 * printing, icon, fonts, translations and windows, and startup::Main decides whether the event
 * loop runs at all.
 */
#include "accountsets/backup_command.h"
#include "accountsets/fee_calculation.h"
#include "accountsets/set_copy_command.h"
#include "app/program_icon.h"
#include "app/program_windows.h"
#include "platform/print/windows/cups_print_system.h"
#include "platform/text/local_time_zone.h"
#include "platform/ui/fonts.h"
#include "platform/ui/qt_translations.h"
#include "services/backup_after_login.h"
#include "services/program_info.h"
#include "startup/command_line.h"
#include "startup/program_folder.h"
#include "startup/windows/main_module.h"
#include <QApplication>

int main(int argc, char** argv)
{
    wy::ui::FontsReadAhead fonts;
    wy::text::pinLocalTimeZone();
    // A static call that needs no application object, so it holds for commands and windows alike.
    QCoreApplication::setApplicationVersion(wy::services::DefaultAppVersion);
    // The command line is read before the display opens: --help, --version and a refused option need none, nor do
    // the commands, which run on an application without windows.
    const wy::startup::CommandLine line =
        wy::startup::readCommandLine(wy::startup::commandLineArguments(argc, argv), wy::startup::usageLanguage());
    if (line.outcome != wy::startup::CommandLine::Outcome::Start) {
        const QCoreApplication commandLine(argc, argv);
        if (line.outcome == wy::startup::CommandLine::Outcome::CopySet)
            return wy::accountsets::runSetCopyCommand(line.copySource, line.copyTarget, wy::startup::usageLanguage());
        if (line.outcome == wy::startup::CommandLine::Outcome::Backup)
            return wy::accountsets::runBackupCommand(line.backupSet, line.backupFolder, wy::startup::usageLanguage());
        return wy::startup::answerCommandLine(line);
    }
    QApplication app(argc, argv);
    // Chosen only now because applicationDirPath() needs the application object.
    const wy::startup::ProgramFolderChoice folder = wy::startup::chooseProgramFolder(
        wy::startup::namedProgramFolder(line.folder), QCoreApplication::applicationDirPath());
    // Declared after app and before the scope that refers to it, so it is destroyed after printing
    // ends and before app is.
    wy::print::CupsPrintSystem cups;
    const wy::print::ScopedPrintSystem printing(cups);
    QApplication::setWindowIcon(wy::app::programIcon());
    fonts.finish();
    wy::ui::installFontSubstitutions();
    wy::ui::installQtTranslations(&app);
    wy::app::registerProgramWindows();
    wy::services::setBackupAfterLogin(wy::services::BackupAfterLogin::ApartAtLowestPriority);
    switch (wy::startup::Main(folder, &wy::accountsets::calculateFeesOnFile)) {
    // Ended and Failed return here without entering the event loop; only an open main window needs
    // it.
    case wy::startup::StartupEnd::Ended: return 0;
    case wy::startup::StartupEnd::Failed: return 1;
    case wy::startup::StartupEnd::MainWindowOpen: break;
    }
    return app.exec();
}
