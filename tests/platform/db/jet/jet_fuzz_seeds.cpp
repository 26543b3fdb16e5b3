// Writes the seeds of the Jet engine's fuzz target into a folder:
//   jet_fuzz_seeds <folder>
#include "jet_mutations.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2 || !QDir().mkpath(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: jet_fuzz_seeds <folder>\n");
        return 2;
    }
    const QStringList written = wy::test::jetSeedFiles(QString::fromLocal8Bit(argv[1]));
    std::printf("%lld seeds written\n", static_cast<long long>(written.size()));
    return 0;
}
