/*
 * Turns the argument list into one CommandLine value and prints what an ending one has to say.
 * commandLineArguments makes the list, usageLanguage picks the wording, readCommandLine walks the
 * list once and stops at the first argument that is refused or asks for help or version, and
 * answerCommandLine prints the text and returns the exit code. The reader prints nothing itself.
 * Qt's options are only stepped over and leave no trace in the result, so Qt has to get them from
 * the original arguments.
 */
#include "startup/command_line.h"

#include "services/program_info.h"
#include "startup/program_folder.h"

#include <QDebug>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// The options Qt documents for QGuiApplication and QApplication on this
// platform; Qt reads them with one dash or two.
const QStringList QtOptionsWithValue = {
    u"platform"_s,        u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s,
    u"qwindowgeometry"_s, u"qwindowicon"_s,        u"qwindowtitle"_s,  u"session"_s,
    u"display"_s,         u"geometry"_s,           u"style"_s,         u"stylesheet"_s};
// Flags stand alone, so the argument after one is read as an argument of its own.
const QStringList QtFlags = {u"reverse"_s, u"widgetcount"_s};
// Here the value sits in the same argument, as in "-style=fusion". That name does not equal the
// plain "style" above, so it needs a test by prefix.
const QStringList QtOptionsJoined = {u"style="_s, u"stylesheet="_s, u"qmljsdebugger="_s};

// The option's name without its dashes; empty for an argument that is not an option.
QString optionName(const QString& argument)
{
    // Two dashes are tested first, since "--folder" also starts with one. A lone "-" or "--" gives
    // an empty name and is refused like a plain word.
    if (argument.startsWith(u"--"_s))
        return argument.mid(2);
    if (argument.startsWith(u'-') && argument.size() > 1)
        return argument.mid(1);
    return {};
}

// An argument spelt as an option: "--x" or "-x" with a letter, not a value such as the geometry "-0+0".
bool looksLikeOption(const QString& argument)
{
    // The letter is asked for only after a single dash: "-style" looks like an option and "-5"
    // does not, while "--5" does. The size test comes first so that argument[1] exists.
    return argument.startsWith(u"--"_s) || (argument.size() > 1 && argument[0] == u'-' && argument[1].isLetter());
}

// The "=" belongs to the prefix, so "style=fusion" matches and "styled" does not.
bool isQtOptionJoined(const QString& name)
{
    for (const QString& prefix : QtOptionsJoined) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

// Puts the reason first and the whole usage after a blank line. The result ends with the usage
// text's line break, which answerCommandLine takes off again.
QString refusalText(UsageLanguage language, const QString& reason)
{
    return u"wuye: "_s + reason + u"\n\n"_s + usageText(language);
}

// The refusal reasons in one language. unknownOption and extraArgument take the refused argument
// as %1; qtValueMissing takes the option as %1 and the argument found in its value's place as %2;
// the others are used as they stand.
struct Wording {
    QString unknownOption, extraArgument, folderMissing, folderTwice, copySetMissing, backupMissing, qtValueMissing;
};

const Wording& wordingOf(UsageLanguage language)
{
    // Both tables are filled by position, so a new reason must go to the same place in the struct
    // and in both lists. Being static, they outlive the call, which lets the reader keep a
    // reference.
    static const Wording chinese{u"未知的选项“%1”。"_s,
                                 u"多余的参数“%1”（文件夹请用 --folder 指定）。"_s,
                                 u"选项 --folder 缺少文件夹。"_s,
                                 u"选项 --folder 只能给出一次。"_s,
                                 u"选项 --copy-set 需要源和目标两个参数。"_s,
                                 u"选项 --backup 需要帐套和文件夹两个参数。"_s,
                                 u"选项“%1”缺少值（“%2”不是它的值）。"_s};
    static const Wording english{u"unknown option '%1'."_s,
                                 u"unexpected argument '%1' (name a folder with --folder)."_s,
                                 u"option --folder needs a folder."_s,
                                 u"option --folder may be given only once."_s,
                                 u"option --copy-set needs a source and a target."_s,
                                 u"option --backup needs a set and a folder."_s,
                                 u"option '%1' needs a value ('%2' is not one)."_s};
    return language == UsageLanguage::Chinese ? chinese : english;
}

} // namespace

UsageLanguage usageLanguage(const std::function<QString(const char* variable)>& environment)
{
    // The first variable that is not empty decides alone, even against the later ones: LC_ALL=C
    // with LANG=zh_CN.UTF-8 gives English. Only the leading "zh" is compared, so zh_TW counts as
    // Chinese too.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment(variable);
        if (!value.isEmpty())
            return value.startsWith(u"zh"_s) ? UsageLanguage::Chinese : UsageLanguage::English;
    }
    return UsageLanguage::English;
}

UsageLanguage usageLanguage()
{
    return usageLanguage([](const char* variable) { return qEnvironmentVariable(variable); });
}

