#include "platform/db/database_copy.h"

#include "platform/db/sqlite/file_bytes.h"
#include "platform/db/sqlite/sqlite_error.h"
#include "platform/db/sqlite/sqlite_open.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

QString journalOf(const QString& path)
{
    return path + u"-journal"_s;
}

const QString PartialSuffix = u"-copying"_s;

// The page cache of a set whose pages are replaced: the journal is synced each time it fills, some sixteen times
// for a set of 500 MB. A larger one took the machine's memory from the files it reads and wrote no faster: a
// 500 MB set's pages went in in 11-12 s through 256 MiB, 4.0-5.3 s through 8-32 MiB, 6 s through 2 MiB.
constexpr int ReplacedPagesCacheKiB = 32 * 1024;

// A file of the database and its journal, removed unless completed.
class PartialFile {
public:
    explicit PartialFile(QString path) : path_(std::move(path)) { remove(); }
    ~PartialFile()
    {
        if (!completed_)
            remove();
    }
    const QString& path() const { return path_; }
    void complete() { completed_ = true; }

private:
    void remove()
    {
        QFile::remove(path_);
        QFile::remove(journalOf(path_));
    }

    QString path_;
    bool completed_ = false;
};

// One step of the online backup of up to pages pages (all that are left for -1), a lock held elsewhere waited
// for until the deadline.
int stepWaiting(sqlite3_backup* backup, int pages, const QElapsedTimer& waited, int busyTimeoutMs)
{
    for (;;) {
        const int rc = sqlite3_backup_step(backup, pages);
        const int primary = rc & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || waited.elapsed() >= busyTimeoutMs)
            return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The pages copied between two askings whether to stop (64 MiB of pages of 4 KiB).
constexpr int PagesBetweenAskings = 16384;

// Copies every page of source into target in one transaction of target, so
// that the copy is one snapshot of the source (its caller holds the source's
// read between the steps). A lock held elsewhere is waited for until the
// deadline; writers of the source wait for the copy in their turn. The pages
// go in a step at a time, interrupted, where given, asked before each: true
// stops the copy, the backup's end rolling the target's transaction back.
// confirm, where given, is asked before the commit (restoreDatabaseFile),
// with every page but the last out to the target's file, the journal keeping
// its own synced first: the commit then writes only what the last changes.
DbError copyPages(SqliteEngine& source, SqliteEngine& target, int busyTimeoutMs,
                  const std::function<DbError()>& confirm = {}, const std::function<bool()>& interrupted = {})
{
    sqlite3* to = target.handle();
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", source.handle(), "main");
    if (!backup)
        return errorFromSqlite(to, sqlite3_errcode(to));
    QElapsedTimer waited;
    waited.start();
    int rc = stepWaiting(backup, 0, waited, busyTimeoutMs); // takes the locks and counts the pages
    const int leftForTheCommit = confirm ? 1 : 0;
    while (rc == SQLITE_OK && sqlite3_backup_remaining(backup) > leftForTheCommit) {
        if (interrupted && interrupted()) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        rc = stepWaiting(backup, std::min(sqlite3_backup_remaining(backup) - leftForTheCommit, PagesBetweenAskings),
                         waited, busyTimeoutMs);
    }
    if (rc == SQLITE_OK && confirm) {
        rc = sqlite3_db_cacheflush(to);
        if (DbError refused = rc == SQLITE_OK ? confirm() : DbError{}; refused.isError()) {
            sqlite3_backup_finish(backup);
            return refused;
        }
    }
    if (rc == SQLITE_OK)
        rc = stepWaiting(backup, -1, waited, busyTimeoutMs);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return {};
    return errorFromMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)));
}

// A file opened to be copied waits for others' locks up to the timeout.
DbError openWaiting(const QString& path, FileAccess access, int busyTimeoutMs, std::unique_ptr<SqliteEngine>& out,
                    JournalWrites journal = JournalWrites::AsMade)
{
    return openSqliteFile(
        path, access, [busyTimeoutMs](EngineConnection& engine) { engine.setBusyTimeout(busyTimeoutMs, false); }, out,
        journal);
}

// A file from outside, opened with the engine's defences before its first read.
DbError openFromOutside(const QString& path, FileAccess access, std::unique_ptr<SqliteEngine>& out)
{
    return openSqliteFile(
        path, access,
        [](EngineConnection& engine) {
            engine.setBusyTimeout(10000, false);
            defendAgainstFile(static_cast<SqliteEngine&>(engine));
        },
        out);
}

