#include "platform/db/postgres/postgres_engine.h"

#include "platform/db/dialect/sql_text.h"
#include "platform/db/postgres/postgres_error.h"
#include "platform/db/postgres/postgres_session.h"
#include "platform/db/postgres/postgres_values.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// The first word of a statement, in upper case.
std::string firstWord(const std::string& sql)
{
    std::size_t i = 0;
    while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '('))
        ++i;
    std::string word;
    for (; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    return word;
}

bool isQueryWord(const std::string& word)
{
    return word == "SELECT" || word == "VALUES" || word == "TABLE" || word == "SHOW" || word == "EXPLAIN";
}

// DO: the layer runs schema changes made of several statements as one block.
bool isSchemaWord(const std::string& word)
{
    return word == "CREATE" || word == "ALTER" || word == "DROP" || word == "COMMENT" || word == "DO";
}

bool isTransactionWord(const std::string& word)
{
    return word == "BEGIN" || word == "COMMIT" || word == "END" || word == "ROLLBACK" || word == "SAVEPOINT"
        || word == "RELEASE" || word == "START";
}

bool succeeded(const PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

// Another connection changed the shape of a table the statement reads.
constexpr const char* PlanShapeChanged = "0A000";

class PostgresStatement final : public EngineStatement {
public:
    PostgresStatement(std::shared_ptr<PostgresSession> session, std::string sql)
        : session_(std::move(session)), sql_(std::move(sql)), word_(firstWord(sql_)),
          readsProgramDate_(sql_.find("acc_date()") != std::string::npos)
    {
    }

    ~PostgresStatement() override
    {
        if (!name_.empty() && session_->isOpen() && !PQisBusy(session_->connection()))
            session_->run("DEALLOCATE " + name_);
    }

    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;

    DbError prepare()
    {
        if (DbError error = prepareOnServer(); error.isError())
            return error;
        const int parameters = PQnparams(described_.get());
        values_.assign(parameters, std::string());
        bound_.assign(parameters, false);
        binary_.assign(parameters, false);
        return {};
    }

    int parameterCount() const override { return static_cast<int>(values_.size()); }

    DbError bind(int index, const RawCell& cell) override
    {
        if (index < 1 || index > parameterCount())
            return DbError::make(ErrorCategory::Parameter, u"Parameter %1 does not exist."_s.arg(index - 1));
        const auto at = static_cast<std::size_t>(index - 1);
        bound_[at] = cell.kind != RawCell::Kind::Null;
        binary_[at] = cell.kind == RawCell::Kind::Blob;
        values_[at] = parameterText(cell);
        return {};
    }

    void clearBindings() override { bound_.assign(bound_.size(), false); }

    Step step() override
    {
        if (!executed_ && !execute())
            return Step::Failed;
        if (result_ && ++row_ < PQntuples(result_.get()))
            return Step::Row;
        return Step::Done;
    }

    DbError failure() const override { return failure_; }

    void reset() override
    {
        result_.reset();
        executed_ = false;
        row_ = -1;
    }

    int columnCount() const override { return described_ ? PQnfields(described_.get()) : 0; }

    std::string columnName(int column) const override { return PQfname(described_.get(), column); }

    std::string declaredType(int column) const override
    {
        return declaredTypeOf(PQftype(described_.get(), column), PQfmod(described_.get(), column));
    }

    ColumnOrigin origin(int column) const override
    {
        return session_->originOf(PQftable(described_.get(), column), PQftablecol(described_.get(), column));
    }

    RawCell cell(int column) const override
    {
        if (!result_ || row_ < 0 || PQgetisnull(result_.get(), row_, column))
            return {};
        return cellOfText(PQftype(result_.get(), column), PQfmod(result_.get(), column),
                          PQgetvalue(result_.get(), row_, column), PQgetlength(result_.get(), row_, column), decoded_);
    }

    bool onlyReads() const override { return isQueryWord(word_); }

private:
    LockMet lockMet() const { return onlyReads() ? LockMet::Reading : LockMet::Updating; }

    // Inside a transaction under a savepoint of its own: a statement the
    // server refuses to prepare would abort the whole transaction, where
    // SQLite fails that statement alone.
    DbError prepareOnServer()
    {
        name_ = "wy_" + std::to_string(session_->nextStatement++);
        PGconn* connection = session_->connection();
        const bool guarded = session_->inTransaction();
        if (guarded) {
            if (DbError error = session_->run("SAVEPOINT wy_prepare"); error.isError())
                return error;
        }
        PgResult prepared(PQprepare(connection, name_.c_str(), sql_.c_str(), 0, nullptr));
        if (guarded)
            session_->run(succeeded(prepared.get()) ? "RELEASE wy_prepare"
                                                    : "ROLLBACK TO SAVEPOINT wy_prepare; RELEASE wy_prepare");
        if (!succeeded(prepared.get())) {
            const DbError error = errorFromPostgres(prepared.get(), connection, lockMet());
            name_.clear();
            return error;
        }
        described_.reset(PQdescribePrepared(connection, name_.c_str()));
        if (!succeeded(described_.get()))
            return errorFromPostgres(described_.get(), connection, lockMet());
        return {};
    }

    bool sendPrepared()
    {
        std::vector<const char*> values(values_.size());
        std::vector<int> lengths(values_.size());
        std::vector<int> formats(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) {
            values[i] = bound_[i] ? values_[i].c_str() : nullptr;
            lengths[i] = static_cast<int>(values_[i].size());
            formats[i] = binary_[i] ? 1 : 0;
        }
        return PQsendQueryPrepared(session_->connection(), name_.c_str(), static_cast<int>(values.size()),
                                   values.data(), lengths.data(), formats.data(), 0);
    }

    PgResult send()
    {
        if (!sendPrepared())
            return PgResult(PQmakeEmptyPGresult(session_->connection(), PGRES_FATAL_ERROR));
        return session_->finish();
    }

    // Inside a transaction: the statement in a savepoint of its own, the
    // three sent in one round trip. A failed statement leaves the savepoint
    // standing (the RELEASE after it is skipped) for the caller to undo.
    PgResult sendInSavepoint(bool& standing)
    {
        standing = false;
        PGconn* connection = session_->connection();
        if (!PQenterPipelineMode(connection))
            return PgResult(PQmakeEmptyPGresult(connection, PGRES_FATAL_ERROR));
        const bool sent =
            PQsendQueryParams(connection, "SAVEPOINT wy_statement", 0, nullptr, nullptr, nullptr, nullptr, 0)
            && sendPrepared()
            && PQsendQueryParams(connection, "RELEASE wy_statement", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQpipelineSync(connection);
        PgResult begun = session_->finish();
        PgResult result = session_->finish();
        PgResult release = session_->finish();
        session_->finish(); // the sync
        PQexitPipelineMode(connection);
        standing = succeeded(begun.get()) && !succeeded(release.get());
        if (!sent || !succeeded(begun.get()))
            return begun && !succeeded(begun.get()) ? std::move(begun)
                                                    : PgResult(PQmakeEmptyPGresult(connection, PGRES_FATAL_ERROR));
        return result;
    }

    // Runs the statement as SQLite would: a write outside a transaction
    // takes the write lock for itself, and a failure inside one undoes this
    // statement only, leaving the transaction open.
    bool execute()
    {
        executed_ = true;
        row_ = -1;
        failure_ = {};
        if (!session_->isOpen()) {
            failure_ = DbError::make(ErrorCategory::Other, u"Operation is not allowed when the object is closed."_s);
            return false;
        }
        if (readsProgramDate_) {
            if (failure_ = session_->keepProgramDate(); failure_.isError())
                return false;
        }
        const bool ownWrite = !onlyReads() && !isTransactionWord(word_) && !session_->inTransaction();
        const bool guarded = session_->inTransaction() && !isTransactionWord(word_);
        if (ownWrite) {
            if (failure_ = session_->beginWrite(); failure_.isError())
                return false;
        }
        bool standing = false; // a savepoint of this statement not released
        const auto undo = [&] {
            if (standing)
                session_->run("ROLLBACK TO SAVEPOINT wy_statement; RELEASE wy_statement");
            standing = false;
        };
        result_ = guarded ? sendInSavepoint(standing) : send();
        if (!succeeded(result_.get()) && sqlStateOf(result_.get()) == PlanShapeChanged && !ownWrite) {
            undo();
            result_ = reprepareAndSend(guarded, standing);
        }
        const bool ok = succeeded(result_.get()) && !standing;
        if (!succeeded(result_.get()))
            failure_ = errorFromPostgres(result_.get(), session_->connection(), lockMet());
        else if (!ok)
            failure_ = DbError::make(ErrorCategory::Other, u"The statement's savepoint could not be released."_s);
        else
            session_->changes = std::atoll(PQcmdTuples(result_.get()));
        if (ok && isSchemaWord(word_))
            failure_ = session_->announceSchemaChange();
        if (ok && word_ == "ROLLBACK")
            session_->rolledBack();
        undo();
        if (ownWrite) {
            const DbError ended = session_->endTransaction(ok && !failure_.isError());
            if (!failure_.isError())
                failure_ = ended;
        }
        if (failure_.isError())
            result_.reset();
        return !failure_.isError();
    }

    // Prepared again under the same values: the text is the same, so are its parameters.
    PgResult reprepareAndSend(bool inSavepoint, bool& standing)
    {
        session_->run("DEALLOCATE " + name_);
        if (DbError error = prepareOnServer(); error.isError())
            return PgResult(PQmakeEmptyPGresult(session_->connection(), PGRES_FATAL_ERROR));
        return inSavepoint ? sendInSavepoint(standing) : send();
    }

    std::shared_ptr<PostgresSession> session_;
    std::string sql_;
    std::string word_;
    bool readsProgramDate_;
    std::string name_;
    PgResult described_;
    std::vector<std::string> values_;
    std::vector<bool> bound_;
    std::vector<bool> binary_;
    PgResult result_;
    bool executed_ = false;
    int row_ = -1;
    DbError failure_;
    mutable std::string decoded_; // a byte cell's bytes, until the next cell
};

class PostgresEngine final : public EngineConnection {
public:
    explicit PostgresEngine(std::shared_ptr<PostgresSession> session) : session_(std::move(session)) {}

    EngineKind kind() const override { return EngineKind::Postgres; }
    bool isOpen() const override { return session_->isOpen(); }

    DbError close() override
    {
        session_->close();
        return {};
    }

    DbError prepare(const std::string& sql, StatementHandle& out) override
    {
        out.reset();
        auto statement = std::make_unique<PostgresStatement>(session_, postgresStatement(sql));
        if (DbError error = statement->prepare(); error.isError())
            return error;
        out = std::move(statement);
        return {};
    }

    DbError run(const std::string& sql) override { return session_->run(sql); }
    long long changes() override { return session_->changes; }
    std::optional<std::int64_t> lastInsertedRowKey(const std::string& table) override
    {
        std::vector<std::string> key;
        if (columnTexts(*this, "SELECT currval(pg_get_serial_sequence(?, ?))::text",
                        {dialect::quoteName(table), std::string(ServerRowidColumn)}, 0, key)
                .isError()
            || key.empty())
            return std::nullopt;
        return std::stoll(key.front());
    }

    DbError tableColumns(const std::string& table, std::vector<std::string>& names) override
    {
        return columnTexts(*this,
                           "SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass(?)"
                           " AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                           {dialect::quoteName(table)}, 0, names);
    }

    DbError rowKey(const std::string& table, std::vector<std::string>& columns) override
    {
        return columnTexts(*this,
                           "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                           "AND a.attnum = ANY (i.indkey) WHERE i.indisprimary AND i.indrelid = to_regclass(?) "
                           "ORDER BY array_position(i.indkey::int2[], a.attnum)",
                           {dialect::quoteName(table)}, 0, columns);
    }

    // The working schema's tables, less those the layer keeps for itself.
    DbError tableNames(std::vector<std::string>& names) override
    {
        return columnTexts(*this,
                           "SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') "
                           "AND c.relnamespace = current_schema()::regnamespace "
                           "AND c.relname NOT IN ('wy_view_stash', 'wy_set_version')",
                           {}, 0, names);
    }

    // A server keeps no version in its databases: a one-row table of the
    // working schema holds it, made by the first mark.
    DbError setVersion(int& version) override
    {
        version = 0;
        bool exists = false;
        if (DbError error = versionTableExists(exists); error.isError() || !exists)
            return error;
        std::vector<std::string> read;
        DbError error = columnTexts(*this, "SELECT version::text FROM wy_set_version", {}, 0, read);
        if (!error.isError() && !read.empty())
            version = std::atoi(read.front().c_str());
        return error;
    }

    DbError markSetVersion(int version) override
    {
        bool exists = false;
        if (DbError error = versionTableExists(exists); error.isError())
            return error;
        std::vector<std::string> none;
        if (!exists)
            if (DbError error = columnTexts(*this,
                                            "CREATE TABLE IF NOT EXISTS wy_set_version (one boolean PRIMARY KEY "
                                            "DEFAULT true CHECK (one), version integer NOT NULL)",
                                            {}, 0, none);
                error.isError())
                return error;
        return columnTexts(*this,
                           "INSERT INTO wy_set_version (version) VALUES (" + std::to_string(version)
                               + ") ON CONFLICT (one) DO UPDATE SET version = excluded.version",
                           {}, 0, none);
    }

    // Outside a transaction the reads share one snapshot; inside the write
    // transaction nobody else writes.
    DbError beginOneMomentRead() override
    {
        ownMoment_ = !session_->inTransaction();
        return ownMoment_ ? session_->run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", LockMet::Reading)
                          : DbError{};
    }

    void endOneMomentRead() override
    {
        if (ownMoment_)
            session_->run("COMMIT");
        ownMoment_ = false;
    }

    DbError beginWrite() override { return session_->beginWrite(); }
    DbError commit() override { return session_->endTransaction(true); }
    DbError rollback() override { return session_->endTransaction(false); }
    bool inTransaction() const override { return session_->inTransaction(); }
    bool writing() const override { return session_->writing(); }
    int schemaVersion() override { return session_->schemaVersion(); }
    void setInterruptCheck(std::function<bool()> check) override { session_->setInterruptCheck(std::move(check)); }
    void interrupt() override { session_->interrupt(); }
    void setBusyTimeout(int milliseconds, bool) override { session_->setBusyTimeout(milliseconds); }

private:
    DbError versionTableExists(bool& exists)
    {
        std::vector<std::string> read;
        DbError error = columnTexts(
            *this, "SELECT to_regclass(quote_ident(current_schema()) || '.wy_set_version')::text", {}, 0, read);
        exists = !error.isError() && !read.empty() && !read.front().empty();
        return error;
    }

    std::shared_ptr<PostgresSession> session_;
    bool ownMoment_ = false;
};

} // namespace

DbError openPostgres(const QString& connectionString, bool readOnly, std::unique_ptr<EngineConnection>& out)
{
    out.reset();
    PGconn* connection = PQconnectdb(connectionString.toUtf8().constData());
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(connection ? PQerrorMessage(connection) : "").trimmed();
        PQfinish(connection);
        return DbError::make(ErrorCategory::Other, u"Could not connect to the database server (%1)."_s.arg(why),
                             u"不能连接数据库服务器：%1"_s.arg(why));
    }
    auto session = std::make_shared<PostgresSession>(connection);
    // Texts in UTF-8, dates as ISO text, doubles exact, and every schema
    // change of the database heard.
    std::string setup = "SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 3; "
                        "SET standard_conforming_strings = on; LISTEN wy_schema";
    if (readOnly)
        setup += "; SET default_transaction_read_only = on";
    if (DbError error = session->run(setup); error.isError())
        return error;
    out = std::make_unique<PostgresEngine>(std::move(session));
    return {};
}

std::string postgresStatement(const std::string& sql)
{
    std::string out;
    out.reserve(sql.size() + 8);
    int next = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') { // a quoted text or name, its quote doubled inside
            const std::size_t end = sql.find(c, i + 1);
            const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
            out.append(sql, i, stop - i);
            i = stop - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            const std::size_t stop = end == std::string::npos ? sql.size() : end;
            out.append(sql, i, stop - i);
            i = stop - 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? sql.size() : end + 2;
            out.append(sql, i, stop - i);
            i = stop - 1;
        } else if (c == '['
                   && (out.empty() || std::string_view(" \t\r\n,(.=<>").find(out.back()) != std::string_view::npos)) {
            // An Access name in brackets, "]]" standing for "]": a quoted name.
            out += '"';
            std::size_t at = i + 1;
            for (; at < sql.size() && !(sql[at] == ']' && (at + 1 >= sql.size() || sql[at + 1] != ']')); ++at) {
                if (sql[at] == ']')
                    ++at;
                out += sql[at] == '"' ? std::string("\"\"") : std::string(1, sql[at]);
            }
            out += '"';
            i = at;
        } else if (c == '?') {
            std::size_t digits = i + 1;
            while (digits < sql.size() && std::isdigit(static_cast<unsigned char>(sql[digits])))
                ++digits;
            if (digits > i + 1) {
                out += '$';
                out.append(sql, i + 1, digits - i - 1);
                i = digits - 1;
            } else {
                out += '$' + std::to_string(++next);
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace wy::db
