// Long fuzz run of the Jet reader: a sound file changed at random, each
// variant opened and every table of it read through the layer. A crash, a
// hang or a sanitizer report is a failure; a refusal must say why. Build
// with -DWY_SANITIZE=ON and run:
//   fuzz_jet [files] [seed]
#include "jet_mutations.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const long long count = argc > 1 ? std::atoll(argv[1]) : 100000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    QTemporaryDir dir;
    const QByteArray sound = wy::test::soundJetFile(dir.path());
    std::mt19937_64 random(seed);
    const QString path = dir.filePath(QStringLiteral("damaged.mdb"));
    for (long long i = 0; i < count; ++i) {
        const QByteArray bytes = wy::test::mutated(sound, random);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 2;
        file.close();
        if (!wy::test::readsCleanly(path)) {
            std::fprintf(stderr, "case %lld (seed %llu): an error without a description\n", i, seed);
            return 1;
        }
    }
    std::printf("%lld damaged files read or refused cleanly\n", count);
    return 0;
}
