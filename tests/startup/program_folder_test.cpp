// Which folder a start keeps as the program folder, and the folder the program
// makes for itself.
#include "startup/program_folder.h"

#include "support/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

// A fresh $XDG_DATA_HOME and no WUYE_FOLDER for one test.
class ProgramFolderChoosing : public ::testing::Test {
protected:
    // The data folder is only named here, not created, so tests can watch the program make it or
    // put something in its way.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        environment.set("XDG_DATA_HOME", QFile::encodeName(path(u"data"_s)));
        environment.set(ProgramFolderVariable, QByteArray());
    }
    // Only composes a path below the temporary root. makeFolder also creates the folder with its
    // missing parents.
    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    QString makeFolder(const QString& relative) const
    {
        EXPECT_TRUE(QDir().mkpath(path(relative)));
        return path(relative);
    }
    QString usersFolder() const { return path(u"data/wuye"_s); }
    // Installed: the desktop entry lies in ../share/applications, as the package puts it.
    QString installedProgramFolder() const
    {
        const QString folder = makeFolder(u"usr/bin"_s);
        makeFolder(u"usr/share/applications"_s);
        // An empty file is enough. Opening it for writing creates it, and it closes when it goes
        // out of scope.
        QFile entry(path(u"usr/share/applications/wuye.desktop"_s));
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        return folder;
    }

    QTemporaryDir root;
    test::ScopedEnvironment environment;
};

TEST_F(ProgramFolderChoosing, NamedFolderThenABuildTreeThenTheUsersDataFolder)
{
    // This folder has no ../share/applications with a desktop entry beside it, which is what sets
    // it apart from the installed one.
    const QString buildTree = makeFolder(u"build/src/app"_s);
    const QString installed = installedProgramFolder();

    // The flag is false only where the files stay beside the executable. It is true for the user's
    // data folder and for a named folder, whether the name is absolute or relative.
    const struct {
        const char* why;
        QString named, executableFolder;
        ProgramFolderChoice expected;
    } cases[] = {
        {"a build tree keeps its files beside the program", {}, buildTree, {buildTree, false}},
        {"an installed program, even for root, keeps them in the user's data folder",
         {},
         installed,
         {usersFolder(), true}},
        {"a named folder comes first", path(u"shared"_s), installed, {path(u"shared"_s), true}},
        {"a relative name is taken from the working folder",
         u"office"_s,
         buildTree,
         {QDir::current().absoluteFilePath(u"office"_s), true}},
    };
    for (const auto& c : cases) {
        const ProgramFolderChoice chosen = chooseProgramFolder(c.named, c.executableFolder);
        // The path is cleaned first, so redundant separators or dots in the chosen folder do not
        // count as a difference.
        EXPECT_EQ(QDir::cleanPath(chosen.folder), c.expected.folder) << c.why;
        EXPECT_EQ(chosen.ownFolder, c.expected.ownFolder) << c.why;
    }
}

TEST_F(ProgramFolderChoosing, AnExecutableFolderThisUserCannotWriteGivesWayToTheUsersDataFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes every folder; the installed program's case holds for root";
    // No desktop entry is placed near this folder, so the missing write permission is the only
    // reason for leaving it.
    const QString readOnly = makeFolder(u"opt/wuye"_s);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    const ProgramFolderChoice chosen = chooseProgramFolder({}, readOnly);
    // The choice is already held in chosen, so write permission can be restored before the result
    // is judged.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(chosen.folder, usersFolder());
    EXPECT_TRUE(chosen.ownFolder);
}

TEST_F(ProgramFolderChoosing, TheOptionNamesTheFolderBeforeTheEnvironment)
{
    // Three steps show the precedence: with neither source the name is empty, the variable alone
    // supplies it, and an option wins while the variable is still set.
    EXPECT_EQ(namedProgramFolder({}), QString());
    environment.set(ProgramFolderVariable, "/srv/wuye");
    EXPECT_EQ(namedProgramFolder({}), u"/srv/wuye"_s);
    EXPECT_EQ(namedProgramFolder(u"/home/office"_s), u"/home/office"_s);
}

