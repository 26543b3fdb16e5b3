// The program started to its login window painted, against a bare Qt
// program showing a dialog as small (bare_dialog.cpp), each a process of its
// own started afresh, the sides taking turns to go first. A side's time runs
// from its start to Qt's first flush of a dialog to the screen, which Qt's
// own painting log tells (qt.widgets.painting, read from the process's
// output as it comes): the login window is the program's first dialog, the
// splash before it a plain window. The program starts on a program folder
// its first start made (the workstation's settings and the demo set), that
// start untimed, as each side's first. There are no values to check: a side
// counts only once its dialog is painted, and a program that ends or shows
// no dialog within a minute fails the run. The ratio is the median of the
// pairs' ratios, with its spread; the goal is 1.5x.
//   bench_start_up WUYE BARE_DIALOG [pairs]
#include "generator/bench_size.h"
#include "generator/child_measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using wy::bench::Timed;

// Seconds from the start of the program at path to its first dialog flushed, or none when it ends first or
// takes over a minute.
std::optional<double> untilDialogPainted(const QString& path, const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    program.start(path, {});
    QByteArray said;
    std::optional<double> painted;
    while (!painted && clock.elapsed() < 60000 && program.state() != QProcess::NotRunning) {
        program.waitForReadyRead(100);
        said += program.readAllStandardError();
        for (qsizetype line = said.indexOf('\n'); line >= 0 && !painted; line = said.indexOf('\n')) {
            if (said.left(line).startsWith("Flushing ") && said.left(line).contains(" of QDialog("))
                painted = double(clock.nsecsElapsed()) / 1e9;
            said.remove(0, line + 1);
        }
    }
    program.kill();
    program.waitForFinished(10000);
    return painted;
}

void printSide(const char* side, const std::vector<Timed>& runs)
{
    const auto [fastest, slowest] = std::minmax_element(
        runs.begin(), runs.end(), [](const Timed& a, const Timed& b) { return a.seconds < b.seconds; });
    std::printf("  %9.3f s  (%.3f-%.3f)  %s\n", wy::bench::median(runs).seconds, fastest->seconds, slowest->seconds,
                side);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_start_up WUYE BARE_DIALOG [pairs]\n");
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QString bare = QString::fromLocal8Bit(argv[2]);
    const int pairs = wy::bench::ratioPairs(argc > 3 ? std::atoi(argv[3]) : 5);
    const QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // A workstation of its own, as a fresh installation's, and Qt's painting told on each side's output.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.filePath(u"home"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"WUYE_FOLDER"_s, home.filePath(u"program"_s));
    // Its own runtime folder, where the program's single-instance lock lies: no other test's program is found
    // running (a message box, a dialog too, would pass for the login window).
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    environment.insert(u"QT_LOGGING_RULES"_s, u"qt.widgets.painting=true"_s);
    environment.insert(u"QT_MESSAGE_PATTERN"_s, u"%{message}"_s);
    // The first start of each side, untimed: the program's makes its folder.
    for (const QString& side : {program, bare})
        if (!untilDialogPainted(side, environment)) {
            std::printf("%s showed no dialog\n", qPrintable(side));
            return 1;
        }
    std::vector<Timed> programRuns, bareRuns;
    for (int pair = 0; pair < pairs; ++pair) {
        const bool programFirst = pair % 2 == 0;
        for (const bool isProgram : {programFirst, !programFirst}) {
            const std::optional<double> painted = untilDialogPainted(isProgram ? program : bare, environment);
            if (!painted) {
                std::printf("%s showed no dialog in pair %d\n", isProgram ? "the program" : "the bare dialog",
                            pair + 1);
                return 1;
            }
            (isProgram ? programRuns : bareRuns).push_back({*painted});
        }
    }
    std::printf("start-up to the first dialog painted, %d pairs, platform %s\n", pairs,
                qPrintable(environment.value(u"QT_QPA_PLATFORM"_s, u"(the desktop's)"_s)));
    printSide("the program, to its login window", programRuns);
    printSide("a bare Qt program, to its dialog", bareRuns);
    const wy::bench::PairRatios ratio = wy::bench::pairRatios(programRuns, bareRuns);
    std::printf("start-up: %.2fx the bare dialog, median of %d alternated pairs' ratios (spread %.2f-%.2f); goal "
                "<= 1.5x\n",
                ratio.median, ratio.pairs, ratio.lowest, ratio.highest);
    return 0;
}