// SQLite's own check of every page of the file at path, opened as access
// says; damaged tells a damaged file from one not read.
DbError integrityWith(FileAccess access, const QString& path, const QString& named, bool& damaged,
                      const std::function<bool()>& interrupted, IntegrityFindings& found)
{
    damaged = false;
    found = {};
    std::unique_ptr<SqliteEngine> connection;
    if (DbError error = openFromOutside(path, access, connection); error.isError())
        return error;
    if (interrupted)
        connection->setInterruptCheck(interrupted);
    sqlite3* db = connection->handle();
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    QString verdict;
    // Rows breaking their table's rules are told apart from damage to the pages.
    bool rowsOnly = true;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(check);
        if (rc != SQLITE_ROW)
            break;
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
        if (verdict.isEmpty())
            verdict = line;
        rowsOnly =
            rowsOnly && (line.startsWith(u"NULL value in "_s) || line.startsWith(u"CHECK constraint failed in "_s));
    }
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    const DbError error = rc == SQLITE_ROW || rc == SQLITE_DONE ? DbError{} : errorFromSqlite(db, rc);
    sqlite3_finalize(check);
    if (error.isError() && primary != SQLITE_CORRUPT)
        return error;
    damaged = error.isError() || verdict != QLatin1String("ok");
    if (damaged)
        found = {error.isError() ? error.jetText : verdict, !error.isError() && rowsOnly};
    if (damaged)
        return DbError::make(
            ErrorCategory::Other,
            u"The database '%1' is damaged: %2"_s.arg(named, error.isError() ? error.jetText : verdict));
    return {};
}

// The check reads the file only. A file that cannot be read so (a journal
// that a killed writer left must first be rolled back, which only a writer
// can do) is checked again by a writer.
DbError integrityOf(const QString& path, const QString& named, const std::function<bool()>& interrupted = {},
                    IntegrityFindings* found = nullptr)
{
    bool damaged = false;
    IntegrityFindings findings;
    DbError error = integrityWith(FileAccess::ReadOnly, path, named, damaged, interrupted, findings);
    if (error.isError() && !damaged && error.category != ErrorCategory::Interrupted)
        error = integrityWith(FileAccess::ReadWrite, path, named, damaged, interrupted, findings);
    if (found)
        *found = findings;
    return error;
}

// The first number a statement gives.
DbError numberOf(SqliteEngine& engine, const std::string& sql, std::int64_t& number)
{
    StatementHandle statement;
    if (DbError error = engine.prepare(sql, statement); error.isError())
        return error;
    if (statement->step() != EngineStatement::Step::Row)
        return statement->failure();
    number = statement->cell(0).integer;
    return {};
}

// A database file's header.
constexpr int HeaderBytes = 100;
constexpr int MarkAt = 68; // the application id, big-endian as every number of the header

void putMark(char* header, std::uint32_t mark)
{
    for (int i = 0; i < 4; ++i)
        header[MarkAt + i] = char(mark >> (8 * (3 - i)));
}

