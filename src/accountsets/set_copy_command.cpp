#include "accountsets/set_copy_command.h"

#include "accountsets/login_hint.h"
#include "accountsets/own_logins.h"
#include "accountsets/set_copy.h"
#include "accountsets/set_copy_run.h"
#include "platform/db/database_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>
#include <utility>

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

// What a password is asked with, and the refusal of a copy that gets none.
struct PasswordWords {
    Said first, again;
    Said none;     // empty where the copy itself says it (older books in a file)
    Said differed; // the last try's two entries differed
};

const PasswordWords& wordsOf(CopyPassword which)
{
    static const PasswordWords olderBooks{
        {u"旧帐套中的操作员密码不能沿用。请为新帐套的系统管理员（ADMIN）设置密码："_s,
         u"The operators' passwords of the old books are not carried. New password for ADMIN: "_s},
        {u"请重新设置系统管理员（ADMIN）的密码："_s, u"New password for ADMIN: "_s},
        {},
        {u"系统管理员（ADMIN）的新密码输入了三次，每次两遍都不相同，未复制"_s,
         u"the two entries of ADMIN's password differed three times: nothing was copied"_s}};
    static const PasswordWords lobby{
        {lobbyPasswordPrompt(true), lobbyPasswordPrompt(false)},
        {u"请重新设置“登录名单”登录的密码："_s, u"Password of the login list: "_s},
        {u"没有给出“登录名单”登录的密码，未复制"_s, u"no password for the login list was given: nothing was copied"_s},
        {u"“登录名单”登录的密码输入了三次，每次两遍都不相同，未复制"_s,
         u"the two entries of the login list's password differed three times: nothing was copied"_s}};
    static const PasswordWords server{
        {administratorPasswordPrompt(true), administratorPasswordPrompt(false)},
        {u"请重新设置系统管理员（ADMIN）在服务器上的登录密码："_s, u"ADMIN's own password on the server: "_s},
        {u"没有给出系统管理员（ADMIN）在服务器上的登录密码，未复制"_s,
         u"no password for ADMIN's login on the server was given: nothing was copied"_s},
        {u"系统管理员（ADMIN）在服务器上的登录密码输入了三次，每次两遍都不相同，未复制"_s,
         u"the two entries of ADMIN's password on the server differed three times: nothing was copied"_s}};
    if (which == CopyPassword::OlderBooksAdministrator)
        return olderBooks;
    return which == CopyPassword::Lobby ? lobby : server;
}

// A password typed twice on a terminal, not shown, and asked again (three
// tries in all) while it is empty or the two entries differ; read as one line
// from a pipe.
AskedPassword askPassword(CopyPassword which, bool chinese)
{
    const PasswordWords& words = wordsOf(which);
    const bool terminal = isatty(fileno(stdin)) == 1;
    termios shown{};
    if (terminal && tcgetattr(fileno(stdin), &shown) == 0) {
        termios hidden = shown;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fileno(stdin), TCSAFLUSH, &hidden);
    }
    const auto ask = [&](const Said& prompt) {
        if (terminal)
            printOut(chinese ? prompt.chinese : prompt.english);
        std::optional<QString> typed = readLine();
        if (terminal)
            printOut(u"\n"_s);
        return typed;
    };
    AskedPassword asked;
    for (int tries = 1; tries <= PasswordTries; ++tries) {
        const bool last = tries == PasswordTries;
        asked.typed = ask(tries > 1 ? words.again : words.first);
        if (!terminal || !asked.typed)
            break;
        if (asked.typed->isEmpty()) {
            if (!last)
                printOut(chinese ? u"密码不能为空。\n"_s : u"The password cannot be empty.\n"_s);
            continue;
        }
        if (ask({u"再输入一次："_s, u"Once more: "_s}) == asked.typed)
            break;
        asked.typed.reset();
        asked.entriesDiffered = last;
        if (!last)
            printOut(chinese ? u"两次输入的密码不同。\n"_s : u"The two entries differ.\n"_s);
    }
    if (terminal)
        tcsetattr(fileno(stdin), TCSAFLUSH, &shown);
    return asked;
}

// One line, written over on a terminal; elsewhere (a log) one per table and
// stage, written once the stage is over, so that it counts what it did.
class ProgressLine {
public:
    ProgressLine(const CopyCommandIo& io, bool chinese) : io_(io), chinese_(chinese), terminal_(io.outIsTerminal) {}

    bool show(const SetCopyProgress& step)
    {
        const bool copying = step.stage == SetCopyProgress::Stage::Copying;
        const QString count = u"%1/%2"_s.arg(step.tableNumber).arg(step.tableCount);
        const QString line = chinese_ ? (copying ? u"复制 %1 %2：%3 行"_s : u"核对 %1 %2：%3 行"_s)
                                            .arg(count, step.table, QString::number(step.rows))
                                      : (copying ? u"copying %1 %2: %3 rows"_s : u"checking %1 %2: %3 rows"_s)
                                            .arg(count, step.table, QString::number(step.rows));
        if (terminal_) {
            io_.out(u"\r"_s + line.leftJustified(width_));
            width_ = std::max(width_, int(line.size()));
        } else if (!pending_.isEmpty() && (step.table != lastTable_ || step.stage != lastStage_)) {
            io_.out(pending_ + u'\n');
        }
        pending_ = line;
        lastTable_ = step.table;
        lastStage_ = step.stage;
        return true;
    }

