#include "platform/db/sqlite/sqlite_open.h"

#include "platform/db/sqlite/gathered_journal.h"

#include "platform/db/sqlite/file_bytes.h"
#include "platform/db/sqlite/file_store.h"
#include "platform/db/sqlite/new_file_mode.h"
#include "platform/db/sqlite/sqlite_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Set as the program loads, before SQLite's first use: SQLite counts the
// memory it takes under one lock for the whole process, which a list's key
// held on the interface thread would wait for while a reader apart, holding
// it, waits for a processor beside busy processes. Nothing reads the counts.
const bool memoryUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

DbError fileError(const char* text, const QString& path)
{
    return DbError::make(ErrorCategory::Other, QString::fromUtf8(text).arg(path));
}

// The absolute path: SQLite would read a name beginning with "file:" as a URI,
// whose parameters (nolock, mode, vfs) change how the file is opened.
QByteArray sqlitePath(const QString& path)
{
    if (path == QLatin1String(":memory:"))
        return path.toUtf8();
    return QFileInfo(path).absoluteFilePath().toUtf8();
}

bool writable(const QFileInfo& info)
{
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & writeBits);
}

DbError checkFile(const QString& path, FileAccess access)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fileError("Could not find file '%1'.", path);
    if (!info.isFile() || info.size() == 0)
        return fileError("Unrecognized database format '%1'.", path);
    if (access == FileAccess::ReadOnly)
        return {};
    if (!writable(info))
        return fileError("The file '%1' is read-only; the database cannot be opened for writing.", path);
    // Every change writes its journal beside the file.
    if (const QFileInfo folder(info.absolutePath()); !writable(folder))
        return fileError("The folder '%1' is read-only; the database cannot be opened for writing.",
                         QDir::toNativeSeparators(folder.absoluteFilePath()));
    return {};
}

// Several workstations share the file: the rollback journal works where WAL's
// shared memory does not. A file already in that mode is not written to.
DbError useRollbackJournal(EngineConnection& engine, const QString& path)
{
    auto journalMode = [&engine](const char* sql, QString& mode) {
        StatementHandle statement;
        if (DbError error = engine.prepare(sql, statement); error.isError())
            return error;
        if (statement->step() != EngineStatement::Step::Row)
            return statement->failure();
        const RawCell text = statement->cell(0);
        mode = QString::fromUtf8(text.bytes, text.size);
        return DbError{};
    };
    QString mode;
    if (DbError error = journalMode("PRAGMA journal_mode", mode); error.isError())
        return error;
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return {};
    // Another program holding the file in WAL mode keeps it there: the switch
    // fails or leaves the mode as it was.
    const DbError switched = journalMode("PRAGMA journal_mode=DELETE", mode);
    if (switched.isError() || mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
        return fileError("文件“%1”处于 WAL 日志模式，另一程序正打开它，无法切换为多工作站共用所需的回滚日志模式。",
                         path);
    }
    return {};
}

} // namespace

DbError openSqliteFile(const QString& path, FileAccess access, const std::function<void(EngineConnection&)>& setUp,
                       std::unique_ptr<SqliteEngine>& out, JournalWrites journal)
{
    out.reset();
    if (access != FileAccess::Memory) {
        if (DbError error = checkFile(path, access); error.isError())
            return error;
    }
    const QString opened = access == FileAccess::Memory ? u":memory:"_s : path;
    const int flags = access == FileAccess::ReadOnly ? SQLITE_OPEN_READONLY
        : access == FileAccess::Memory               ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY
                                                     : SQLITE_OPEN_READWRITE;
    sqlite3* db = nullptr;
    const char* fileSystem = journal == JournalWrites::Gathered ? gatheredJournalFileSystem() : nullptr;
    int rc = sqlite3_open_v2(sqlitePath(opened).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, fileSystem);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return fileError("Could not open file '%1'.", opened);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // A large sort (an index built over a copied set, a report's ORDER BY)
    // merges its runs on helper threads; alone it spills far more to disk.
    sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, std::clamp(QThread::idealThreadCount() - 1, 0, 4));
    if (!(flags & SQLITE_OPEN_READONLY) && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        return fileError("The file '%1' is read-only; the database cannot be opened for writing.", opened);
    }
    auto engine = std::make_unique<SqliteEngine>(db);
    setUp(*engine);
    // Reading the schema proves the file is a database.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return (rc & 0xff) == SQLITE_NOTADB ? fileError("Unrecognized database format '%1'.", opened)
                                            : errorFromSqlite(db, rc, LockMet::Reading);
    }
    if (access == FileAccess::ReadWrite) {
        if (DbError error = useRollbackJournal(*engine, path); error.isError())
            return error;
    }
    out = std::move(engine);
    return {};
}

DbError createSqliteFile(const QString& path, std::uint32_t mark)
{
    if (QFileInfo::exists(path))
        return fileError("The file '%1' already exists.", path);
    // The folder is what the operator can mend, and the file's name may be a temporary one.
    if (const QFileInfo folder(QFileInfo(path).absolutePath()); !folder.isDir() || !writable(folder))
        return fileError("Could not create a file in the folder '%1': it is missing or read-only.",
                         QDir::toNativeSeparators(folder.absoluteFilePath()));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(sqlitePath(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK && !giveNewFileMode(path))
        rc = SQLITE_PERM;
    // The header is written by the one commit that gives it the mark too.
    // The pragma takes a signed number; the header keeps its four bytes whatever their sign.
    const std::string header =
        "BEGIN; PRAGMA user_version=0; PRAGMA application_id=" + std::to_string(std::int32_t(mark)) + "; COMMIT";
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, header.c_str(), nullptr, nullptr, nullptr);
    const DbError error = rc == SQLITE_OK ? DbError{} : fileError("Could not create file '%1'.", path);
    sqlite3_close(db);
    if (error.isError())
        QFile::remove(path);
    return error;
}

void defendAgainstFile(SqliteEngine& engine)
{
    sqlite3* db = engine.handle();
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
}

namespace {

DbError openKind(const QString& path, FileAccess access, const EngineSettings& settings, OpenedEngine& out)
{
    std::unique_ptr<SqliteEngine> engine;
    const auto setUp = [&settings](EngineConnection& opened) {
        opened.setInterruptCheck(settings.interruptCheck);
        opened.setBusyTimeout(settings.busyTimeoutMs, settings.stoppableWaits);
        if (settings.fromOutside)
            defendAgainstFile(static_cast<SqliteEngine&>(opened));
    };
    if (DbError error = openSqliteFile(path, access, setUp, engine); error.isError())
        return error;
    out.engine = std::move(engine);
    out.reopen = {QString(), path};
    out.sharesReaders = access != FileAccess::Memory;
    return {};
}

} // namespace

const EngineKind& sqliteEngineKind()
{
    static const EngineKind kind{
        .name = "SQLite",
        .roles = unsigned(EngineRole::MakesFiles),
        .takes = [](const EngineSource& source) { return namesFile(source); },
        .open =
            [](const EngineSource& source, const EngineSettings& settings, OpenedEngine& out) {
                return openKind(source.dataSource, settings.readOnly ? FileAccess::ReadOnly : FileAccess::ReadWrite,
                                settings, out);
            },
        .createFile = &createSqliteFile,
        .openInMemory = [](const EngineSettings& settings,
                           OpenedEngine& out) { return openKind(QString(), FileAccess::Memory, settings, out); },
        .readHead = &headOfFile,
        .store = &fileStore,
    };
    return kind;
}

} // namespace wy::db
