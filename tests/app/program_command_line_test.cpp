// The program itself answers or refuses its command line before it needs a
// display: no DISPLAY, no platform plugin named. Its copy of older books in a
// Jet file takes ADMIN's new password from standard input, never from the
// command line, as its copy onto a server takes the passwords of the logins
// it makes.
#include "accountsets/older_books.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/recordset.h"
#include "schema/account_set_template.h"
#include "startup/password_check.h"
#include "support/jet_copy.h"
#include "support/older_books.h"
#include "support/pg_test_database.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::app {
namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

ProgramRun runProgram(const QStringList& arguments, const QString& lang, const QByteArray& input = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"LANG"_s, lang);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WY_PROGRAM), arguments);
    program.write(input);
    program.closeWriteChannel();
    ProgramRun run;
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// The program on a terminal of its own (a pseudo-terminal), as an operator
// runs it: each answer is typed once what the program shows since the last
// one holds its prompt. All the terminal showed, and the exit code.
struct TerminalRun {
    int exitCode = -1;
    QString shown;
};

TerminalRun runOnTerminal(const QStringList& arguments, const std::vector<std::pair<QString, QByteArray>>& answers)
{
    std::vector<QByteArray> words{QByteArray(WY_PROGRAM)};
    for (const QString& argument : arguments)
        words.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0)
        return {};
    if (child == 0) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            unsetenv(name);
        setenv("LANG", "zh_CN.UTF-8", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    QByteArray shown;
    qsizetype answeredUpTo = 0;
    std::size_t next = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        if (next < answers.size() && QString::fromUtf8(shown.mid(answeredUpTo)).contains(answers[next].first)) {
            if (write(terminal, answers[next].second.constData(), size_t(answers[next].second.size())) < 0)
                break;
            answeredUpTo = shown.size();
            ++next;
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break; // the program ended and its terminal closed
        shown.append(buffer, got);
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, QString::fromUtf8(shown)};
}

TEST(ProgramCommandLine, AnswersAndRefusalsNeedNoDisplay)
{
    const struct {
        QStringList arguments;
        QString lang;
        int exitCode;
        QString out, err; // the start of each
    } cases[] = {
        {{u"--help"_s}, u"zh_CN.UTF-8"_s, 0, u"用法：wuye [--folder 文件夹]\n"_s, {}},
        {{u"--help"_s}, u"en_US.UTF-8"_s, 0, u"Usage: wuye [--folder DIR]\n"_s, {}},
        {{u"--version"_s}, u"C.UTF-8"_s, 0, u"wuye 3.01\n"_s, {}},
        {{u"--foldr"_s, u"/home/u/typo"_s}, u"C.UTF-8"_s, 2, {}, u"wuye: unknown option '--foldr'.\n\nUsage:"_s},
        {{u"-folder"_s, u"x"_s}, u"zh_CN.UTF-8"_s, 2, {}, u"wuye: 未知的选项“-folder”。\n\n用法："_s},
        {{u"-style"_s, u"--foldr"_s, u"/home/u/typo"_s}, u"C.UTF-8"_s, 2, {}, u"wuye: option '-style' needs"_s},
        {{u"/home/u/typo"_s}, u"C.UTF-8"_s, 2, {}, u"wuye: unexpected argument '/home/u/typo'"_s},
    };
    for (const auto& c : cases) {
        const std::string shown = (c.arguments.join(u' ') + u" under "_s + c.lang).toStdString();
        const ProgramRun run = runProgram(c.arguments, c.lang);
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(c.out) && (c.out.isEmpty() == run.out.isEmpty())) << shown << "\n"
                                                                                         << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.err) && (c.err.isEmpty() == run.err.isEmpty())) << shown << "\n"
                                                                                         << run.err.toStdString();
    }
}

