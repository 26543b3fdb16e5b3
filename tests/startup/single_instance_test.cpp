#include "startup/single_instance.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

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

// A program that ended without a word (killed, crashed) leaves the lock free.
TEST(SingleInstance, ALockIsFreeOnceItsProgramEndsAnyWay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir folder;
            const QString path = QDir(folder.path()).filePath(u"wuye.lock"_s);
            const pid_t crashed = ::fork();
            if (crashed == 0)
                ::_exit(takeInstanceLock(path) ? 0 : 1); // ends holding it, nothing undone
            int status = 0;
            ::waitpid(crashed, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "the first program did not take the lock\n");
                std::exit(1);
            }
            std::exit(takeInstanceLock(path) ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// The running program answers a later start on its own event loop, so the
// start asks from a thread of its own here, as from another process.
TEST(SingleInstance, ALaterStartBringsTheRunningProgramForward)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"wuye-test.socket"_s);
    QFile left(path); // a crashed program's
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    const auto asked = std::make_shared<std::atomic<int>>(0);
    const std::unique_ptr<LaterStarts> running = listenForLaterStarts(path, [asked] { ++*asked; });
    ASSERT_TRUE(running);
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions())
        << "the user's alone";
    const auto ask = [&path] {
        auto later = std::async(std::launch::async, [path] { return askToComeForward(path); });
        EXPECT_TRUE(test::waitUntil([&later] {
            QCoreApplication::processEvents();
            return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        return later.get();
    };
    EXPECT_TRUE(ask());
    EXPECT_EQ(*asked, 1);
    EXPECT_TRUE(ask()) << "each later start is answered";
    EXPECT_EQ(*asked, 2);

    EXPECT_FALSE(askToComeForward(QDir(folder.path()).filePath(u"nobody.socket"_s))) << "no program listens there";
}

} // namespace
} // namespace wy::startup
