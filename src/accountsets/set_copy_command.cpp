#include "accountsets/set_copy_command.h"

#include "accountsets/login_hint.h"
#include "accountsets/set_copy.h"
#include "platform/db/database_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// One line read from standard input, without its end; nothing at its end.
std::optional<QString> readLine()
{
    QByteArray line;
    for (int c = std::getchar(); c != '\n'; c = std::getchar()) {
        if (c == EOF)
            return line.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromLocal8Bit(line));
        line += char(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

constexpr int PasswordTries = 3;

// ADMIN's password for a set made of older books: typed twice on a terminal,
// not shown, and asked again (three tries in all) while it is empty or the two
// entries differ; read as one line from a pipe. Never from the command line,
// where every user of the machine sees it. entriesDiffered: the last try's
// two entries differed, which is then all there is to say.
std::optional<QString> askAdministratorPassword(bool chinese, bool& entriesDiffered)
{
    const bool terminal = isatty(fileno(stdin)) == 1;
    termios shown{};
    if (terminal && tcgetattr(fileno(stdin), &shown) == 0) {
        termios hidden = shown;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fileno(stdin), TCSAFLUSH, &hidden);
    }
    const auto ask = [&](const QString& prompt) {
        if (terminal)
            printOut(prompt);
        std::optional<QString> typed = readLine();
        if (terminal)
            printOut(u"\n"_s);
        return typed;
    };
    std::optional<QString> password;
    for (int tries = 1; tries <= PasswordTries; ++tries) {
        const bool last = tries == PasswordTries;
        const QString prompt = tries > 1
            ? (chinese ? u"请重新设置系统管理员（ADMIN）的密码："_s : u"New password for ADMIN: "_s)
            : (chinese ? u"旧帐套中的操作员密码不能沿用。请为新帐套的系统管理员（ADMIN）设置密码："_s
                       : u"The operators' passwords of the old books are not carried. New password for ADMIN: "_s);
        password = ask(prompt);
        if (!terminal || !password)
            break;
        if (password->isEmpty()) {
            if (!last)
                printOut(chinese ? u"密码不能为空。\n"_s : u"The password cannot be empty.\n"_s);
            continue;
        }
        if (ask(chinese ? u"再输入一次："_s : u"Once more: "_s) == password)
            break;
        password.reset();
        entriesDiffered = last;
        if (!last)
            printOut(chinese ? u"两次输入的密码不同。\n"_s : u"The two entries differ.\n"_s);
    }
    if (terminal)
        tcsetattr(fileno(stdin), TCSAFLUSH, &shown);
    return password;
}

// One line, written over on a terminal; elsewhere (a log) one per table and
// stage, written once the stage is over, so that it counts what it did.
class ProgressLine {
public:
    explicit ProgressLine(bool chinese) : chinese_(chinese), terminal_(isatty(fileno(stdout)) == 1) {}

    bool show(const SetCopyProgress& step)
    {
        const bool copying = step.stage == SetCopyProgress::Stage::Copying;
        const QString count = u"%1/%2"_s.arg(step.tableNumber).arg(step.tableCount);
        const QString line = chinese_ ? (copying ? u"复制 %1 %2：%3 行"_s : u"核对 %1 %2：%3 行"_s)
                                            .arg(count, step.table, QString::number(step.rows))
                                      : (copying ? u"copying %1 %2: %3 rows"_s : u"checking %1 %2: %3 rows"_s)
                                            .arg(count, step.table, QString::number(step.rows));
        if (terminal_) {
            printOut(u"\r"_s + line.leftJustified(width_));
            width_ = std::max(width_, int(line.size()));
        } else if (!pending_.isEmpty() && (step.table != lastTable_ || step.stage != lastStage_)) {
            printOut(pending_ + u'\n');
        }
        pending_ = line;
        lastTable_ = step.table;
        lastStage_ = step.stage;
        return true;
    }

    void end()
    {
        if (terminal_ && width_ > 0)
            printOut(u"\n"_s);
        else if (!terminal_ && !pending_.isEmpty())
            printOut(pending_ + u'\n');
    }

private:
    bool chinese_;
    bool terminal_;
    int width_ = 0;
    QString pending_; // the latest line, not yet written to a log
    QString lastTable_;
    SetCopyProgress::Stage lastStage_ = SetCopyProgress::Stage::Copying;
};

} // namespace

