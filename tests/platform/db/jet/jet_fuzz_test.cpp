// A short fuzz run of the Jet reader inside the suite; the long run is the
// fuzz_jet program (under the sanitizers, see fuzz_jet.cpp).
#include "jet_mutations.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace wy::test {
namespace {

TEST(JetFuzz, DamagedFilesAreRefusedOrReadNeverCrash)
{
    QTemporaryDir dir;
    const QByteArray sound = soundJetFile(dir.path());
    ASSERT_TRUE(readsCleanly(dir.filePath(QStringLiteral("sound.mdb"))));
    std::mt19937_64 random(20261215);
    const QString path = dir.filePath(QStringLiteral("damaged.mdb"));
    for (int i = 0; i < 80; ++i) {
        const QByteArray bytes = mutated(sound, random);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_TRUE(readsCleanly(path)) << "case " << i;
    }
}

} // namespace
} // namespace wy::test
