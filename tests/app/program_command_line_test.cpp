// The program itself answers or refuses its command line before it needs a
// display: no DISPLAY, no platform plugin named.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::app {
namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

ProgramRun runProgram(const QStringList& arguments, const QString& lang)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"LANG"_s, lang);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WY_PROGRAM), arguments);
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

} // namespace
} // namespace wy::app