// Copies every page of the source, whose read the caller holds, into the new
// file target has open, through the engines' own handles, and lets go of the
// source as soon as its bytes are read: the copy goes to the disk on its own.
// The copy holds its own file meanwhile, so that nobody takes it for one a
// killed program left (removeAbandonedCopies), and carries the mark, where
// given, from its first write on. A source in WAL mode, which may keep its
// newest pages in its log, is copied by the engine's online backup.
DbError copyFileInto(std::unique_ptr<SqliteEngine>& source, SqliteEngine& target, int busyTimeoutMs, std::uint32_t mark,
                     const std::function<bool()>& interrupted)
{
    sqlite3_file* from = databaseFileOf(source->handle());
    sqlite3_file* into = databaseFileOf(target.handle());
    char header[HeaderBytes] = {};
    if (!from || !into || from->pMethods->xRead(from, header, HeaderBytes, 0) != SQLITE_OK)
        return errorFromMessage(SQLITE_IOERR, QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR)));
    if (header[18] == 2 || header[19] == 2) {
        DbError error = copyPages(*source, target, busyTimeoutMs, {}, interrupted);
        (void)source->close(); // it only read: a failed close loses nothing
        // The pages copied carry the source's header.
        if (!error.isError() && mark != 0)
            error = target.run("PRAGMA application_id = " + std::to_string(std::int32_t(mark)));
        return error;
    }
    std::int64_t pages = 0;
    std::int64_t pageSize = 0;
    if (DbError error = numberOf(*source, "PRAGMA page_count", pages); error.isError())
        return error;
    if (DbError error = numberOf(*source, "PRAGMA page_size", pageSize); error.isError())
        return error;
    if (DbError error = target.run("BEGIN; SELECT count(*) FROM sqlite_schema"); error.isError())
        return error;
    const std::int64_t size = pages * pageSize;
    DbError error = copyFileBytes(
        from, size,
        [&](char* block, int bytes, std::int64_t at) {
            if (at == 0 && mark != 0)
                putMark(block, mark);
            return into->pMethods->xWrite(into, block, bytes, at);
        },
        interrupted);
    (void)source->close(); // it only read: a failed close loses nothing
    int rc = error.isError() ? SQLITE_OK : into->pMethods->xTruncate(into, size);
    // Asked again before the copy goes to the disk, which takes a while.
    if (rc == SQLITE_OK && !error.isError() && interrupted && interrupted())
        rc = SQLITE_INTERRUPT;
    if (rc == SQLITE_OK && !error.isError())
        rc = into->pMethods->xSync(into, SQLITE_SYNC_NORMAL);
    // Ends the copy's read, which wrote nothing through the engine.
    (void)target.run("COMMIT");
    if (!error.isError() && rc != SQLITE_OK)
        error = errorFromMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    return error;
}

// Builds a copy of source at a temporary path beside target, checks it and
// moves it over target. A journal of an earlier file at target would be taken
// for the new file's own, so it goes first. interrupted, where given, is
// asked as the pages are copied and checked: true stops the copy.
DbError copyIntoNewFile(const QString& sourcePath, const QString& targetPath, int busyTimeoutMs, bool checked,
                        std::uint32_t mark = 0, const std::function<bool()>& interrupted = {})
{
    std::unique_ptr<SqliteEngine> source;
    if (DbError error = openWaiting(sourcePath, FileAccess::ReadOnly, busyTimeoutMs, source); error.isError())
        return error;
    // One read of the source over the copy of its pages: they are one snapshot of it.
    if (DbError error = source->run("BEGIN; SELECT count(*) FROM sqlite_schema"); error.isError())
        return error;
    PartialFile partial(targetPath + PartialSuffix);
    if (DbError error = createSqliteFile(partial.path(), mark); error.isError())
        return error;
    {
        std::unique_ptr<SqliteEngine> target;
        if (DbError error = openWaiting(partial.path(), FileAccess::ReadWrite, busyTimeoutMs, target); error.isError())
            return error;
        if (DbError error = copyFileInto(source, *target, busyTimeoutMs, mark, interrupted); error.isError())
            return error;
        if (DbError error = target->close(); error.isError())
            return error;
    }
    // The copy holds the source's pages as they are: damage found in it is
    // the source's.
    if (checked) {
        if (DbError error = integrityOf(partial.path(), sourcePath, interrupted); error.isError())
            return error;
    }
    QFile::remove(journalOf(targetPath));
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(partial.path()).toStdString(),
                            QFile::encodeName(targetPath).toStdString(), failure);
    if (failure) {
        return DbError::make(
            ErrorCategory::Other,
            u"Could not write file '%1': %2"_s.arg(targetPath, QString::fromLocal8Bit(failure.message())));
    }
    partial.complete();
    return {};
}

} // namespace

DbError backupDatabaseFile(const QString& sourcePath, const QString& targetPath, int busyTimeoutMs, std::uint32_t mark,
                           bool checked, const std::function<bool()>& interrupted)
{
    return copyIntoNewFile(sourcePath, targetPath, busyTimeoutMs, checked, mark, interrupted);
}

