#include "platform/db/postgres/postgres_statement.h"

#include "platform/db/postgres/copy_out_rows.h"
#include "platform/db/postgres/cursor_rows.h"
#include "platform/db/postgres/postgres_error.h"
#include "platform/db/postgres/postgres_values.h"
#include "platform/db/postgres/statement_text.h"

#include <algorithm>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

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

// Another connection changed the shape of a table the statement reads.
constexpr const char* PlanShapeChanged = "0A000";

// How often a pass looks for rows of its next batch come meanwhile: seldom
// enough to cost nothing beside the rows, often enough that the server's
// output never waits long on a full socket.
constexpr int ReadArrivedRows = 64;

class PostgresStatement final : public EngineStatement {
public:
    PostgresStatement(std::shared_ptr<PostgresSession> session, std::string sql)
        : session_(std::move(session)), sql_(std::move(sql)), kind_(statementKind(sql_))
    {
    }

    ~PostgresStatement() override
    {
        if (!name_.empty() && preparedIn_ == session_->generation() && session_->isOpen()
            && !PQisBusy(session_->connection()))
            session_->query("DEALLOCATE " + name_);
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
        if (streamed_) {
            const CopyOutRows::Step step = streamedRows_.next();
            if (step == CopyOutRows::Step::Failed)
                failure_ = streamedRows_.failure();
            return step == CopyOutRows::Step::Row ? Step::Row
                : step == CopyOutRows::Step::Done ? Step::Done
                                                  : Step::Failed;
        }
        if (result_ && ++row_ < PQntuples(result_.get())) {
            if (row_ % ReadArrivedRows == 0)
                cursor_.readArrived();
            return Step::Row;
        }
        if (!cursor_.more())
            return Step::Done;
        if (failure_ = cursor_.fetch(result_); failure_.isError())
            return Step::Failed;
        row_ = 0;
        return result_ && PQntuples(result_.get()) > 0 ? Step::Row : Step::Done;
    }

    DbError failure() const override { return failure_; }

    void reset() override
    {
        streamedRows_.close();
        streamed_ = false;
        cursor_.close();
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
        if (streamed_) {
            const CopyField* field = streamedRows_.field(column);
            if (!field || field->isNull())
                return {};
            if (typesOf_ != described_.get())
                readColumnTypes(described_.get());
            const ResultColumn& type = columnTypes_[static_cast<std::size_t>(column)];
            return cellOfText(type.oid, type.modifier, streamedRows_.text(*field), field->size, decoded_);
        }
        if (!result_ || row_ < 0 || PQgetisnull(result_.get(), row_, column))
            return {};
        if (typesOf_ != result_.get())
            readColumnTypes(result_.get());
        const ResultColumn& type = columnTypes_[static_cast<std::size_t>(column)];
        return cellOfText(type.oid, type.modifier, PQgetvalue(result_.get(), row_, column),
                          PQgetlength(result_.get(), row_, column), decoded_);
    }

    bool onlyReads() const override { return kind_.onlyReads; }

    // Inside a transaction, every run pipelined, under one savepoint unless
    // the transaction lets a failure end it: a write over many rows costs a
    // round trip a batch, not one a row.
    std::optional<DbError> runEach(std::size_t count, const std::function<DbError(std::size_t)>& bind,
                                   std::vector<long long>& changes) override
    {
        if (!session_->isOpen() || !session_->inTransaction() || onlyReads() || isTransactionWord(kind_.firstWord))
            return std::nullopt;
        if (preparedIn_ != session_->generation())
            if (DbError error = prepareOnServer(); error.isError())
                return error;
        if (DbError error = session_->keepProgramDate(); error.isError())
            return error;
        DbError bindFailure;
        bool standing = false;
        const auto sendAll = [&] {
            for (std::size_t row = 0; row < count; ++row) {
                if (bindFailure = bind(row); bindFailure.isError())
                    return false;
                if (!sendPrepared())
                    return false;
            }
            return true;
        };
        const bool guarded = session_->guardsEachStatement();
        const std::vector<PgResult> results = guarded ? session_->sendEachInSavepoint(sendAll, int(count), standing)
                                                      : session_->sendPipelined(sendAll, int(count));
        const std::size_t firstRun = guarded ? 1 : 0; // after the savepoint's result
        const auto failed = std::find_if(results.begin(), results.end(),
                                         [](const PgResult& result) { return !succeeded(result.get()); });
        if (bindFailure.isError() || failed != results.end() || results.size() != count + 2 * firstRun) {
            const DbError error = bindFailure.isError() || failed == results.end()
                ? bindFailure
                : errorFromPostgres(failed->get(), session_->connection(), lockMet());
            session_->undoSavepoint(standing);
            return error.isError() ? error : DbError::make(ErrorCategory::Other, u"The statements were not run."_s);
        }
        for (std::size_t run = 0; run < count; ++run)
            changes.push_back(std::atoll(PQcmdTuples(results[firstRun + run].get())));
        session_->changes = changes.empty() ? 0 : changes.back();
        return DbError();
    }

