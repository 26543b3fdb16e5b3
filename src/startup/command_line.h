#pragma once
// The program's command line, read before any window or display is needed:
// its own options, Qt's documented ones passed on to Qt, and anything else
// refused with the usage text, so that a mistyped shortcut never opens
// another folder's books.
#include <QString>
#include <QStringList>

#include <functional>

namespace wy::startup {

enum class UsageLanguage { Chinese, English };

// The language of the usage text: Chinese when the messages locale (LC_ALL,
// else LC_MESSAGES, else LANG, as the C library reads them) is Chinese.
UsageLanguage usageLanguage(const std::function<QString(const char* variable)>& environment);
// The same, read from this process's environment.
UsageLanguage usageLanguage();

QString usageText(UsageLanguage language);

struct CommandLine {
    enum class Outcome { Start, Help, Version, Refused, CopySet, Backup };
    Outcome outcome = Outcome::Start;
    QString folder;                            // named by --folder; empty when not given
    QString text;                              // what the process prints when it ends here
    QString copySource = {}, copyTarget = {};  // of --copy-set
    QString backupSet = {}, backupFolder = {}; // of --backup
    // 0, or 2 for a refused command line.
    int exitCode() const;
};

// arguments as QCoreApplication::arguments() gives them, the program first.
CommandLine readCommandLine(const QStringList& arguments, UsageLanguage language);
// The process's arguments as QCoreApplication::arguments() gives them, read
// before any application object exists.
QStringList commandLineArguments(int argc, const char* const* argv);

// Prints what an ending command line says (a refusal on standard error) and
// gives the process's exit code.
int answerCommandLine(const CommandLine& line);

} // namespace wy::startup
