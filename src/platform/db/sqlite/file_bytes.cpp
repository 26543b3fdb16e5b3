#include "platform/db/sqlite/file_bytes.h"

#include "platform/db/sqlite/sqlite_error.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// The bytes read and written at once: the engine's file system writes under 128 KiB at a time.
constexpr std::int64_t BlockBytes = 64 * 1024;

} // namespace

EngineFile::EngineFile(const QString& path)
{
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    // The file system reads a main database's name as SQLite passes it, followed by its (here no) parameters.
    name_ = QFileInfo(path).absoluteFilePath().toUtf8() + QByteArray(4, '\0');
    file_ = static_cast<sqlite3_file*>(sqlite3_malloc(system->szOsFile));
    if (!file_)
        return;
    file_->pMethods = nullptr;
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;
    // As a main database, so that the file system counts it among the handles of the file that its
    // connections' locks keep open.
    opened_ = system->xOpen(system, name_.constData(), file_, flags, &flags) == SQLITE_OK;
}

EngineFile::~EngineFile()
{
    if (file_ && file_->pMethods)
        file_->pMethods->xClose(file_);
    sqlite3_free(file_);
}

QByteArray headOfFile(const QString& path, int size)
{
    const EngineFile opened(path);
    sqlite3_file* file = opened.file();
    sqlite3_int64 length = 0;
    if (!file || file->pMethods->xFileSize(file, &length) != SQLITE_OK)
        return {};
    QByteArray head(int(std::min<sqlite3_int64>(size, length)), '\0');
    if (!head.isEmpty() && file->pMethods->xRead(file, head.data(), int(head.size()), 0) != SQLITE_OK)
        return {};
    return head;
}

sqlite3_file* databaseFileOf(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
        return nullptr;
    return file && file->pMethods ? file : nullptr;
}

DbError copyFileBytes(sqlite3_file* from, std::int64_t size, const BlockWriter& write,
                      const std::function<bool()>& interrupted)
{
    std::vector<char> block(std::size_t(std::min(size, BlockBytes)));
    for (std::int64_t at = 0; at < size; at += BlockBytes) {
        if (interrupted && interrupted())
            return errorFromMessage(SQLITE_INTERRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)));
        const int bytes = int(std::min(size - at, BlockBytes));
        int rc = from->pMethods->xRead(from, block.data(), bytes, at);
        if (rc == SQLITE_OK)
            rc = write(block.data(), bytes, at);
        if (rc != SQLITE_OK)
            return errorFromMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    return {};
}

DbError syncFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = handle >= 0 && ::fsync(handle) == 0;
    if (handle >= 0)
        ::close(handle);
    if (synced)
        return {};
    return DbError::make(ErrorCategory::Other, u"Could not write to the folder '%1'."_s.arg(folder),
                         u"无法写入文件夹“%1”。"_s.arg(folder));
}

} // namespace wy::db
