#include "startup/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

TEST(SingleInstance, SecondProgramIsRefused)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"wuye.lock"_s);
    {
        QLockFile running(path); // another program that holds the lock
        ASSERT_TRUE(running.tryLock(0));
        EXPECT_FALSE(takeInstanceLock(path));
    }
    EXPECT_TRUE(takeInstanceLock(path));
    EXPECT_TRUE(takeInstanceLock(path)); // held for the rest of the process
    QLockFile another(path);
    EXPECT_FALSE(another.tryLock(0));
}

} // namespace
} // namespace wy::startup
