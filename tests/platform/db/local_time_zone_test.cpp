// Naming the local zone at start-up changes no date-time: the worker prints
// a table of date-times (summer-time changes and ordinary ones) as made
// plainly and as stored and read back through the layer, in a process with
// the zone named and in one without, and the two must agree in every field.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString BerlinFile = u"/usr/share/zoneinfo/Europe/Berlin"_s;

struct Launch {
    QString tz;         // the TZ variable; empty leaves it unset
    bool pinned;        // the worker names the zone as the program's start-up does
    QString systemZone; // a zone file put over /etc/localtime in a namespace of the worker's own
};

Launch withTz(const QString& tz, bool pinned = false)
{
    return {tz, pinned, {}};
}

Launch onSystemZone(const QString& zoneFile, bool pinned)
{
    return {{}, pinned, zoneFile};
}

// The worker's lines, or empty when it could not run (the reason in failure).
QStringList linesOf(const Launch& launch, QString& failure)
{
    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"TZ"_s);
    if (!launch.tz.isEmpty())
        env.insert(u"TZ"_s, launch.tz);
    QString program = QString::fromUtf8(LOCAL_TIME_WORKER);
    QStringList arguments{launch.pinned ? u"pinned"_s : u"as-started"_s, folder.path()};
    if (!launch.systemZone.isEmpty()) {
        arguments =
            QStringList{u"-rm"_s,          u"sh"_s, u"-c"_s, u"mount --bind \"$0\" /etc/localtime && exec \"$@\""_s,
                        launch.systemZone, program}
            + arguments;
        program = QStandardPaths::findExecutable(u"unshare"_s);
    }
    QProcess worker;
    worker.setProcessEnvironment(env);
    worker.start(program, arguments);
    if (!worker.waitForFinished(60000) || worker.exitStatus() != QProcess::NormalExit || worker.exitCode() != 0) {
        failure = QString::fromLocal8Bit(worker.readAllStandardError()) + worker.errorString();
        return {};
    }
    return QString::fromUtf8(worker.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList mustRun(const Launch& launch)
{
    QString failure;
    const QStringList lines = linesOf(launch, failure);
    EXPECT_FALSE(lines.isEmpty()) << failure.toStdString();
    return lines;
}

// Each line's layer reads (first and kept) equal its plain conversion, and
// the stored text is the one it was made from. A time in the hour skipped
// when summer time begins makes no valid date-time, plainly or read.
void expectReadAsMade(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QStringList f = line.split(u'\t');
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        if (f[3].startsWith(u"invalid"_s)) {
            EXPECT_TRUE(f[1].startsWith(u"invalid"_s)) << f[0].toStdString();
            EXPECT_TRUE(f[2].startsWith(u"invalid"_s)) << f[0].toStdString();
            continue;
        }
        EXPECT_EQ(f[1], f[3]) << "first read of " << f[0].toStdString();
        EXPECT_EQ(f[2], f[3]) << "second read of " << f[0].toStdString();
        EXPECT_EQ(f[4], f[0]) << "stored";
    }
}

// Whether the lines show both winter's and summer's offset of Central Europe.
bool showsSummerTime(const QStringList& lines)
{
    return lines.join(u'\n').contains(u"offset 3600 "_s) && lines.join(u'\n').contains(u"offset 7200 "_s);
}

TEST(LocalTimeZone, NamingTheSystemZoneChangesNoDateTime)
{
    const QStringList asStarted = mustRun(withTz({}));
    const QStringList pinned = mustRun(withTz({}, true));
    ASSERT_EQ(asStarted.size(), 21);
    expectReadAsMade(asStarted);
    EXPECT_EQ(pinned, asStarted);
}

TEST(LocalTimeZone, AZoneWithSummerTimeReadsAlikeByNameAndByFile)
{
    if (!QFileInfo::exists(BerlinFile))
        GTEST_SKIP() << "no zone data for Europe/Berlin";
    const QStringList byName = mustRun(withTz(u"Europe/Berlin"_s));
    ASSERT_TRUE(showsSummerTime(byName));
    expectReadAsMade(byName);
    EXPECT_EQ(mustRun(withTz(u":"_s + BerlinFile)), byName);
    // A zone the operator chose stays.
    EXPECT_EQ(mustRun(withTz(u"Europe/Berlin"_s, true)), byName);
}

TEST(LocalTimeZone, NamingASystemZoneWithSummerTimeChangesNoDateTime)
{
    if (!QFileInfo::exists(BerlinFile) || QStandardPaths::findExecutable(u"unshare"_s).isEmpty())
        GTEST_SKIP() << "no zone data for Europe/Berlin or no unshare";
    QString failure;
    const QStringList asStarted = linesOf(onSystemZone(BerlinFile, false), failure);
    if (asStarted.isEmpty())
        GTEST_SKIP() << "cannot put a zone over /etc/localtime here: " << failure.toStdString();
    ASSERT_TRUE(showsSummerTime(asStarted));
    expectReadAsMade(asStarted);
    EXPECT_EQ(mustRun(onSystemZone(BerlinFile, true)), asStarted);
    EXPECT_EQ(mustRun(withTz(u"Europe/Berlin"_s)), asStarted);
}

} // namespace
