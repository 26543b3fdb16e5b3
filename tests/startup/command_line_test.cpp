// What the command line starts, answers or refuses, in the usage's two languages.
#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

using Outcome = CommandLine::Outcome;

// The rows fix how neighbouring arguments interact. --folder takes the next argument even when it
// begins with a dash, as in '-odd name', but a Qt option such as -style refuses '--foldr' as its
// value; -geometry still takes '-0+0'. Qt's options work with one dash or two, while --folder
// needs both, so -folder is unknown. -h wins over an unknown option after it, and a second
// --folder is refused.
TEST(CommandLineReading, OwnOptionsAndQtsStartOrAnswerAnythingElseIsRefusedWithTheUsage)
{
    const struct {
        QStringList arguments;
        Outcome outcome;
        QString folder;
        QString printed; // the start of what the process prints
    } cases[] = {
        {{}, Outcome::Start, {}, {}},
        {{u"--folder"_s, u"/srv/office"_s}, Outcome::Start, u"/srv/office"_s, {}},
        {{u"--folder=/srv/office"_s}, Outcome::Start, u"/srv/office"_s, {}},
        {{u"--folder"_s, u"-odd name"_s}, Outcome::Start, u"-odd name"_s, {}},
        {{u"-platform"_s, u"offscreen"_s, u"--folder"_s, u"/f"_s}, Outcome::Start, u"/f"_s, {}},
        {{u"--platform"_s, u"xcb"_s, u"-style=fusion"_s, u"-reverse"_s, u"-qwindowtitle"_s, u"x"_s},
         Outcome::Start,
         {},
         {}},
        {{u"-display"_s, u":1"_s, u"-session"_s, u"abc"_s, u"-qmljsdebugger=port:1"_s}, Outcome::Start, {}, {}},
        {{u"--help"_s}, Outcome::Help, {}, u"Usage: wuye [--folder DIR]\n"_s},
        {{u"-h"_s, u"--foldr"_s}, Outcome::Help, {}, u"Usage: wuye"_s},
        {{u"--version"_s}, Outcome::Version, {}, u"wuye 3.01\n"_s},
        {{u"-v"_s}, Outcome::Version, {}, u"wuye 3.01\n"_s},
        {{u"--foldr"_s, u"/home/u/typo"_s}, Outcome::Refused, {}, u"wuye: unknown option '--foldr'.\n\nUsage:"_s},
        {{u"-folder"_s, u"x"_s}, Outcome::Refused, {}, u"wuye: unknown option '-folder'."_s},
        {{u"/home/u/books"_s}, Outcome::Refused, {}, u"wuye: unexpected argument '/home/u/books'"_s},
        {{u"--folder"_s, u"/a"_s, u"extra"_s}, Outcome::Refused, {}, u"wuye: unexpected argument 'extra'"_s},
        {{u"--folder"_s}, Outcome::Refused, {}, u"wuye: option --folder needs a folder."_s},
        {{u"--folder="_s}, Outcome::Refused, {}, u"wuye: option --folder needs a folder."_s},
        {{u"--folder"_s, u"/a"_s, u"--folder"_s, u"/b"_s}, Outcome::Refused, {}, u"wuye: option --folder may"_s},
        // A mistyped option where Qt reads a value would become the value unseen.
        {{u"-style"_s, u"--foldr"_s, u"/f"_s},
         Outcome::Refused,
         {},
         u"wuye: option '-style' needs a value ('--foldr'"_s},
        {{u"-platform"_s, u"-folder"_s}, Outcome::Refused, {}, u"wuye: option '-platform' needs a value"_s},
        {{u"-geometry"_s, u"-0+0"_s}, Outcome::Start, {}, {}},
        {{u"--help-all"_s}, Outcome::Refused, {}, u"wuye: unknown option '--help-all'."_s},
        {{u"-"_s}, Outcome::Refused, {}, u"wuye: unexpected argument '-'"_s},
        {{u"--copy-set"_s, u"A.ZQ"_s}, Outcome::Refused, {}, u"wuye: option --copy-set needs a source and a target."_s},
        {{u"--copy-set"_s, u"A.ZQ"_s, u"service=office"_s}, Outcome::CopySet, {}, {}},
        {{u"--backup"_s, u"A.ZQ"_s}, Outcome::Refused, {}, u"wuye: option --backup needs a set and a folder."_s},
        {{u"--backup"_s, u"service=office"_s, u"/srv/backups"_s}, Outcome::Backup, {}, {}},
    };
    for (const auto& c : cases) {
        const QString shown = c.arguments.join(u' ');
        // The program's name goes first, as in a real argument list, and is not itself read as an
        // unexpected argument.
        const CommandLine line = readCommandLine(QStringList{u"wuye"_s} + c.arguments, UsageLanguage::English);
        EXPECT_EQ(line.outcome, c.outcome) << shown.toStdString();
        // This is checked for refusals too: '--folder /a extra' must leave the folder empty and
        // not hand back /a.
        EXPECT_EQ(line.folder, c.folder) << shown.toStdString();
        // Every string starts with the empty string, so rows without printed text check nothing
        // here; a start is enough for the others because the usage that follows is long.
        EXPECT_TRUE(line.text.startsWith(c.printed)) << shown.toStdString() << "\n" << line.text.toStdString();
        // Help and version count as success with 0, the same as a start, a copy or a backup; a
        // refusal gives 2, so a calling script can tell it apart.
        EXPECT_EQ(line.exitCode(), c.outcome == Outcome::Refused ? 2 : 0) << shown.toStdString();
        if (c.outcome == Outcome::Refused) {
            // A refusal is its message followed by the whole usage text, in the language asked
            // for.
            EXPECT_TRUE(line.text.endsWith(usageText(UsageLanguage::English))) << shown.toStdString();
        }
    }
}

