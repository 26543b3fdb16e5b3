#include "platform/db/connection.h"

#include "platform/db/connection_string.h"
#include "platform/db/engine/connection_core.h"
#include "platform/db/sqlite/new_file_mode.h"
#include "platform/db/engine/prepared_statement_impl.h"
#include "platform/db/sqlite/sqlite_engine.h"
#include "platform/db/sqlite/sqlite_error.h"
#include "platform/db/postgres/postgres_engine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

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

// The provider a server connection's string names: its data source is the
// libpq connection string.
const QString ServerProvider = u"PostgreSQL"_s;

bool writable(const QFileInfo& info)
{
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & writeBits);
}

} // namespace

Connection::Connection(ConnectionOptions options) : options_(options)
{
}

Connection::~Connection()
{
    close();
}

ObjectState Connection::state() const
{
    return core_ && core_->isOpen() ? ObjectState::Open : ObjectState::Closed;
}

QString Connection::connectionString() const
{
    ConnectionString text;
    if (core_ && core_->engine().kind() == EngineKind::Postgres)
        text.provider = ServerProvider;
    text.dataSource = dataSource_;
    return text.toString();
}

DbError Connection::open(const QString& connectionString)
{
    const auto parsed = ConnectionString::parse(connectionString);
    if (!parsed) {
        close();
        return DbError::make(ErrorCategory::Other, u"The connection string names no data source."_s);
    }
    if (parsed->provider.compare(ServerProvider, Qt::CaseInsensitive) == 0)
        return openServer(parsed->dataSource);
    return openFile(parsed->dataSource);
}

DbError Connection::openFile(const QString& path)
{
    close();
    const QFileInfo info(path);
    if (!info.exists())
        return fileError("Could not find file '%1'.", path);
    if (!info.isFile() || info.size() == 0)
        return fileError("Unrecognized database format '%1'.", path);
    if (options_.readOnly)
        return openHandle(path, SQLITE_OPEN_READONLY, path);
    if (!writable(info))
        return fileError("The file '%1' is read-only; the database cannot be opened for writing.", path);
    // Every change writes its journal beside the file.
    if (const QFileInfo folder(info.absolutePath()); !writable(folder))
        return fileError("The folder '%1' is read-only; the database cannot be opened for writing.",
                         QDir::toNativeSeparators(folder.absoluteFilePath()));
    return openHandle(path, SQLITE_OPEN_READWRITE, path);
}

DbError Connection::openInMemory()
{
    close();
    return openHandle(u":memory:"_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, QString());
}

DbError Connection::openHandle(const QString& path, int flags, const QString& dataSource)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(sqlitePath(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return fileError("Could not open file '%1'.", path);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (!(flags & SQLITE_OPEN_READONLY) && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        return fileError("The file '%1' is read-only; the database cannot be opened for writing.", path);
    }
    if (DbError error = adopt(std::make_unique<SqliteEngine>(db)); error.isError())
        return error;
    // Reading the schema proves the file is a database.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        close();
        return (rc & 0xff) == SQLITE_NOTADB ? fileError("Unrecognized database format '%1'.", path)
                                            : errorFromSqlite(db, rc, LockMet::Reading);
    }
    if (!(flags & SQLITE_OPEN_MEMORY))
        offerReaders([path](Connection& reader) { return reader.openFile(path); });
    dataSource_ = dataSource;
    if (!(flags & (SQLITE_OPEN_MEMORY | SQLITE_OPEN_READONLY))) {
        if (DbError error = useRollbackJournal(path); error.isError()) {
            close();
            return error;
        }
    }
    return {};
}

DbError Connection::adopt(std::unique_ptr<EngineConnection> engine)
{
    std::unique_ptr<SqlDialect> dialect = options_.dialect ? options_.dialect() : makePassThroughDialect();
    if (DbError error = dialect->attach(*engine); error.isError())
        return error;
    core_ = std::make_shared<ConnectionCore>(std::move(engine), std::move(dialect));
    core_->setInterruptCheck(interruptCheck_);
    core_->setBusyTimeout(options_.busyTimeoutMs, stoppableWaits_);
    return {};
}

DbError Connection::openServer(const QString& serverConnection)
{
    close();
    std::unique_ptr<EngineConnection> engine;
    QString shown; // opens the database again in this program, without the password
    if (DbError error = openPostgres(serverConnection, options_.readOnly, engine, &shown); error.isError())
        return error;
    if (DbError error = adopt(std::move(engine)); error.isError())
        return error;
    offerReaders([shown](Connection& reader) { return reader.openServer(shown); });
    dataSource_ = shown;
    return {};
}