TEST(ProgramCommandLine, OlderBooksInAJetFileTakeADMINsPasswordFromStandardInput)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(u"OLD.ZQ"_s);
    const QString jet = dir.filePath(u"WY2019.MDB"_s);
    ASSERT_EQ(schema::createAccountSetTemplate(books), QString());
    ASSERT_EQ(test::makeOlderBooks(books), QString());
    ASSERT_EQ(test::writeJetCopy(books, jet), QString());
    const QString target = dir.filePath(u"NEW.ZQ"_s);

    const ProgramRun none = runProgram({u"--copy-set"_s, jet, target}, u"zh_CN.UTF-8"_s);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(u"没有给出系统管理员（ADMIN）的新密码"_s)) << none.err.toStdString();
    EXPECT_FALSE(QFile::exists(target));

    const ProgramRun copied = runProgram({u"--copy-set"_s, jet, target}, u"zh_CN.UTF-8"_s, "Adm1n\n");
    EXPECT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    EXPECT_TRUE(copied.out.contains(u"已复制到"_s)) << copied.out.toStdString();
    // The file's saved queries of the office's own are named; the program's views are made afresh.
    EXPECT_TRUE(copied.out.contains(u"未带过来的自建查询：欠费清单"_s)) << copied.out.toStdString();
    EXPECT_FALSE(copied.out.contains(u"自建查询：交费"_s)) << copied.out.toStdString();
    EXPECT_FALSE(copied.out.contains(u"Adm1n"_s));
    // It says how to open the new set and whom to log in as, the password only by what it is.
    EXPECT_TRUE(copied.out.contains(u"帐套数据库文件“"_s + target + u"”"_s)) << copied.out.toStdString();
    EXPECT_TRUE(copied.out.trimmed().endsWith(u"登录时用 ADMIN 和刚才设置的密码。"_s)) << copied.out.toStdString();
    db::Connection set;
    ASSERT_FALSE(set.openFile(target).isError());
    db::Recordset administrator;
    ASSERT_FALSE(administrator.open(u"SELECT FUserPassword FROM DBUser WHERE FUserName = 'ADMIN'", set).isError());
    ASSERT_FALSE(administrator.eof());
    EXPECT_TRUE(startup::passwordMatches(u"Adm1n"_s, administrator.value(0).toText()));

    // Cut short on its way over: the damage named, and what the office can do, whole, as the import window says it.
    const QString cut = dir.filePath(u"CUT.MDB"_s);
    ASSERT_TRUE(QFile::copy(jet, cut));
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() - 100));
    const struct {
        QString locale;
        QString damage;
        QString advice;
    } cases[] = {
        {u"zh_CN.UTF-8"_s, u"已损坏：文件不完整（被截断）。"_s, accountsets::unreadableBooksAdvice().chinese},
        {u"C.UTF-8"_s, u"is damaged: it is cut short."_s, accountsets::unreadableBooksAdvice().english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.toStdString());
        const ProgramRun damaged = runProgram({u"--copy-set"_s, cut, dir.filePath(u"CUT.ZQ"_s)}, c.locale);
        EXPECT_EQ(damaged.exitCode, 1);
        EXPECT_TRUE(damaged.err.contains(c.damage)) << damaged.err.toStdString();
        EXPECT_TRUE(damaged.err.trimmed().endsWith(c.advice)) << damaged.err.toStdString();
    }
}

// A script feeds the copy onto a server the passwords of the logins it makes,
// a line each; the one-time passwords come out once, the fed ones never. A
// script that feeds none has nothing copied.
TEST(ProgramCommandLine, ACopyOntoAServerTakesTheLoginsPasswordsFromStandardInput)
{
    QTemporaryDir dir;
    const QString demo = dir.filePath(u"DEMO.ZQ"_s);
    ASSERT_NO_FATAL_FAILURE(test::makeDemoSet(demo));
    const test::PgTestDatabase database;
    const QString server = database.connectionString();

    const ProgramRun none = runProgram({u"--copy-set"_s, demo, server}, u"zh_CN.UTF-8"_s);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(u"没有给出“登录名单”登录的密码，未复制"_s)) << none.err.toStdString();
    db::Connection reader(db::nativeSqlite());
    ASSERT_FALSE(reader.openServer(server).isError());
    QStringList tables;
    ASSERT_FALSE(db::readTableNames(reader, tables).isError());
    EXPECT_EQ(tables, QStringList());

    const ProgramRun copied = runProgram({u"--copy-set"_s, demo, server}, u"C.UTF-8"_s, "list-Pass-1\nadmin-Pass-2\n");
    EXPECT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    EXPECT_TRUE(copied.out.contains(u"one-time password"_s)) << copied.out.toStdString();
    for (const QString& number : {u"\n0001 "_s, u"\n0002 "_s})
        EXPECT_EQ(copied.out.count(number), 1) << copied.out.toStdString();
    EXPECT_FALSE(copied.out.contains(u"list-Pass-1"_s) || copied.out.contains(u"admin-Pass-2"_s));
    EXPECT_TRUE(copied.out.contains(u"the user "_s + database.name() + u"_lobby"_s)) << copied.out.toStdString();
}