TEST_F(ProgramFolderChoosing, ARelativeDataHomeIsIgnoredForTheDefaultUnderHome)
{
    // The installed folder is used because it leads to the user's data folder, the only choice
    // that depends on XDG_DATA_HOME.
    const QString installed = installedProgramFolder();
    // HOME is moved below the temporary root, so the expected default does not depend on the
    // account running the test.
    environment.set("HOME", QFile::encodeName(path(u"home"_s)));
    // A relative value, with or without a leading dot, gives the same default as an empty one. The
    // null array is a case of its own beside the empty text.
    const struct {
        QByteArray dataHome;
        QString expected;
    } cases[] = {
        {QFile::encodeName(path(u"data"_s)), usersFolder()}, {"relxdg", path(u"home/.local/share/wuye"_s)},
        {"./data", path(u"home/.local/share/wuye"_s)},       {"", path(u"home/.local/share/wuye"_s)},
        {QByteArray(), path(u"home/.local/share/wuye"_s)},
    };
    for (const auto& c : cases) {
        environment.set("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(chooseProgramFolder({}, installed).folder, c.expected) << c.dataHome.constData();
    }
}

// A file that cannot be opened reads as empty, so two missing files would compare equal. The test
// below first checks that both files exist.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ProgramFolderChoosing, TheOwnFolderIsMadeWithItsFirstRunFilesOnceAndKeptAfter)
{
    int finished = 0;
    // Counts its calls and reports success by returning an empty text. The count tells whether the
    // demo set was finished again on a later start.
    const schema::DemoFinish finish = [&](const QString&) {
        ++finished;
        return QString();
    };
    const QString folder = usersFolder();
    ASSERT_EQ(makeOwnProgramFolder(folder, finish), QString());
    EXPECT_EQ(finished, 1);
    // The listing is sorted by name and must match in full, so a leftover temporary file would
    // fail it too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).join(u' '), u"DEMO.ZQ POS_CONFIG.ZQ"_s);
    const QByteArray posConfig = contents(QDir(folder).filePath(u"POS_CONFIG.ZQ"_s));
    const QByteArray demo = contents(QDir(folder).filePath(u"DEMO.ZQ"_s));

    // The second call finds the folder complete. It must neither run the finishing step again nor
    // alter a byte of either file.
    ASSERT_EQ(makeOwnProgramFolder(folder, finish), QString());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(contents(QDir(folder).filePath(u"POS_CONFIG.ZQ"_s)), posConfig);
    EXPECT_EQ(contents(QDir(folder).filePath(u"DEMO.ZQ"_s)), demo);
}

TEST_F(ProgramFolderChoosing, AFolderThatCannotBeMadeIsReported)
{
    // A plain file takes the place of the parent folder, so data/wuye cannot be created below it
    // whatever the user's permissions are.
    QFile inTheWay(path(u"data"_s));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    const QString failure = makeOwnProgramFolder(usersFolder(), {});
    EXPECT_EQ(failure, u"无法建立文件夹 "_s + usersFolder() + u"。"_s);
}

TEST_F(ProgramFolderChoosing, AnExistingFolderWithoutWriteBitsIsNamedNotTheFileThatWouldBeMadeInIt)
{
    const QString readOnly = makeFolder(u"ro_exist"_s);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    const QString failure = makeOwnProgramFolder(readOnly, {});
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder must stand on a line of its own in the message, which a longer path to a file
    // inside it would not satisfy.
    EXPECT_TRUE(failure.contains(u"\n"_s + readOnly + u"\n"_s)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(u"文件夹"_s)) << failure.toStdString();
    EXPECT_FALSE(failure.contains(u".part"_s)) << failure.toStdString();
    // The failed attempt must leave nothing behind in the folder.
    EXPECT_TRUE(QDir(readOnly).isEmpty());
}

} // namespace
} // namespace wy::startup
