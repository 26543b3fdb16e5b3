/*
 * Carries a series of writes through one transaction and remembers the first failure. The
 * constructor begins it, run and perform do nothing once a step has failed, and finish commits or
 * rolls back and returns the failure as text. Callers can therefore list their steps without
 * testing each one, but must call finish, since the destructor only rolls back.
 */
#include "platform/db/write_steps.h"

#include "platform/db/connection.h"
#include "platform/db/db_error_texts.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/query_only.h"

using namespace Qt::StringLiterals;

namespace wy::db {

WriteSteps::WriteSteps(Connection& connection, const QString& beginStep, QString lineSeparator)
    : connection_(connection), separator_(std::move(lineSeparator))
{
    // After a failed begin open_ is not set here, so a transaction already running on the
    // connection is left alone.
    if (const DbError begun = connection_.beginTrans(); begun.isError())
        fail(beginStep, begun);
    else
        open_ = true;
}

WriteSteps::WriteSteps(Connection& connection, const QString& beginStep, const WriteGuard& guard, QString lineSeparator)
    : WriteSteps(connection, beginStep, std::move(lineSeparator))
{
    if (failed())
        return;
    Recordset state;
    // The guard asks inside the transaction just begun and passes when its query gives at least
    // one row. No row sets refused_, which tells a refusal from a query that failed.
    DbError error = openQuery(state, guard.sql, guard.values, connection_);
    if (!error.isError() && state.eof()) {
        error = DbError::make(ErrorCategory::RowChanged, u"The state the write expects has changed."_s, guard.refusal);
        refused_ = true;
    }
    if (error.isError())
        fail(beginStep, error);
}

WriteSteps::~WriteSteps()
{
    if (open_ && connection_.inTransaction())
        (void)connection_.rollbackTrans(); // left without finish(): no one is waiting for its outcome
}

bool WriteSteps::run(const QString& step, const Sql& sql, const std::vector<text::Value>& values,
                     long long expectedRows)
{
    if (failed())
        return false;
    PreparedStatement statement;
    DbError error = connection_.prepare(sql, statement);
    if (!error.isError())
        error = statement.bindAll(values);
    long long changed = 0;
    if (!error.isError())
        error = statement.execute(&changed);
    lastRows_ = changed;
    // A statement can succeed and still fail the step: with expectedRows 1, an update that changes
    // 0 rows is reported as a changed row.
    if (!error.isError() && expectedRows != AnyRows && changed != expectedRows)
        error = rowChangedError();
    if (error.isError())
        fail(step, error);
    return !failed();
}

bool WriteSteps::perform(const QString& step, const std::function<QString()>& work)
{
    if (failed())
        return false;
    if (const QString description = work(); !description.isEmpty())
        fail(step, description);
    return !failed();
}

bool WriteSteps::perform(const QString& step, const std::function<DbError()>& work)
{
    if (failed())
        return false;
    if (const DbError error = work(); error.isError())
        fail(step, error);
    return !failed();
}

void WriteSteps::fail(const QString& step, const QString& description)
{
    fail(step, DbError{ErrorCategory::Other, DbError::numberOf(ErrorCategory::Other), description, description});
}

void WriteSteps::fail(const QString& step, const DbError& error)
{
    // Later failures are dropped, since they may only follow from the first.
    if (failed())
        return;
    failedStep_ = step.isNull() ? u""_s : step;
    error_ = error;
}

QString WriteSteps::failure() const
{
    if (!failed())
        return {};
    return failedStep_.isEmpty() ? error_.description : failedStep_ + separator_ + error_.description;
}

QString WriteSteps::finish(const QString& commitStep)
{
    if (open_ && !failed()) {
        if (const DbError committed = connection_.commitTrans(); committed.isError())
            fail(commitStep, committed);
    }
    // A failed commit comes here too. The failure may already have ended the transaction, hence
    // the question to the connection.
    if (open_ && connection_.inTransaction())
        (void)connection_.rollbackTrans(); // after a failure, which is the one told
    // Keeps the destructor from rolling back a transaction begun later on the same connection.
    open_ = false;
    return failure();
}

} // namespace wy::db
