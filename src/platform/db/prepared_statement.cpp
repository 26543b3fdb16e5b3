#include "platform/db/prepared_statement.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/prepared_statement_impl.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

DbError notPrepared()
{
    return DbError::make(ErrorCategory::Other, u"The statement is not prepared."_s);
}

} // namespace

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
    return isPrepared() ? sqlite3_bind_parameter_count(impl_->statement.get()) : 0;
}

bool PreparedStatement::onlyReads() const
{
    return isPrepared() && sqlite3_column_count(impl_->statement.get()) > 0
        && sqlite3_stmt_readonly(impl_->statement.get()) != 0;
}

DbError PreparedStatement::bind(int index, const text::Value& value)
{
    if (!isPrepared())
        return notPrepared();
    if (index < 0 || index >= parameterCount())
        return DbError::make(ErrorCategory::Parameter, u"Parameter %1 does not exist."_s.arg(index));
    QByteArray holder;
    const int rc = bindCell(impl_->statement.get(), index + 1, storageOf(value, holder));
    return rc == SQLITE_OK ? DbError{} : impl_->core->errorOf(rc);
}

void PreparedStatement::clearBindings()
{
    if (isPrepared())
        sqlite3_clear_bindings(impl_->statement.get());
}

DbError PreparedStatement::execute(long long* rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    if (!isPrepared())
        return notPrepared();
    if (!impl_->core->isOpen())
        return ConnectionCore::closedError();
    if (DbError error = impl_->core->runToEnd(impl_->statement.get()); error.isError())
        return error;
    if (rowsAffected)
        *rowsAffected = impl_->core->changes();
    return {};
}

void PreparedStatement::finalize()
{
    impl_.reset();
}

} // namespace wy::db