QString usageText(UsageLanguage language)
{
    // In both texts %1 is the title and %2 the name of the folder variable. Giving arg both values
    // at once fills them in one pass, so a percent sign inside the first is not taken for a place
    // to fill.
    if (language == UsageLanguage::Chinese) {
        return u"用法：wuye [--folder 文件夹]\n"
               "      wuye --copy-set 源 目标\n"
               "      wuye --backup 帐套 文件夹\n"
               "%1：物业管理处的收费与帐务。\n"
               "\n"
               "选项：\n"
               "  --folder 文件夹   程序文件夹（POS_CONFIG.ZQ、演示帐套和备份所在），没有时建立；\n"
               "                    也可由环境变量 %2 指定。\n"
               "  --copy-set 源 目标\n"
               "                    把帐套复制到空的目标后退出，不需要显示器：源和目标各是一个 .ZQ 文件，\n"
               "                    或 PostgreSQL 的连接字符串（postgresql://… 、service=… 或 键=值）；\n"
               "                    源文件可以是任何名称，目标文件必须以 .ZQ 结尾；\n"
               "                    源也可以是旧版本的帐套（Jet 文件，.mdb 或 .ZQ），复制成本程序的帐套：\n"
               "                    原操作员密码不能沿用，复制前输入系统管理员（ADMIN）的新密码\n"
               "                    （终端上输入两次，不显示；不是终端时读标准输入的一行）；\n"
               "                    目标已存在且不是空的时拒绝；复制后核对每个表的行数和校验值。\n"
               "                    复制到服务器时各操作员得到自己的服务器登录：复制前输入“登录名单”登录\n"
               "                    和系统管理员（ADMIN）在服务器上的密码（方式同上，不是终端时各读一行），\n"
               "                    复制后显示各操作员的一次性密码（只显示这一次）。\n"
               "                    服务器密码取自 PGPASSWORD、~/.pgpass 或服务文件。\n"
               "  --backup 帐套 文件夹\n"
               "                    把帐套（.ZQ 文件或连接字符串）备份到文件夹后退出，不需要显示器：\n"
               "                    与每天第一次登录时的自动备份相同（检查、复制到第二备份文件夹、\n"
               "                    记录、清理旧的备份）；成功时显示备份文件的名称。\n"
               "  -h, --help        显示本说明后退出。\n"
               "  -v, --version     显示版本后退出。\n"
               "\n"
               "Qt 的选项（-platform、-style、-display 等）交给 Qt。\n"_s.arg(services::DefaultAppTitle,
                                                                              QLatin1String(ProgramFolderVariable));
    }
    return u"Usage: wuye [--folder DIR]\n"
           "       wuye --copy-set SOURCE TARGET\n"
           "       wuye --backup SET FOLDER\n"
           "%1: fee charging and accounting for a property management office.\n"
           "\n"
           "Options:\n"
           "  --folder DIR     the program folder (POS_CONFIG.ZQ, the demo account set, backups),\n"
           "                   made when missing; the environment variable %2 names it too.\n"
           "  --copy-set SOURCE TARGET\n"
           "                   copy an account set into an empty target and exit, without a display:\n"
           "                   each a .ZQ file or a PostgreSQL connection string (postgresql://…,\n"
           "                   service=… or key=value); a source file may have any name, a target\n"
           "                   file must end in .ZQ; a target that exists and is not empty is\n"
           "                   refused; every table's rows and checksum are checked after the copy.\n"
           "                   The source may be older books (a Jet file, .mdb or .ZQ), which become\n"
           "                   a set of this program: their passwords are not carried, and ADMIN's\n"
           "                   new password is asked for before the copy (twice on a terminal, not\n"
           "                   shown; else one line of the standard input).\n"
           "                   Onto a server each operator gets a login of their own: the passwords\n"
           "                   of the login list and of ADMIN's server login are asked for first\n"
           "                   (the same way, one line each), and each operator's one-time password\n"
           "                   is printed once.\n"
           "                   The server's password comes from PGPASSWORD, ~/.pgpass or the\n"
           "                   service file.\n"
           "  --backup SET FOLDER\n"
           "                   back the set (a .ZQ file or a connection string) up into the folder\n"
           "                   and exit, without a display: as the automatic backup of a day's\n"
           "                   first login does (checked, copied onto the second folder, recorded,\n"
           "                   older ones pruned); prints the backup file's name when done.\n"
           "  -h, --help       show this text and exit.\n"
           "  -v, --version    show the version and exit.\n"
           "\n"
           "Qt's own options (-platform, -style, -display …) are passed to Qt.\n"_s.arg(
               services::DefaultAppTitle, QLatin1String(ProgramFolderVariable));
}

// For a copy or a backup, 0 says only that the command line was understood, not that the work
// succeeded.
int CommandLine::exitCode() const
{
    return outcome == Outcome::Refused ? 2 : 0;
}