    void end()
    {
        if (terminal_ && width_ > 0)
            io_.out(u"\n"_s);
        else if (!terminal_ && !pending_.isEmpty())
            io_.out(pending_ + u'\n');
    }

private:
    const CopyCommandIo& io_;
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

QString copiedSetNextStep(const QString& target, bool toFile, bool passwordGiven, bool chinese,
                          const QString& lobbyLogin)
{
    const QString where =
        toFile ? QDir::toNativeSeparators(QFileInfo(target.trimmed()).absoluteFilePath()) : target.trimmed();
    const SetLogin login = !lobbyLogin.isEmpty() ? SetLogin::OwnServerLogins
        : passwordGiven                          ? SetLogin::AdministratorGiven
                                                 : SetLogin::CopiedOperators;
    if (chinese) {
        const QString user =
            lobbyLogin.isEmpty() ? QString() : u"，用户填“%1”，密码为刚才设置的“登录名单”登录的密码"_s.arg(lobbyLogin);
        return (toFile
                    ? u"要使用新帐套：在本程序的“连接数据库设置”中选择帐套数据库文件“%1”，点“保存连接”；"_s.arg(where)
                    : u"要使用新帐套：在本程序的“连接数据库设置”中选择“数据库服务器”，按“%1”填写服务器和数据库%2，"
                      "点“保存连接”；"_s.arg(where, user))
            + loginHint(login);
    }
    const QString user = lobbyLogin.isEmpty()
        ? QString()
        : u", the user %1 with the login list's password you just gave,"_s.arg(lobbyLogin);
    return (toFile ? u"To work on the new set: in the program's 连接数据库设置 (connection settings) choose the "
                     "account-set file %1 and press 保存连接 (save); "_s.arg(where)
                   : u"To work on the new set: in the program's 连接数据库设置 (connection settings) choose "
                     "数据库服务器 (database server), fill in the server and database of \"%1\"%2 and press 保存连接 "
                     "(save); "_s.arg(where, user))
        + loginHint(login, false);
}

CopyCommandIo standardCommandIo(bool chinese)
{
    return {[chinese](CopyPassword which) { return askPassword(which, chinese); }, &printOut,
            isatty(fileno(stdout)) == 1};
}

int runSetCopyCommand(const QString& source, const QString& target, startup::UsageLanguage language)
{
    return runSetCopyCommand(source, target, language, standardCommandIo(language == startup::UsageLanguage::Chinese));
}

int runSetCopyCommand(const QString& source, const QString& target, startup::UsageLanguage language,
                      const CopyCommandIo& io)
{
    const bool chinese = language == startup::UsageLanguage::Chinese;
    const auto fail = [chinese](const Said& failure) {
        qCritical().noquote() << u"wuye: "_s
                + (chinese ? u"复制帐套失败："_s + failure.chinese : u"the copy failed: "_s + failure.english);
        return 1;
    };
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
    // A set made on a server gets its operators' own logins: their passwords are asked before anything is written.
    const bool toServer = to.kind == SetPlace::Kind::Server;
    QString lobby, administrator;
    if (toServer) {
        for (const auto& [which, into] :
             {std::pair{CopyPassword::Lobby, &lobby}, std::pair{CopyPassword::ServerAdministrator, &administrator}}) {
            const AskedPassword asked = io.password(which);
            if (!asked.typed || asked.typed->isEmpty())
                return fail(asked.entriesDiffered ? wordsOf(which).differed : wordsOf(which).none);
            *into = *asked.typed;
        }
    }
    ProgressLine progress(io, chinese);
    bool passwordGiven = false;
    bool entriesDiffered = false;
    const SetCopyResult result = copyAccountSet(
        from, to, [&progress](const SetCopyProgress& step) { return progress.show(step); },
        [&]() -> std::optional<QString> {
            passwordGiven = true;
            if (toServer) // older books brought onto a server: ADMIN's login and ADMIN in the set alike
                return administrator;
            AskedPassword asked = io.password(CopyPassword::OlderBooksAdministrator);
            passwordGiven = asked.typed.has_value();
            entriesDiffered = asked.entriesDiffered;
            return asked.typed;
        });
    progress.end();
    // The copy stops at once without the password: the entries that differed are its one reason.
    if (!result.copied())
        return fail(entriesDiffered ? wordsOf(CopyPassword::OlderBooksAdministrator).differed : result.failure);
    io.out(copyReport(result, chinese));
    if (!toServer) {
        io.out(u"\n"_s + copiedSetNextStep(target, true, passwordGiven, chinese) + u"\n"_s);
        return 0;
    }
    // From now on each operator logs in as himself and the workstations read the list as the list's login; the
    // role that made the set is asked for only for the owner's tasks.
    const OwnLoginsMove moved = moveMadeSetToOwnLogins(to.text, lobby, administrator);
    if (moved.error.isError()) {
        io.out(u"\n"_s + copiedSetNextStep(target, false, passwordGiven, chinese) + u"\n"_s);
        const Said cause = saidOf(moved.error);
        qCritical().noquote() << u"wuye: "_s
                + (chinese ? u"帐套已复制并核对，但没有能为各操作员建立自己的服务器登录（%1），他们暂时共用建立帐套的"
                             "登录：请让数据库管理员给这个角色建立角色的权限（CREATEROLE），再由 ADMIN 在［维护 → "
                             "服务器登录］中迁移，不要再复制一次。"_s.arg(cause.chinese)
                           : u"the set is copied and checked, but its operators could not be given logins of their "
                             "own (%1) and share the login that made it for now: have the server's administrator "
                             "give that role CREATEROLE, then ADMIN moves them over in 维护 → 服务器登录 "
                             "(maintenance, server logins); do not copy it again."_s.arg(cause.english));
        return 1;
    }
    if (!moved.given.empty())
        io.out(u"\n"_s + handOverText(moved.given, chinese, u"\n"_s) + u"\n"_s);
    io.out(u"\n"_s + copiedSetNextStep(target, false, passwordGiven, chinese, moved.lobbyLogin) + u"\n"_s);
    return 0;
}

} // namespace wy::accountsets
