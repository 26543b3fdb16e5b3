// Files the layer makes in a folder an office shares through its group: the
// group may write them as the umask or the folder's setgid bit says, their
// journals and backups too; a folder the file cannot be made in is named.
#include "platform/db/connection.h"
#include "platform/db/database_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

// Checks the permission bits of files the database layer creates, and the error it gives when it
// can't create one. The first test makes a folder with a given mode, sets the umask, then has the
// layer create a database, open a write transaction and take a backup, reading the mode of each
// resulting file. The second tries to create a file in a read-only and in a missing folder and
// compares the whole message.
mode_t permissionsOf(const QString& path)
{
    struct stat state {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &state), 0) << path.toStdString();
    // Keeps the setuid, setgid and sticky bits along with the nine permission bits, so an expected
    // 0664 also says that the file has none of them.
    return state.st_mode & 07777;
}

// The process's umask for one test.
class ScopedUmask {
public:
    // umask returns the mask it replaces, so one call both sets the new one and saves the old.
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    // The umask belongs to the whole process; restoring it here also covers an ASSERT that leaves
    // the test early.
    ~ScopedUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(NewFileMode, TheGroupWritesWhereTheUmaskOrTheFoldersSetgidBitLetsIt)
{
    // Without setgid the result is 0666 less the umask: 022 gives 0644. With setgid the group gets
    // read and write whatever the umask says: 077 alone would leave 0600, and the folder's bit
    // makes it 0660.
    const struct {
        mode_t folderMode, umask, expected;
    } cases[] = {
        {0755, 022, 0644},  {0775, 002, 0664},  {02775, 002, 0664},
        {02775, 022, 0664}, {02770, 077, 0660}, {0700, 077, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::asprintf("folder %o, umask %03o", c.folderMode, c.umask).toStdString());
        QTemporaryDir root;
        const QString folder = QDir(root.path()).filePath(u"office"_s);
        ASSERT_TRUE(QDir().mkdir(folder));
        // Set by chmod because the umask doesn't touch chmod, while mkdir's mode would be cut by
        // it.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        const ScopedUmask umask(c.umask);

        const QString set = QDir(folder).filePath(u"DEMO.ZQ"_s);
        ASSERT_FALSE(Connection::createFile(set).isError());
        EXPECT_EQ(permissionsOf(set), c.expected);
        {
            Connection writer(nativeSqlite());
            ASSERT_FALSE(writer.openFile(set).isError());
            // The transaction is held open across the check: the table's creation makes SQLite
            // write its rollback journal, which by default is deleted at COMMIT, so its mode has
            // to be read before that.
            ASSERT_FALSE(writer.execute(u"BEGIN IMMEDIATE").isError());
            ASSERT_FALSE(writer.execute(u"CREATE TABLE t (n LONG)").isError());
            EXPECT_EQ(permissionsOf(set + u"-journal"_s), c.expected) << "the journal a write leaves for others";
            ASSERT_FALSE(writer.execute(u"COMMIT").isError());
        }
        const QString backup = QDir(folder).filePath(u"20261214.bk"_s);
        ASSERT_FALSE(backupDatabaseFile(set, backup).isError());
        EXPECT_EQ(permissionsOf(backup), c.expected);
    }
}

TEST(NewFileMode, AFolderTheFileCannotBeMadeInIsNamedNotTheFile)
{
    QTemporaryDir root;
    const QString readOnly = QDir(root.path()).filePath(u"ro_exist"_s);
    ASSERT_TRUE(QDir().mkdir(readOnly));
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    const QString missing = QDir(root.path()).filePath(u"missing"_s);
    for (const QString& folder : {readOnly, missing}) {
        // The message must name the folder, since that is what the user can change, and not the
        // .part file.
        const DbError error = Connection::createFile(QDir(folder).filePath(u"DEMO.ZQ.part"_s));
        ASSERT_TRUE(error.isError()) << folder.toStdString();
        EXPECT_EQ(error.description,
                  u"不能在这个文件夹中建立数据库文件（文件夹不存在或是只读的）：\n"_s + folder
                      + u"\n请指定另一个文件夹，或让管理员给予该文件夹写入权限。"_s);
        // A failed creation must leave nothing behind in the folder.
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
    ::chmod(QFile::encodeName(readOnly).constData(), 0755);
}

} // namespace
} // namespace wy::db