    void readColumnTypes(const PGresult* of) const
    {
        typesOf_ = of;
        columnTypes_.clear();
        for (int column = 0; column < PQnfields(typesOf_); ++column)
            columnTypes_.push_back({PQftype(typesOf_, column), PQfmod(typesOf_, column)});
    }

    // Only a query a cursor may run: not SHOW nor EXPLAIN.
    void readOnceForward() override
    {
        const std::string& word = kind_.firstWord;
        fetchedInBatches_ =
            kind_.onlyReads && (word == "SELECT" || word == "VALUES" || word == "TABLE" || word == "WITH");
    }

private:
    LockMet lockMet() const { return onlyReads() ? LockMet::Reading : LockMet::Updating; }

    // Inside a transaction under a savepoint of its own: a statement the
    // server refuses to prepare would abort the whole transaction, where
    // SQLite fails that statement alone (unless the transaction lets a
    // failure end it). The savepoint, the prepare, its
    // description and the release go to the server in one round trip.
    DbError prepareOnServer()
    {
        if (DbError error = session_->reconnectWhenLost(); error.isError())
            return error;
        preparedIn_ = session_->generation();
        name_ = "wy_" + std::to_string(session_->nextStatement++);
        PGconn* connection = session_->connection();
        const bool guarded = session_->guardsEachStatement();
        const auto sendAll = [&] {
            return (!guarded || sendCommand(connection, "SAVEPOINT wy_prepare"))
                && PQsendPrepare(connection, name_.c_str(), sql_.c_str(), 0, nullptr)
                && PQsendDescribePrepared(connection, name_.c_str())
                && (!guarded || sendCommand(connection, "RELEASE wy_prepare"));
        };
        std::vector<PgResult> results = session_->sendPipelined(sendAll, guarded ? 4 : 2);
        const auto failed = std::find_if(results.begin(), results.end(),
                                         [](const PgResult& result) { return !succeeded(result.get()); });
        if (failed == results.end()) {
            described_ = std::move(results[guarded ? 2 : 1]);
            return {};
        }
        session_->noteWhetherLost();
        const DbError error = errorFromPostgres(failed->get(), connection, lockMet());
        if (guarded && failed != results.begin())
            (void)session_->run("ROLLBACK TO SAVEPOINT wy_prepare; RELEASE wy_prepare"); // after the failure told
        if (const std::size_t prepareAt = guarded ? 1 : 0;
            results.size() <= prepareAt || !succeeded(results[prepareAt].get()))
            name_.clear();
        return error;
    }

    // The bound values as libpq takes them, with the types the server gave them.
    struct Parameters {
        std::vector<Oid> types;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        int count() const { return static_cast<int>(values.size()); }
    };

    Parameters parameters() const
    {
        Parameters out;
        for (std::size_t i = 0; i < values_.size(); ++i) {
            out.types.push_back(PQparamtype(described_.get(), static_cast<int>(i)));
            out.values.push_back(bound_[i] ? values_[i].c_str() : nullptr);
            out.lengths.push_back(static_cast<int>(values_[i].size()));
            out.formats.push_back(binary_[i] ? 1 : 0);
        }
        return out;
    }

    bool sendPrepared()
    {
        const Parameters p = parameters();
        return PQsendQueryPrepared(session_->connection(), name_.c_str(), p.count(), p.values.data(), p.lengths.data(),
                                   p.formats.data(), 0);
    }

    // The query under a cursor, its parameters of the prepared statement's types.
    bool sendDeclare(PGconn* connection, const std::string& cursor)
    {
        const Parameters p = parameters();
        const std::string declare = "DECLARE " + cursor + " NO SCROLL CURSOR FOR " + sql_;
        return PQsendQueryParams(connection, declare.c_str(), p.count(), p.types.data(), p.values.data(),
                                 p.lengths.data(), p.formats.data(), 0);
    }

