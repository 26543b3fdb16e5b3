// wy_make_large_set: writes a large account set for the benchmarks.
//
//   wy_make_large_set [--householders N] [--items N] [--periods N] [--seed S]
//                     [--current YYYYPP] FILE
//
// Defaults: 100,000 householders, 20 fee items, 12 periods ending at 202412,
// seed 1. The same arguments give the same set. Prints the time and the size.
#include "large_set_writer.h"
#include "platform/text/local_time_zone.h"
#include "usage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Parses the arguments into a LargeSetSpec, builds the model from it and passes model and path to
// writeLargeSet. Writing starts only after every argument has passed its check, so a mistyped
// option leaves no partial file. Progress and errors go to stderr, the closing summary to stdout;
// the exit code is 2 for bad arguments, 1 for a failed write and 0 on success.
const char* const Usage = "wy_make_large_set [--householders N] [--items N] [--periods N] [--seed S] "
                          "[--current YYYYPP] FILE";

int usage()
{
    std::fprintf(stderr, "usage: %s\n", Usage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    wy::bench::answerHelp(argc, argv, Usage);
    wy::text::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    wy::bench::LargeSetSpec spec;
    QString path;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An argument without the leading dashes is the file, accepted before, between or after
        // options, but only once.
        if (!arg.startsWith(u"--"_s)) {
            if (!path.isEmpty())
                return usage();
            path = arg;
            continue;
        }
        if (i + 1 >= args.size())
            return usage();
        bool ok = false;
        // Steps i onto the value, so the loop does not take it for a path; a negative or
        // non-numeric value clears ok.
        const qulonglong number = args[++i].toULongLong(&ok);
        if (!ok)
            return usage();
        // Name and range are tested together: a known option with a value out of range, such as
        // --householders 0, falls through to the final usage().
        if (arg == u"--householders"_s && number >= 1 && number <= 1000000)
            spec.householders = int(number);
        else if (arg == u"--items"_s && number <= 99)
            spec.feeItems = int(number);
        else if (arg == u"--periods"_s && number >= 1 && number <= 240)
            spec.periods = int(number);
        else if (arg == u"--seed"_s)
            spec.seed = number;
        else if (arg == u"--current"_s && number % 100 >= 1 && number % 100 <= 12 && number / 100 >= 1990)
            spec.currentPeriod = int(number);
        else
            return usage();
    }
    if (path.isEmpty())
        return usage();

    QElapsedTimer timer;
    timer.start();
    const wy::bench::LargeSetModel model(spec);
    const QString failure = wy::bench::writeLargeSet(model, path, [&](int done) {
        std::fprintf(stderr, "\r%d householders, %.1f s", done, timer.elapsed() / 1000.0);
    });
    // Ends the progress line, which each carriage return rewrites in place.
    std::fputs("\n", stderr);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    // Fee rows do not multiply by the items: the defaults give 100,000 x 12 = 1,200,000.
    std::printf("%d householders x %d fee items x %d periods (seed %llu): %lld fee rows, %.1f s, %.1f MB\n",
                spec.householders, int(model.items().size()), spec.periods, static_cast<unsigned long long>(spec.seed),
                static_cast<long long>(spec.householders) * spec.periods, timer.elapsed() / 1000.0,
                QFileInfo(path).size() / 1e6);
    return 0;
}