// Several workstations share the file: the rollback journal works where WAL's
// shared memory does not. A file already in that mode is not written to.
DbError Connection::useRollbackJournal(const QString& path)
{
    auto journalMode = [this](const char* sql, QString& mode) {
        StatementHandle statement;
        if (DbError error = core_->prepare(sql, statement); error.isError())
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

DbError Connection::createFile(const QString& path)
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
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA user_version=0", nullptr, nullptr, nullptr); // writes the header
    const DbError error = rc == SQLITE_OK ? DbError{} : fileError("Could not create file '%1'.", path);
    sqlite3_close(db);
    if (error.isError())
        QFile::remove(path);
    return error;
}

DbError Connection::close()
{
    if (!core_)
        return {};
    const DbError error = core_->close();
    core_.reset();
    dataSource_.clear();
    return error;
}

DbError Connection::execute(const QString& sql, long long* rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    if (!isOpen())
        return ConnectionCore::closedError();
    TranslatedStatement translated;
    if (DbError error = core_->translate(sql, {}, translated); error.isError())
        return error;
    StatementHandle main;
    DbError error = core_->start(translated, main);
    if (!error.isError() && main)
        error = core_->bindParameters(*main, {}); // a mark would run as Null
    if (!error.isError() && main)
        error = core_->runToEnd(*main);
    if (translated.changesSchema)
        core_->schemaChanged();
    // A query or a schema change changes no rows, whatever the statement
    // before it changed (SQLite keeps that count).
    const bool query = main && main->onlyReads();
    if (!error.isError() && rowsAffected && !query && !translated.changesSchema)
        *rowsAffected = core_->changes();
    return error;
}

DbError Connection::prepare(const QString& sql, PreparedStatement& statement)
{
    statement.finalize();
    if (!isOpen())
        return ConnectionCore::closedError();
    TranslatedStatement translated;
    if (DbError error = core_->translate(sql, {}, translated); error.isError())
        return error;
    if (!translated.setup.empty() || translated.main.empty() || translated.changesSchema) {
        return DbError::make(ErrorCategory::Other, u"A statement that changes the schema cannot be prepared."_s);
    }
    StatementHandle main;
    if (DbError error = core_->prepare(translated.main, main); error.isError())
        return error;
    statement.impl_ = std::make_unique<PreparedStatement::Impl>(core_, std::move(main));
    return {};
}

DbError Connection::beginTrans()
{
    if (!isOpen())
        return ConnectionCore::closedError();
    if (inTransaction())
        return DbError::make(ErrorCategory::Other, u"A transaction is already open on this connection."_s);
    return core_->engine().beginWrite();
}

DbError Connection::commitTrans()
{
    if (!inTransaction()) {
        return DbError::make(ErrorCategory::Other,
                             u"You tried to commit a transaction without first beginning a transaction."_s);
    }
    // SQLite keeps the transaction, and its lock, when COMMIT is busy.
    EngineConnection& engine = core_->engine();
    QElapsedTimer waited;
    waited.start();
    DbError error = engine.commit();
    while (error.category == ErrorCategory::Locked && inTransaction() && waited.elapsed() < options_.busyTimeoutMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        error = engine.commit();
    }
    if (error.isError() && inTransaction()) {
        engine.rollback();
        error.description += u"（事务已回滚。）"_s;
    }
    return error;
}

DbError Connection::rollbackTrans()
{
    if (!inTransaction())
        return {};
    return core_->engine().rollback();
}

bool Connection::inTransaction() const
{
    return isOpen() && core_->engine().inTransaction();
}

void Connection::setInterruptCheck(std::function<bool()> check)
{
    interruptCheck_ = std::move(check);
    if (core_)
        core_->setInterruptCheck(interruptCheck_);
}

void Connection::interrupt()
{
    if (isOpen())
        core_->engine().interrupt();
}

void Connection::setOnePassPageCache(bool)
{
    // Every connection keeps SQLite's default page cache (no larger one was
    // measured to help), which is what one-pass work asks for.
}

void Connection::setBusyTimeout(int milliseconds)
{
    options_.busyTimeoutMs = milliseconds;
    if (isOpen()) {
        core_->setBusyTimeout(milliseconds, stoppableWaits_);
        if (core_->readerOpener() && core_->engine().kind() == EngineKind::Sqlite)
            offerReaders([path = dataSource_](Connection& reader) { return reader.openFile(path); });
    }
}

void Connection::offerReaders(std::function<DbError(Connection&)> openReader)
{
    core_->setReaderOpener([openReader = std::move(openReader),
                            options = options_](std::function<bool()> stop, std::shared_ptr<ConnectionCore>& reader) {
        ConnectionOptions reading = options;
        reading.readOnly = true;
        Connection connection(reading);
        connection.setInterruptCheck(std::move(stop));
        connection.stoppableWaits_ = true;
        if (DbError error = openReader(connection); error.isError())
            return error;
        reader = std::move(connection.core_);
        return DbError{};
    });
}

} // namespace wy::db