    PgResult send()
    {
        if (!sendPrepared())
            return session_->sendFailed();
        return session_->finish();
    }

    PgResult sendInSavepoint(bool& standing)
    {
        return session_->sendInSavepoint([this] { return sendPrepared(); }, 1, standing);
    }

    // Runs the statement as SQLite would: a write outside a transaction
    // takes the write lock for itself, and a failure inside one undoes this
    // statement only, leaving the transaction open (unless the transaction
    // lets a failure end it).
    bool execute()
    {
        executed_ = true;
        row_ = -1;
        failure_ = {};
        typesOf_ = nullptr; // a new result may come where the last was, and the shape may have changed
        streamed_ = false;
        if (!session_->isOpen()) {
            failure_ = DbError::make(ErrorCategory::Other, u"Operation is not allowed when the object is closed."_s);
            return false;
        }
        // A connection the server dropped is opened again, the statement
        // prepared on it again.
        if (preparedIn_ != session_->generation()) {
            if (failure_ = prepareOnServer(); failure_.isError())
                return false;
        }
        if (failure_ = session_->keepProgramDate(); failure_.isError())
            return false;
        // A pass that reads apart streams its rows on a reading connection
        // where no value is bound, else reads the batches of a cursor there;
        // outside a transaction, this connection's TEMP objects would not be
        // seen there: those passes come whole.
        const bool apart = session_->readsApart();
        if (fetchedInBatches_ && apart && parameterCount() == 0) {
            failure_ = streamedRows_.open(session_, sql_, columnCount());
            streamed_ = !failure_.isError();
            return streamed_;
        }
        if (fetchedInBatches_ && (apart || session_->inTransaction())) {
            failure_ = cursor_.open(
                session_,
                [this](PGconn* connection, const std::string& cursor) { return sendDeclare(connection, cursor); },
                result_);
            return !failure_.isError();
        }
        const bool ownWrite = !onlyReads() && !isTransactionWord(kind_.firstWord) && !session_->inTransaction();
        const bool guarded = session_->guardsEachStatement() && !isTransactionWord(kind_.firstWord);
        if (ownWrite) {
            if (failure_ = session_->beginWrite(); failure_.isError())
                return false;
        }
        bool standing = false; // a savepoint of this statement not released
        const auto undo = [&] { session_->undoSavepoint(standing); };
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
        if (ok && kind_.createsTemporary)
            session_->madeTemporaryObject();
        if (ok && isSchemaWord(kind_.firstWord))
            failure_ = session_->announceSchemaChange();
        if (ok && kind_.firstWord == "ROLLBACK")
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
        (void)session_->run("DEALLOCATE " + name_); // one still standing fails the prepare below, which tells
        if (DbError error = prepareOnServer(); error.isError())
            return PgResult(PQmakeEmptyPGresult(session_->connection(), PGRES_FATAL_ERROR));
        return inSavepoint ? sendInSavepoint(standing) : send();
    }

    std::shared_ptr<PostgresSession> session_;
    std::string sql_;
    StatementKind kind_;
    int preparedIn_ = 0; // the session's generation
    std::string name_;
    PgResult described_;
    std::vector<std::string> values_;
    std::vector<bool> bound_;
    std::vector<bool> binary_;
    PgResult result_;
    bool executed_ = false;
    int row_ = -1;
    DbError failure_;
    bool fetchedInBatches_ = false;
    bool streamed_ = false; // the rows come from streamedRows_
    CopyOutRows streamedRows_;
    CursorRows cursor_;
    mutable std::string decoded_; // a byte cell's bytes, until the next cell
    // The columns' types of the result whose cells are read, asked once a result, not once a cell.
    struct ResultColumn {
        Oid oid;
        int modifier;
    };
    mutable std::vector<ResultColumn> columnTypes_;
    mutable const PGresult* typesOf_ = nullptr;
};

} // namespace

DbError preparePostgresStatement(std::shared_ptr<PostgresSession> session, std::string sql, StatementHandle& out)
{
    out.reset();
    auto statement = std::make_unique<PostgresStatement>(std::move(session), std::move(sql));
    if (DbError error = statement->prepare(); error.isError())
        return error;
    out = std::move(statement);
    return {};
}

} // namespace wy::db
