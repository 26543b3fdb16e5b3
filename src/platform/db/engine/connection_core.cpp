/*
 * Carries a statement from its text to the engine: translate turns it into the engine's SQL, start
 * runs the setup steps and prepares the main statement, bindParameters fills in the values, and
 * the caller steps it or hands it to runToEnd. Translations are cached per option set and hold
 * only for one schema version, so schemaChanged must follow a statement that alters the schema.
 * Work on a closed connection is answered with closedError or skipped.
 */
#include "platform/db/engine/connection_core.h"

#include "platform/db/engine/field_values.h"

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Report statements differ in their texts; beyond this many the cache starts over.
constexpr std::size_t CacheLimit = 500;

} // namespace

ConnectionCore::ConnectionCore(std::unique_ptr<EngineConnection> engine, std::unique_ptr<SqlDialect> dialect)
    : engine_(std::move(engine)), dialect_(std::move(dialect))
{
}

ConnectionCore::~ConnectionCore()
{
    (void)close(); // nothing is left to tell a failed close to
}

DbError ConnectionCore::close()
{
    // Only the translations go; the counts kept by rememberCount stay.
    for (auto& cache : cache_)
        cache.clear();
    return engine_->close();
}

DbError ConnectionCore::closedError()
{
    return DbError::make(ErrorCategory::Other, u"Operation is not allowed when the object is closed."_s);
}

void ConnectionCore::schemaChanged()
{
    for (auto& cache : cache_)
        cache.clear();
    // No valid version is negative, so the next translate is bound to take up the engine's version
    // afresh.
    cachedSchemaVersion_ = -1;
}

DbError ConnectionCore::translate(const QString& sql, const TranslateOptions& options, TranslatedStatement& out)
{
    if (!isOpen())
        return closedError();
    const int version = engine_->schemaVersion();
    // A negative version means the engine cannot vouch for its schema: the caches are emptied on
    // each call, and the result is not stored further down either.
    if (version != cachedSchemaVersion_ || version < 0) {
        schemaChanged();
        cachedSchemaVersion_ = version;
    }
    // The options change the translation, so each pair has its own cache: updatable alone is 1,
    // paged alone 2, both 3, neither 0.
    auto& cache = cache_[(options.updatable ? 1 : 0) + (options.paged ? 2 : 0)];
    const std::string text = sql.toStdString();
    if (const auto found = cache.find(text); found != cache.end()) {
        out = found->second;
        return {};
    }
    DbError error;
    TranslatedStatement translated;
    bool done = dialect_->translate(*engine_, text, options, translated, error);
    // A name another connection has just added may be unknown here only
    // because the notice of its change has not come yet.
    if (!done && engine_->schemaVersionNow() != cachedSchemaVersion_) {
        schemaChanged();
        cachedSchemaVersion_ = engine_->schemaVersion();
        // The failed first try may have left an error or half a translation behind; the second try
        // must start from empty ones.
        error = {};
        translated = {};
        done = dialect_->translate(*engine_, text, options, translated, error);
    }
    if (!done) {
        // The dialect may refuse a statement without saying why; the caller must still get an
        // error, or it would take the empty result for a translation.
        if (!error.isError())
            error = DbError::make(ErrorCategory::Syntax, u"Syntax error in SQL statement."_s);
        return error;
    }
    // A statement that changes the schema makes its own translation out of date by running, so it
    // is not kept.
    if (!translated.changesSchema && cachedSchemaVersion_ >= 0) {
        if (cache.size() >= CacheLimit)
            cache.clear();
        // Stored as a copy, since the translation itself is moved to the caller below.
        cache.emplace(text, translated);
    }
    out = std::move(translated);
    return {};
}

DbError ConnectionCore::prepare(const std::string& sql, StatementHandle& out)
{
    out.reset();
    if (!isOpen())
        return closedError();
    return engine_->prepare(sql, out);
}