// The reader hands both names on untouched: the query part '?sslmode=require' stays in the target,
// and nothing decides here whether a name is a file or a server.
TEST(CommandLineReading, CopySetNamesItsSourceAndTargetAsGiven)
{
    const CommandLine line = readCommandLine(
        {u"wuye"_s, u"--copy-set"_s, u"/srv/wuye/2024.ZQ"_s, u"postgresql://clerk@db.office/wuye?sslmode=require"_s},
        UsageLanguage::English);
    EXPECT_EQ(line.outcome, Outcome::CopySet);
    EXPECT_EQ(line.copySource, u"/srv/wuye/2024.ZQ"_s);
    EXPECT_EQ(line.copyTarget, u"postgresql://clerk@db.office/wuye?sslmode=require"_s);
}

// The order matters, set first and folder second, since both are bare arguments after --backup.
TEST(CommandLineReading, BackupNamesItsSetAndFolderAsGiven)
{
    const CommandLine line =
        readCommandLine({u"wuye"_s, u"--backup"_s, u"/srv/wuye/WY.ZQ"_s, u"/mnt/backups"_s}, UsageLanguage::English);
    EXPECT_EQ(line.outcome, Outcome::Backup);
    EXPECT_EQ(line.backupSet, u"/srv/wuye/WY.ZQ"_s);
    EXPECT_EQ(line.backupFolder, u"/mnt/backups"_s);
}

TEST(CommandLineReading, AChineseMessagesLocaleGetsTheUsageAndRefusalsInChinese)
{
    // The language is passed in, so these checks don't depend on the locale of the machine that
    // runs them.
    const CommandLine help = readCommandLine({u"wuye"_s, u"--help"_s}, UsageLanguage::Chinese);
    EXPECT_TRUE(help.text.startsWith(
        u"用法：wuye [--folder 文件夹]\n      wuye --copy-set 源 目标\n      wuye --backup 帐套 文件夹\n物业管理系统："_s))
        << help.text.toStdString();
    EXPECT_TRUE(help.text.contains(u"WUYE_FOLDER"_s));
    const CommandLine refused = readCommandLine({u"wuye"_s, u"--foldr"_s, u"x"_s}, UsageLanguage::Chinese);
    // The whole text is compared here, not only its start: message, blank line, usage. The 'wuye:'
    // prefix stays the same in both languages.
    EXPECT_EQ(refused.text, u"wuye: 未知的选项“--foldr”。\n\n"_s + usageText(UsageLanguage::Chinese));

    // LC_ALL outranks LC_MESSAGES, which outranks LANG, and the first one that is set decides
    // alone. With LC_MESSAGES=C over LANG=zh_CN.UTF-8 the answer is English, because C is a choice
    // and not a gap to be filled from LANG. Both zh_CN and zh_TW give Chinese, and no variables at
    // all give English.
    const struct {
        std::map<std::string, QString> environment;
        UsageLanguage expected;
    } cases[] = {
        {{{"LANG", u"zh_CN.UTF-8"_s}}, UsageLanguage::Chinese},
        {{{"LANG", u"zh_TW.UTF-8"_s}}, UsageLanguage::Chinese},
        {{{"LANG", u"en_US.UTF-8"_s}}, UsageLanguage::English},
        {{{"LANG", u"C.UTF-8"_s}}, UsageLanguage::English},
        {{}, UsageLanguage::English},
        {{{"LANG", u"en_US.UTF-8"_s}, {"LC_MESSAGES", u"zh_CN.UTF-8"_s}}, UsageLanguage::Chinese},
        {{{"LANG", u"zh_CN.UTF-8"_s}, {"LC_MESSAGES", u"C"_s}}, UsageLanguage::English},
        {{{"LC_ALL", u"zh_CN.UTF-8"_s}, {"LC_MESSAGES", u"C"_s}}, UsageLanguage::Chinese},
        {{{"LC_ALL", u"C"_s}, {"LANG", u"zh_CN.UTF-8"_s}}, UsageLanguage::English},
    };
    for (const auto& c : cases) {
        // Stands in for the process environment, which the test therefore never changes. A
        // variable that is absent reads as a null string. The lambda refers to the current row, so
        // it must not outlive this turn of the loop.
        const auto lookUp = [&](const char* variable) {
            const auto found = c.environment.find(variable);
            return found == c.environment.end() ? QString() : found->second;
        };
        EXPECT_EQ(usageLanguage(lookUp), c.expected);
    }
}

} // namespace
} // namespace wy::startup
