#include "startup/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// The lock is held for the rest of the process, so the test runs in a process
// of its own: the start-up tests of this one take their own lock.
TEST(SingleInstance, SecondProgramIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir folder;
            const QString path = QDir(folder.path()).filePath(u"wuye.lock"_s);
            const auto check = [](bool holds, const char* what) {
                if (!holds) {
                    std::fprintf(stderr, "%s\n", what);
                    std::exit(1);
                }
            };
            {
                QLockFile running(path); // another program that holds the lock
                check(running.tryLock(0), "the other program's lock");
                check(!takeInstanceLock(path), "refused while another program holds it");
            }
            check(takeInstanceLock(path), "taken once free");
            check(takeInstanceLock(path), "held for the rest of the process");
            QLockFile another(path);
            check(!another.tryLock(0), "a later program is refused");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace wy::startup
