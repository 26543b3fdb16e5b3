/*
 * Opens a database engine, holds it in a shared core, and runs statements and transactions on it.
 * The ways of opening let go of the previous connection, choose an engine kind and meet in
 * openWith, which joins the engine and an SQL dialect into a new core. Statement text is
 * translated by the core before it is prepared or run. The interrupt check and the busy timeout
 * are kept here as well as in the core, so that they carry over to the next opening.
 */
#include "platform/db/connection.h"

#include "platform/db/connection_access.h"
#include "platform/db/connection_string.h"
#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/engine_registry.h"
#include "platform/db/prepared_statement.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Opens what the source names on the kind's engine.
auto openingOf(const EngineKind& kind, const EngineSource& source)
{
    // Kind and source are held by reference, so the function returned has to be called while both
    // still exist; its users pass it straight to openWith.
    return [&kind, &source](const EngineSettings& settings, OpenedEngine& opened) {
        return kind.open(source, settings, opened);
    };
}

} // namespace

Connection::Connection(ConnectionOptions options) : options_(options)
{
}

Connection::~Connection()
{
    (void)close(); // nothing is left to tell a failed close to
}

ObjectState Connection::state() const
{
    return core_ && core_->isOpen() ? ObjectState::Open : ObjectState::Closed;
}

QString Connection::connectionString() const
{
    // Built from what the engine reported at opening, not from the text given to open(), and
    // without a source once the connection is closed.
    ConnectionString text;
    text.provider = provider_;
    text.dataSource = dataSource_;
    return text.toString();
}

DbError Connection::open(const QString& connectionString)
{
    const auto parsed = ConnectionString::parse(connectionString);
    if (!parsed) {
        (void)close(); // the connection before is let go of, whatever its close says
        return DbError::make(ErrorCategory::Other, u"The connection string names no data source."_s);
    }
    return openSource({parsed->provider, parsed->dataSource});
}

DbError Connection::openFile(const QString& path)
{
    return openSource({QString(), path});
}

DbError Connection::openServer(const QString& serverConnection)
{
    return openSource({ConnectionString::serverProvider(), serverConnection});
}

DbError Connection::openSource(const EngineSource& source)
{
    (void)close(); // the connection before is let go of, whatever its close says
    const EngineKind* kind = nullptr;
    // The old connection is already gone here, so a source that no engine takes leaves this one
    // closed.
    if (DbError error = findEngine(registeredEngines(), source, kind); error.isError())
        return error;
    return openWith(*kind, openingOf(*kind, source));
}

DbError Connection::openInMemory()
{
    (void)close(); // the connection before is let go of, whatever its close says
    const EngineKind& kind = engineOfRole(registeredEngines(), EngineRole::MakesFiles);
    return openWith(kind, kind.openInMemory);
}

// Expects the previous connection to be closed already. The source and provider are stored last,
// so a failed opening leaves them empty.
DbError Connection::openWith(const EngineKind& kind,
                             const std::function<DbError(const EngineSettings&, OpenedEngine&)>& openEngine)
{
    OpenedEngine opened;
    if (DbError error = openEngine({options_.readOnly, options_.busyTimeoutMs, stoppableWaits_, interruptCheck_,
                                    options_.fromOutside, options_.everyRow},
                                   opened);
        error.isError())
        return error;
    if (DbError error = adopt(std::move(opened.engine)); error.isError())
        return error;
    // The reopen source comes from the engine and may differ from the one asked for; readers are
    // opened from it too.
    if (opened.sharesReaders)
        offerReaders(&kind, opened.reopen);
    dataSource_ = opened.reopen.dataSource;
    provider_ = opened.reopen.provider;
    return {};
}

DbError Connection::adopt(std::unique_ptr<EngineConnection> engine)
{
    std::unique_ptr<SqlDialect> dialect = options_.dialect ? options_.dialect() : makePassThroughDialect();
    // The dialect is attached before the core exists, so when that fails core_ stays empty and the
    // engine is destroyed with the argument.
    if (DbError error = dialect->attach(*engine); error.isError())
        return error;
    core_ = std::make_shared<ConnectionCore>(std::move(engine), std::move(dialect));
    core_->setInterruptCheck(interruptCheck_);
    core_->setBusyTimeout(options_.busyTimeoutMs, stoppableWaits_);
    core_->setKeyChunkTime(options_.keyChunkTime);
    return {};
}

DbError Connection::createFile(const QString& path, std::uint32_t mark)
{
    return engineOfRole(registeredEngines(), EngineRole::MakesFiles).createFile(path, mark);
}

DbError Connection::close()
{
    if (!core_)
        return {};
    // The core is dropped even when its close fails, so the connection counts as closed in either
    // case and the error is only reported.
    const DbError error = core_->close();
    core_.reset();
    dataSource_.clear();
    provider_.clear();
    return error;
}

DbError Connection::execute(const Sql& sql, long long* rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    if (!isOpen())
        return ConnectionCore::closedError();
    TranslatedStatement translated;
    if (DbError error = core_->translate(sql.text(), {}, translated); error.isError())
        return error;
    StatementHandle main;
    DbError error = core_->start(translated, main);
    if (!error.isError() && main)
        error = core_->bindParameters(*main, {}); // a mark would run as Null
    if (!error.isError() && main)
        error = core_->runToEnd(*main);
    // The core is told even after an error, so a schema change that failed is announced as well.
    if (translated.changesSchema)
        core_->schemaChanged();
    // A query or a schema change changes no rows, whatever the statement
    // before it changed (SQLite keeps that count).
    const bool query = main && main->onlyReads();
    if (!error.isError() && rowsAffected && !query && !translated.changesSchema)
        *rowsAffected = core_->changes();
    return error;
}