DbError restoreDatabaseFile(const QString& sourcePath, const QString& targetPath, int busyTimeoutMs,
                            const std::function<DbError()>& confirm, const std::function<bool()>& interrupted)
{
    if (!QFileInfo::exists(targetPath) || !isDatabaseFile(targetPath)) {
        if (confirm)
            if (DbError refused = confirm(); refused.isError())
                return refused;
        return copyIntoNewFile(sourcePath, targetPath, busyTimeoutMs, true);
    }
    std::unique_ptr<SqliteEngine> source;
    if (DbError error = openWaiting(sourcePath, FileAccess::ReadOnly, busyTimeoutMs, source); error.isError())
        return error;
    // Every page of the set is journalled: its records gathered into larger writes.
    std::unique_ptr<SqliteEngine> target;
    if (DbError error = openWaiting(targetPath, FileAccess::ReadWrite, busyTimeoutMs, target, JournalWrites::Gathered);
        error.isError())
        return error;
    // Each page the cache lets go of before the commit first syncs the journal that keeps the set's own: a cache
    // of many pages syncs it seldom, and writes the pages in their order at the commit.
    if (DbError error = target->run("PRAGMA cache_size = -" + std::to_string(ReplacedPagesCacheKiB)); error.isError())
        return error;
    if (DbError error = copyPages(*source, *target, busyTimeoutMs, confirm, interrupted); error.isError())
        return error;
    return target->close();
}

DbError keepDatabaseFile(const QString& path, const QString& copyPath, int busyTimeoutMs)
{
    // The bytes are copied whole, where the online backup would take a call or two a page, through the engine's
    // own handle: a database's under its read lock, a file that is no database (no connection holds it) as it is.
    std::unique_ptr<SqliteEngine> read;
    std::optional<EngineFile> notDatabase;
    sqlite3_file* from = nullptr;
    if (isDatabaseFile(path)) {
        if (DbError error = openWaiting(path, FileAccess::ReadOnly, busyTimeoutMs, read); error.isError())
            return error;
        if (DbError error = read->run("BEGIN; SELECT count(*) FROM sqlite_schema"); error.isError())
            return error;
        from = databaseFileOf(read->handle());
    } else {
        from = notDatabase.emplace(path).file();
    }
    sqlite3_int64 size = 0;
    if (!from || from->pMethods->xFileSize(from, &size) != SQLITE_OK)
        return DbError::make(ErrorCategory::Other, u"Could not read file '%1'."_s.arg(path));
    QFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return DbError::make(ErrorCategory::Other,
                             u"Could not write file '%1': %2"_s.arg(copyPath, copy.errorString()));
    DbError failure = copyFileBytes(from, size, [&copy](char* block, int bytes, std::int64_t) {
        return copy.write(block, bytes) == bytes ? SQLITE_OK : SQLITE_IOERR_WRITE;
    });
    if (read)
        (void)read->close(); // it only read: a failed close loses nothing
    if (!failure.isError() && (!copy.flush() || ::fsync(copy.handle()) != 0)) {
        const std::error_code unsynced(errno, std::generic_category());
        failure =
            DbError::make(ErrorCategory::Other,
                          u"Could not write file '%1': %2"_s.arg(copyPath, QString::fromLocal8Bit(unsynced.message())));
    }
    // Whoever may read the file may read its copy.
    (void)copy.setPermissions(QFileInfo(path).permissions());
    return failure;
}

void removeAbandonedCopies(const QString& folder)
{
    const QFileInfoList partials = QDir(folder).entryInfoList({u"*"_s + PartialSuffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& partial : partials) {
        // A copy is made through SQLite, which writes the header first: a
        // file of that name without it is someone else's.
        if (!isDatabaseFile(partial.filePath()))
            continue;
        // The copying connection holds its lock until the copy is complete.
        {
            std::unique_ptr<SqliteEngine> probe;
            if (openWaiting(partial.filePath(), FileAccess::ReadWrite, 0, probe).isError()
                || probe->run("BEGIN EXCLUSIVE").isError())
                continue;
            (void)probe->run("ROLLBACK"); // the probe wrote nothing
        }
        QFile::remove(journalOf(partial.filePath()));
        QFile::remove(partial.filePath());
    }
}

DbError readSchemaObjects(const QString& path, std::vector<SchemaObject>& objects)
{
    objects.clear();
    std::unique_ptr<SqliteEngine> connection;
    if (DbError error = openFromOutside(path, FileAccess::ReadOnly, connection); error.isError())
        return error;
    sqlite3* db = connection->handle();
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid", -1, &read,
                                nullptr);
    const auto text = [&](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, column)));
    };
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(read);
        if (rc == SQLITE_ROW)
            objects.push_back({text(0), text(1), text(2), text(3)});
    }
    const DbError error = rc == SQLITE_DONE ? DbError{} : errorFromSqlite(db, rc);
    sqlite3_finalize(read);
    return error;
}