// The backup a timer runs: the set's generation written into the folder,
// checked and named on standard output; a set named with a password is
// refused unread, a set that is not there is refused with the reason, and
// neither leaves a file of a generation's form.
TEST(ProgramCommandLine, ABackupIsWrittenIntoTheFolderAndNamedOrRefusedWithItsReason)
{
    QTemporaryDir dir;
    const QString set = dir.filePath(u"WY.ZQ"_s);
    ASSERT_EQ(schema::createAccountSetTemplate(set), QString());
    const QString folder = dir.filePath(u"backups"_s);

    const ProgramRun written = runProgram({u"--backup"_s, set, folder}, u"zh_CN.UTF-8"_s);
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QStringList made = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(made.size(), 1) << made.join(u' ').toStdString();
    EXPECT_TRUE(made[0].startsWith(u"WY_"_s) && made[0].endsWith(u".bk"_s));
    EXPECT_EQ(written.out, QDir(folder).filePath(made[0]) + u'\n');

    const ProgramRun password =
        runProgram({u"--backup"_s, u"postgresql://clerk:secret@db.office/wuye"_s, folder}, u"C.UTF-8"_s);
    EXPECT_EQ(password.exitCode, 2);
    EXPECT_TRUE(password.err.contains(u"a password on the command line"_s)) << password.err.toStdString();
    const ProgramRun missing = runProgram({u"--backup"_s, dir.filePath(u"GONE.ZQ"_s), folder}, u"C.UTF-8"_s);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith(u"wuye: the backup failed: "_s)) << missing.err.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), made);
}

// On a terminal the password is typed twice, unseen; two entries that differ
// are asked again, three tries in all, and the copy that gets none says why
// in one line.
TEST(ProgramCommandLine, ADMINsPasswordIsAskedAgainWhenTheTwoEntriesDiffer)
{
    QTemporaryDir dir;
    const QString books = dir.filePath(u"OLD.ZQ"_s);
    const QString jet = dir.filePath(u"WY2019.MDB"_s);
    ASSERT_EQ(schema::createAccountSetTemplate(books), QString());
    ASSERT_EQ(test::makeOlderBooks(books), QString());
    ASSERT_EQ(test::writeJetCopy(books, jet), QString());
    const QString first = u"设置密码："_s;
    const QString again = u"请重新设置系统管理员（ADMIN）的密码："_s;
    const QString twice = u"再输入一次："_s;

    const QString refused = dir.filePath(u"REFUSED.ZQ"_s);
    const TerminalRun differing = runOnTerminal({u"--copy-set"_s, jet, refused},
                                                {{first, "Adm1n\n"},
                                                 {twice, "Adm2n\n"},
                                                 {again, "Adm1n\n"},
                                                 {twice, "Adm3n\n"},
                                                 {again, "x\n"},
                                                 {twice, "y\n"}});
    EXPECT_EQ(differing.exitCode, 1) << differing.shown.toStdString();
    EXPECT_EQ(differing.shown.count(u"两次输入的密码不同。"_s), 2) << differing.shown.toStdString();
    EXPECT_TRUE(
        differing.shown.contains(u"复制帐套失败：系统管理员（ADMIN）的新密码输入了三次，每次两遍都不相同，未复制"_s))
        << differing.shown.toStdString();
    EXPECT_FALSE(differing.shown.contains(u"没有给出"_s)) << "one reason, not two";
    EXPECT_FALSE(QFile::exists(refused));

    const QString target = dir.filePath(u"NEW.ZQ"_s);
    const TerminalRun copied =
        runOnTerminal({u"--copy-set"_s, jet, target},
                      {{first, "Adm1n\n"}, {twice, "Adm2n\n"}, {again, "Adm1n\n"}, {twice, "Adm1n\n"}});
    EXPECT_EQ(copied.exitCode, 0) << copied.shown.toStdString();
    EXPECT_FALSE(copied.shown.contains(u"Adm1n"_s)) << "the password is not shown as it is typed";
    db::Connection set;
    ASSERT_FALSE(set.openFile(target).isError());
    db::Recordset administrator;
    ASSERT_FALSE(administrator.open(u"SELECT FUserPassword FROM DBUser WHERE FUserName = 'ADMIN'", set).isError());
    ASSERT_FALSE(administrator.eof());
    EXPECT_TRUE(startup::passwordMatches(u"Adm1n"_s, administrator.value(0).toText()));
}

} // namespace
} // namespace wy::app