CommandLine readCommandLine(const QStringList& arguments, UsageLanguage language)
{
    const Wording& wording = wordingOf(language);
    // Each refusal is a fresh CommandLine, so a folder or a set read before the mistake is not
    // passed on with it.
    const auto refuse = [&](const QString& reason) {
        return CommandLine{CommandLine::Outcome::Refused, {}, refusalText(language, reason)};
    };
    CommandLine line;
    bool folderGiven = false;
    // Starts at 1 because the first entry is the program. Options with a separate value move i on
    // inside the body, so that the value is not read as an option in the next round.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const QString name = optionName(argument);
        // Bare words are not accepted: "/data/books" or an empty argument ends here, with a hint
        // at --folder.
        if (name.isEmpty())
            return refuse(wording.extraArgument.arg(argument));
        // The program's own options are compared with the whole argument, not with name, so
        // "-help" with one dash is refused as unknown further down. Help ends the reading at once:
        // in "-h --foldr" the mistake is not reached, in "--foldr -h" it is refused first.
        if (argument == u"-h"_s || argument == u"--help"_s)
            return {CommandLine::Outcome::Help, {}, usageText(language)};
        if (argument == u"-v"_s || argument == u"--version"_s)
            return {CommandLine::Outcome::Version, {}, u"wuye "_s + services::DefaultAppVersion + u'\n'};
        if (argument == u"--folder"_s || argument.startsWith(u"--folder="_s)) {
            // A second --folder is refused even when it names the same folder, so that neither one
            // silently wins.
            if (folderGiven)
                return refuse(wording.folderTwice);
            folderGiven = true;
            const bool joined = argument != u"--folder"_s;
            // ++i runs only for the form in two arguments and leaves i on the value. For "wuye
            // --folder" alone it becomes 2 with a list of 2, so the folder is missing.
            if (!joined && ++i >= arguments.size())
                return refuse(wording.folderMissing);
            // Only the first "=" separates: "--folder=/data/a=b" gives "/data/a=b".
            line.folder = joined ? argument.mid(argument.indexOf(u'=') + 1) : arguments.at(i);
            // Catches "--folder=" as well as an empty next argument; an empty folder in the result
            // would read as no --folder at all.
            if (line.folder.isEmpty())
                return refuse(wording.folderMissing);
            continue;
        }
        if (argument == u"--copy-set"_s) {
            // Both values must follow. For "wuye --copy-set a b" i is 1 and the size 4, so 3 >= 4
            // is false and reading goes on; without b the size is 3 and the line is refused.
            if (i + 2 >= arguments.size())
                return refuse(wording.copySetMissing);
            line.outcome = CommandLine::Outcome::CopySet;
            line.copySource = arguments.at(++i);
            line.copyTarget = arguments.at(++i);
            continue;
        }
        if (argument == u"--backup"_s) {
            // The same count as for --copy-set, made before either field is filled.
            if (i + 2 >= arguments.size())
                return refuse(wording.backupMissing);
            line.outcome = CommandLine::Outcome::Backup;
            line.backupSet = arguments.at(++i);
            line.backupFolder = arguments.at(++i);
            continue;
        }
        // name has no dashes, so "-style" and "--style" both match. "-geometry -0+0" passes and
        // its value is skipped; a "-style" that ends the line passes too, and i then stands beyond
        // the list, which ends the loop.
        if (QtOptionsWithValue.contains(name)) {
            // Qt reads the next argument as the value, or the option alone when it ends the line; a
            // mistyped option there would become the value (a style named "--foldr") unseen.
            if (i + 1 < arguments.size() && looksLikeOption(arguments.at(i + 1)))
                return refuse(wording.qtValueMissing.arg(argument, arguments.at(i + 1)));
            ++i;
            continue;
        }
        if (QtFlags.contains(name) || isQtOptionJoined(name))
            continue;
        // Also reached by "--copy-set=x" and "--backup=x": of the program's own options only
        // --folder has a joined form.
        return refuse(wording.unknownOption.arg(argument));
    }
    return line;
}

QStringList commandLineArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    // The system hands over bytes in the local encoding; decoding them as such keeps Chinese
    // folder names intact.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int answerCommandLine(const CommandLine& line)
{
    // A refusal is said through the log, which writes to standard error; what was asked for goes to standard output.
    if (line.outcome == CommandLine::Outcome::Refused) {
        // noquote keeps the text as written, where QDebug would quote it and escape its line
        // breaks. One line break is taken off because the log ends the message with its own.
        qCritical().noquote() << line.text.chopped(line.text.endsWith(u'\n') ? 1 : 0);
    } else {
        // fputs does not read the text as a format, so a percent sign prints as it is. The
        // converted bytes live until the end of this statement, long enough for the call.
        std::fputs(line.text.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }
    return line.exitCode();
}

} // namespace wy::startup
