/*
 * Binds values to a prepared statement and runs it, once or for many rows. An object starts empty;
 * adopt gives it the connection's core and the engine's statement, and finalize takes both away.
 * Without them, binding and running return an error, and the questions answer 0 or false.
 */
#include "platform/db/prepared_statement.h"

#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/field_values.h"

using namespace Qt::StringLiterals;

namespace wy::db {

// Sharing the core keeps it alive as long as the statement. Members are destroyed in reverse
// order, so the statement goes before its core.
struct PreparedStatement::Impl {
    std::shared_ptr<ConnectionCore> core;
    StatementHandle statement;
};

namespace {

DbError notPrepared()
{
    return DbError::make(ErrorCategory::Other, u"The statement is not prepared."_s);
}

} // namespace

// Defaulted here because unique_ptr needs the whole of Impl to delete it.
PreparedStatement::PreparedStatement() = default;
PreparedStatement::~PreparedStatement() = default;
PreparedStatement::PreparedStatement(PreparedStatement&&) noexcept = default;
PreparedStatement& PreparedStatement::operator=(PreparedStatement&&) noexcept = default;

bool PreparedStatement::isPrepared() const
{
    return impl_ && impl_->statement;
}

int PreparedStatement::parameterCount() const
{
    return isPrepared() ? impl_->statement->parameterCount() : 0;
}

bool PreparedStatement::onlyReads() const
{
    // A statement without result columns is not counted as a read, whatever the engine says of it.
    return isPrepared() && impl_->statement->columnCount() > 0 && impl_->statement->onlyReads();
}

DbError PreparedStatement::bind(int index, const text::Value& value)
{
    if (!isPrepared())
        return notPrepared();
    if (index < 0 || index >= parameterCount())
        return DbError::make(ErrorCategory::Parameter, u"Parameter %1 does not exist."_s.arg(index));
    QByteArray holder;
    // Callers count from 0 and the engine from 1, so index 0 is bound as 1.
    return impl_->statement->bind(index + 1, storageOf(value, holder));
}

DbError PreparedStatement::bindAll(const std::vector<text::Value>& values)
{
    if (!isPrepared())
        return notPrepared();
    return impl_->core->bindParameters(*impl_->statement, values);
}

void PreparedStatement::clearBindings()
{
    if (isPrepared())
        impl_->statement->clearBindings();
}

DbError PreparedStatement::execute(long long* rowsAffected)
{
    // Zeroed before the checks, so a failed run leaves no earlier count behind.
    if (rowsAffected)
        *rowsAffected = 0;
    if (!isPrepared())
        return notPrepared();
    if (!impl_->core->isOpen())
        return ConnectionCore::closedError();
    if (DbError error = impl_->core->runToEnd(*impl_->statement); error.isError())
        return error;
    if (rowsAffected)
        *rowsAffected = impl_->core->changes();
    return {};
}

DbError PreparedStatement::executeEach(const std::vector<std::vector<text::Value>>& rows,
                                       std::vector<long long>& changes)
{
    changes.clear();
    if (!isPrepared())
        return notPrepared();
    if (!impl_->core->isOpen())
        return ConnectionCore::closedError();
    return impl_->core->runEach(*impl_->statement, rows, changes);
}

void PreparedStatement::finalize()
{
    impl_.reset();
}

void PreparedStatement::adopt(std::shared_ptr<ConnectionCore> core, std::unique_ptr<EngineStatement> statement)
{
    // Replaces a statement held before, which is released here.
    impl_ = std::make_unique<Impl>(Impl{std::move(core), std::move(statement)});
}

} // namespace wy::db