DbError ConnectionCore::bindParameters(EngineStatement& statement, const std::vector<text::Value>& values,
                                       int trailing) const
{
    // With 5 parameters and trailing 2, exactly 3 values are expected; they go to parameters 1 to
    // 3, and 4 and 5 are left for the caller to bind.
    const int count = statement.parameterCount() - trailing;
    if (count != static_cast<int>(values.size()))
        return DbError::make(ErrorCategory::Parameter,
                             u"The statement has %1 parameters; %2 values were given."_s.arg(count).arg(values.size()));
    for (int i = 0; i < count; ++i) {
        QByteArray holder;
        if (DbError error = statement.bind(i + 1, storageOf(values[i], holder)); error.isError())
            return error;
    }
    return {};
}

DbError ConnectionCore::runToEnd(EngineStatement& statement)
{
    EngineStatement::Step step;
    while ((step = statement.step()) == EngineStatement::Step::Row) {
    }
    // The failure is fetched before the reset, while the statement still stands at the failed
    // step. The reset leaves it ready to be bound and run again, which the loop in runEach relies
    // on.
    const DbError error = step == EngineStatement::Step::Failed ? statement.failure() : DbError{};
    statement.reset();
    return error;
}

DbError ConnectionCore::estimateRows(const std::string& query, const std::vector<text::Value>& values,
                                     std::optional<long long>& rows)
{
    // Binding is handed over as a callback because the engine prepares the statement itself. An
    // engine that makes no estimate need not call it, so wrong values may go unnoticed here.
    return engine_->estimateRows(
        query, [&](EngineStatement& statement) { return bindParameters(statement, values); }, rows);
}

void ConnectionCore::rememberCount(const std::string& statement, long long rows)
{
    counts_[statement] = rows;
}

std::optional<long long> ConnectionCore::rememberedCount(const std::string& statement) const
{
    const auto counted = counts_.find(statement);
    // No value means never counted, which differs from a remembered count of 0.
    return counted == counts_.end() ? std::nullopt : std::optional<long long>(counted->second);
}

DbError ConnectionCore::runEach(EngineStatement& statement, const std::vector<std::vector<text::Value>>& rows,
                                std::vector<long long>& changes)
{
    changes.clear();
    // A row of values short or over is refused before anything runs.
    for (const std::vector<text::Value>& values : rows)
        if (static_cast<int>(values.size()) != statement.parameterCount())
            return bindParameters(statement, values);
    const auto bind = [&](std::size_t row) { return bindParameters(statement, rows[row]); };
    // An empty optional means the statement has no way to run the rows together, and the loop
    // below takes over. A value ends the call even when it holds no error, as the rows have then
    // been run.
    if (std::optional<DbError> error = statement.runEach(rows.size(), bind, changes))
        return *error;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        DbError error = bind(row);
        if (!error.isError())
            error = runToEnd(statement);
        if (error.isError())
            return error;
        // Read straight after each run, before the next one replaces it. If the third row fails,
        // changes holds the counts of the first two, and nothing here undoes those rows.
        changes.push_back(engine_->changes());
    }
    return {};
}

DbError ConnectionCore::start(const TranslatedStatement& statement, StatementHandle& main)
{
    main.reset();
    // The steps run in order and the first failure stops them, leaving main empty; steps already
    // run are not undone here.
    for (const std::string& step : statement.setup) {
        StatementHandle handle;
        if (DbError error = prepare(step, handle); error.isError())
            return error;
        if (DbError error = runToEnd(*handle); error.isError())
            return error;
    }
    // Success with an empty main: the caller must check the handle before stepping it.
    if (statement.main.empty())
        return {};
    return prepare(statement.main, main);
}

void ConnectionCore::setInterruptCheck(std::function<bool()> check)
{
    // Kept even when the connection is closed, because stopAsked reads this copy; the engine gets
    // the moved original.
    interruptCheck_ = check;
    if (isOpen())
        engine_->setInterruptCheck(std::move(check));
}

void ConnectionCore::setBusyTimeout(int milliseconds, bool stoppable)
{
    if (isOpen())
        engine_->setBusyTimeout(milliseconds, stoppable);
}

bool ConnectionCore::readersSeeAll() const
{
    return isOpen() && readerOpener_ && !engine_->writing();
}

long long ConnectionCore::changes()
{
    // The dialect decides what counts as changed, whereas runEach takes the engine's own number.
    return isOpen() ? dialect_->changes(*engine_) : 0;
}

} // namespace wy::db
