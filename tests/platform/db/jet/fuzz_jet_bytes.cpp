// The Jet engine as a libFuzzer target: each input is a file's bytes, opened
// through the layer, its catalogue and every table read to the end, long
// values and moved rows among them. A crash, a sanitizer report or a refusal
// that says nothing is a failure. Seeds: jet_fuzz_seeds <folder>. Built with
// -DWY_LIBFUZZER=ON -DWY_SANITIZE=ON under clang:
//   fuzz_jet_bytes -max_total_time=300 corpus/ seeds/
// otherwise a plain program that reads the files or folders it is given.
#include "jet_mutations.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Made at the start and ended at exit before Qt's own globals, which a
// static's destructor would run after.
QCoreApplication* application = nullptr;
QTemporaryDir* folder = nullptr;

void endFuzzRun()
{
    delete folder;
    delete application;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    application = new QCoreApplication(*argc, *argv);
    folder = new QTemporaryDir;
    std::atexit(endFuzzRun);
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The engine opens files by name: the input is written where it reads it.
    const QString path = folder->filePath(QStringLiteral("input.mdb"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    file.close();
    if (!wy::test::readsCleanly(path))
        std::abort();
    return 0;
}
