// The main of a fuzz target built without libFuzzer: each file named, or each
// file of each folder named, goes once through LLVMFuzzerTestOneInput, as
// libFuzzer runs a corpus; libFuzzer's options (-name=value) are passed over.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool runInput(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize(&argc, &argv) != 0)
        return 2;
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString named = QString::fromLocal8Bit(argv[i]);
        if (named.startsWith(QLatin1Char('-')))
            continue;
        if (!QFileInfo(named).isDir()) {
            if (!runInput(named))
                return 2;
            ++inputs;
            continue;
        }
        for (QDirIterator files(named, QDir::Files); files.hasNext(); ++inputs)
            if (!runInput(files.next()))
                return 2;
    }
    std::printf("%d inputs read or refused cleanly\n", inputs);
    return inputs > 0 ? 0 : 2;
}
