// The program itself answers or refuses its command line before it needs a
// display: no DISPLAY, no platform plugin named. Its copy of older books in a
// Jet file takes ADMIN's new password from standard input, never from the
// command line.
#include "platform/db/recordset.h"
#include "schema/account_set_template.h"
#include "startup/password_check.h"
#include "support/jet_copy.h"
#include "support/older_books.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_TRUE(copied.out.trimmed().endsWith(u"登录时用 ADMIN 和刚才输入的密码。"_s)) << copied.out.toStdString();
    db::Connection set;
    ASSERT_FALSE(set.openFile(target).isError());
    db::Recordset administrator;
    ASSERT_FALSE(administrator.open(u"SELECT FUserPassword FROM DBUser WHERE FUserName = 'ADMIN'"_s, set).isError());
    ASSERT_FALSE(administrator.eof());
    EXPECT_TRUE(startup::passwordMatches(u"Adm1n"_s, administrator.value(0).toText()));
}

} // namespace
} // namespace wy::app