DbError Connection::prepare(const Sql& sql, PreparedStatement& statement)
{
    // Cleared first, so after an error the caller does not still hold the statement from before.
    statement.finalize();
    if (!isOpen())
        return ConnectionCore::closedError();
    TranslatedStatement translated;
    if (DbError error = core_->translate(sql.text(), {}, translated); error.isError())
        return error;
    // Only the main statement is handed over, so a translation that also needs setup steps cannot
    // be kept in it.
    if (!translated.setup.empty() || translated.main.empty() || translated.changesSchema) {
        return DbError::make(ErrorCategory::Other, u"A statement that changes the schema cannot be prepared."_s);
    }
    StatementHandle main;
    if (DbError error = core_->prepare(translated.main, main); error.isError())
        return error;
    statement.adopt(core_, std::move(main));
    return {};
}

DbError Connection::beginTrans()
{
    if (!isOpen())
        return ConnectionCore::closedError();
    // Transactions do not nest: a second begin is an error and leaves the first one open.
    if (inTransaction())
        return DbError::make(ErrorCategory::Other, u"A transaction is already open on this connection."_s);
    core_->beginWriteSpan();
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
    // Only a lock is waited out, with a new try about every 20 ms until the busy timeout has
    // passed; a timeout of 0 leaves just the first try. The loop also stops when the engine has
    // ended the transaction itself.
    while (error.category == ErrorCategory::Locked && inTransaction() && waited.elapsed() < options_.busyTimeoutMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        error = engine.commit();
    }
    // A commit that failed for good is rolled back, so the caller is not left inside a transaction
    // that holds its lock; the text added tells the user so.
    if (error.isError() && inTransaction()) {
        (void)engine.rollback(); // the commit's error is the one told
        error.description += u"（事务已回滚。）"_s;
    }
    if (!error.isError())
        core_->commitWriteSpan();
    return error;
}

DbError Connection::rollbackTrans()
{
    // Having nothing to roll back is no error, so a failure path can call this without asking
    // first.
    if (!inTransaction())
        return {};
    return core_->engine().rollback();
}

bool Connection::inTransaction() const
{
    return isOpen() && core_->engine().inTransaction();
}

void Connection::letFailureEndTransaction()
{
    if (inTransaction())
        core_->engine().letFailureEndTransaction();
}

DbError Connection::runUndone(const std::function<void()>& trial)
{
    if (!inTransaction())
        return DbError::make(ErrorCategory::Other, u"A write can be undone only inside a transaction."_s);
    EngineConnection& engine = core_->engine();
    // The mark is set before the trial and undone after it, so the trial's writes go while earlier
    // ones in the transaction stay. The trial has to leave the transaction open, and it returns
    // nothing, so it must itself keep whatever it found out.
    if (DbError error = engine.markUndoPoint(); error.isError())
        return error;
    trial();
    core_->beginWriteSpan();
    return engine.undoToMark();
}

void Connection::setInterruptCheck(std::function<bool()> check)
{
    // Kept here too, so a check set while the connection is closed takes effect at the next
    // opening.
    interruptCheck_ = std::move(check);
    if (core_)
        core_->setInterruptCheck(interruptCheck_);
}

void Connection::interrupt()
{
    if (isOpen())
        core_->engine().interrupt();
}

void Connection::setKeyChunksForTests(std::chrono::milliseconds chunkTime, std::function<void()> betweenChunks)
{
    // Reaches the present core only: nothing is set on a closed connection, and a later opening
    // starts again from the options.
    if (!core_)
        return;
    core_->setKeyChunkTime(chunkTime);
    core_->setBetweenKeyChunks(std::move(betweenChunks));
}

void Connection::setReadAheadForTests(std::function<bool()> afterRead)
{
    if (core_)
        core_->setAfterReadAhead(std::move(afterRead));
}

void Connection::setBusyTimeout(int milliseconds)
{
    // The reader opener holds its own copy of the options, so changing them here does not reach
    // it; that is why it is made anew below.
    options_.busyTimeoutMs = milliseconds;
    if (isOpen()) {
        core_->setBusyTimeout(milliseconds, stoppableWaits_);
        // Readers opened from now on wait as long.
        if (core_->readerOpener())
            offerReaders(engineKind_, {provider_, dataSource_});
    }
}

void Connection::offerReaders(const EngineKind* kind, const EngineSource& source)
{
    engineKind_ = kind;
    // Source and options are copied, so the opener does not depend on this Connection still
    // existing. The kind is held by pointer and has to outlive it.
    core_->setReaderOpener(
        [kind, source, options = options_](std::function<bool()> stop, std::shared_ptr<ConnectionCore>& reader) {
            ConnectionOptions reading = options;
            reading.readOnly = true;
            Connection connection(reading);
            // Set before openWith, so that the engine and the core already receive the stop check
            // and the stoppable waits while the reader is being opened.
            connection.setInterruptCheck(std::move(stop));
            connection.stoppableWaits_ = true;
            if (DbError error = connection.openWith(*kind, openingOf(*kind, source)); error.isError())
                return error;
            // The core is moved out before the local connection ends, as its destructor would
            // otherwise close the reader just opened.
            reader = std::move(connection.core_);
            return DbError{};
        });
}

const std::shared_ptr<ConnectionCore>& ConnectionAccess::core(const Connection& connection)
{
    // This is a reference to the connection's own pointer, which close() empties; a caller that
    // needs the core for longer has to copy it.
    return connection.core_;
}

} // namespace wy::db