void printOut(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

bool refusePasswordOnCommandLine(const QString& connectionString, bool chinese)
{
    if (!db::databaseStoreOf(connectionString)->carriesPassword())
        return false;
    qCritical().noquote() << u"wuye: "_s
            + (chinese ? u"命令行上的密码其他用户也能看到，不予接受：请用 PGPASSWORD、~/.pgpass 或服务文件。"_s
                       : u"a password on the command line is shown to every user of the machine and is "
                         "refused: use PGPASSWORD, ~/.pgpass or a service file."_s);
    return true;
}

QString copiedSetNextStep(const QString& target, bool toFile, bool passwordGiven, bool chinese)
{
    const QString where =
        toFile ? QDir::toNativeSeparators(QFileInfo(target.trimmed()).absoluteFilePath()) : target.trimmed();
    if (chinese)
        return (toFile ? u"要使用新帐套：在本程序的“连接数据库设置”中选择帐套数据库文件“%1”，点“保存连接”；"_s
                       : u"要使用新帐套：在本程序的“连接数据库设置”中选择“数据库服务器”，按“%1”填写服务器和数据库，"
                         "点“保存连接”；"_s)
                   .arg(where)
            + loginHint(passwordGiven ? SetLogin::AdministratorGiven : SetLogin::CopiedOperators);
    return (toFile ? u"To work on the new set: in the program's 连接数据库设置 (connection settings) choose the "
                     "account-set file %1 and press 保存连接 (save); "_s
                   : u"To work on the new set: in the program's 连接数据库设置 (connection settings) choose "
                     "数据库服务器 (database server), fill in the server and database of \"%1\" and press 保存连接 "
                     "(save); "_s)
               .arg(where)
        + loginHint(passwordGiven ? SetLogin::AdministratorGiven : SetLogin::CopiedOperators, false);
}

int runSetCopyCommand(const QString& source, const QString& target, startup::UsageLanguage language)
{
    const bool chinese = language == startup::UsageLanguage::Chinese;
    const SetPlace from = SetPlace::read(source);
    const SetPlace to = SetPlace::read(target);
    // A source may be older books of any name; a new set's file is named as the program's sets are, so that
    // a server's name mistyped (a libpq string without its "=") is not taken for a file to make.
    if (to.kind == SetPlace::Kind::File && !target.trimmed().endsWith(u".ZQ"_s, Qt::CaseInsensitive)) {
        qCritical().noquote() << u"wuye: "_s
                + (chinese ? u"目标“%1”既不是以 .ZQ 结尾的帐套文件，也不是数据库服务器的连接字符串。"_s
                           : u"the target '%1' is neither an account-set file ending in .ZQ nor a server's "
                             "connection string."_s)
                      .arg(target);
        return 2;
    }
    for (const SetPlace& place : {from, to})
        if (refusePasswordOnCommandLine(place.connectionString(), chinese))
            return 2;
    ProgressLine progress(chinese);
    bool passwordGiven = false;
    bool entriesDiffered = false;
    const SetCopyResult result = copyAccountSet(
        from, to, [&progress](const SetCopyProgress& step) { return progress.show(step); },
        [chinese, &passwordGiven, &entriesDiffered] {
            std::optional<QString> password = askAdministratorPassword(chinese, entriesDiffered);
            passwordGiven = password.has_value();
            return password;
        });
    progress.end();
    if (!result.copied()) {
        // The copy stops at once without the password: the entries that differed are its one reason.
        const Said failure = entriesDiffered
            ? Said{u"系统管理员（ADMIN）的新密码输入了三次，每次两遍都不相同，未复制"_s,
                   u"the two entries of ADMIN's password differed three times: nothing was copied"_s}
            : result.failure;
        qCritical().noquote() << u"wuye: "_s
                + (chinese ? u"复制帐套失败："_s + failure.chinese : u"the copy failed: "_s + failure.english);
        return 1;
    }
    printOut(copyReport(result, chinese));
    printOut(u"\n"_s + copiedSetNextStep(target, to.kind == SetPlace::Kind::File, passwordGiven, chinese) + u"\n"_s);
    return 0;
}

} // namespace wy::accountsets