DbError dropTriggersAndViews(const QString& path)
{
    std::vector<SchemaObject> objects;
    if (DbError error = readSchemaObjects(path, objects); error.isError())
        return error;
    std::unique_ptr<SqliteEngine> connection;
    if (DbError error = openFromOutside(path, FileAccess::ReadWrite, connection); error.isError())
        return error;
    if (DbError error = connection->commitUnsynced(); error.isError())
        return error;
    for (const SchemaObject& object : objects) {
        if (object.kind != u"trigger"_s && object.kind != u"view"_s)
            continue;
        QString name = object.name;
        const QString drop =
            u"DROP "_s + object.kind.toUpper() + u" IF EXISTS \""_s + name.replace(u'"', u"\"\""_s) + u'"';
        if (DbError error = connection->run(drop.toStdString()); error.isError())
            return error;
    }
    return connection->close();
}

namespace {

// Each row of a statement about one table (bound as ?1): its cells as texts.
DbError tableRows(sqlite3* db, const char* sql, const QString& table, std::vector<QStringList>& rows)
{
    rows.clear();
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &read, nullptr);
    const QByteArray name = table.toUtf8();
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(read, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(read);
        if (rc != SQLITE_ROW)
            break;
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(read); ++i)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, i)));
        rows.push_back(cells);
    }
    const DbError error = rc == SQLITE_DONE ? DbError{} : errorFromSqlite(db, rc);
    sqlite3_finalize(read);
    return error;
}

} // namespace

DbError readDeclaredTables(const QString& path, const QStringList& tables, QList<DeclaredTable>& declared)
{
    declared.clear();
    std::unique_ptr<SqliteEngine> connection;
    if (DbError error = openFromOutside(path, FileAccess::ReadOnly, connection); error.isError())
        return error;
    sqlite3* db = connection->handle();
    for (const QString& table : tables) {
        DeclaredTable read;
        std::vector<QStringList> rows;
        if (DbError error = tableRows(db,
                                      "SELECT wr, strict FROM pragma_table_list(?1) "
                                      "WHERE schema = 'main' AND type = 'table'",
                                      table, rows);
            error.isError())
            return error;
        read.found = !rows.empty();
        if (read.found) {
            read.withoutRowid = rows.front().at(0) == u"1"_s;
            read.strict = rows.front().at(1) == u"1"_s;
            if (DbError error =
                    tableRows(db,
                              "SELECT name, type, \"notnull\", pk, hidden IN (2, 3), coalesce(dflt_value, '') "
                              "FROM pragma_table_xinfo(?1) ORDER BY cid",
                              table, rows);
                error.isError())
                return error;
            for (const QStringList& column : rows)
                read.columns << DeclaredColumn{column.at(0),         column.at(1),           column.at(2) == u"1"_s,
                                               column.at(3).toInt(), column.at(4) == u"1"_s, column.at(5)};
        }
        declared << read;
    }
    return {};
}

bool isDatabaseFile(const QString& path)
{
    return headOfFile(path, 16) == QByteArray("SQLite format 3", 16);
}

namespace {

// A number of the header, big-endian as every one of them.
std::uint32_t headerNumber(const QString& path, int at)
{
    const QByteArray head = headOfFile(path, at + 4);
    if (head.size() != at + 4 || !head.startsWith(QByteArray("SQLite format 3", 16)))
        return 0;
    std::uint32_t number = 0;
    for (const char byte : head.mid(at))
        number = (number << 8) | std::uint8_t(byte);
    return number;
}

} // namespace

std::uint32_t applicationIdOf(const QString& path)
{
    return headerNumber(path, MarkAt);
}

std::uint32_t changeCountOf(const QString& path)
{
    return headerNumber(path, 24);
}

DbError markApplicationId(const QString& path, std::uint32_t id)
{
    std::unique_ptr<SqliteEngine> connection;
    if (DbError error = openWaiting(path, FileAccess::ReadWrite, 10000, connection); error.isError())
        return error;
    // The pragma takes a signed number; the header keeps its four bytes whatever their sign.
    if (DbError error = connection->run("PRAGMA application_id = " + std::to_string(std::int32_t(id))); error.isError())
        return error;
    return connection->close();
}

DbError checkDatabaseIntegrity(const QString& path, const QString& named, const std::function<bool()>& interrupted,
                               IntegrityFindings* found)
{
    return integrityOf(path, named.isEmpty() ? path : named, interrupted, found);
}

} // namespace wy::db
