/*
 * Runs the statements of one transaction and keeps the text of the first failure, which doubles as
 * the flag that stops the later ones. The constructor begins the transaction, run() is called once
 * per statement, and finish() must close the sequence, since nothing else here commits or rolls
 * back.
 */
#include "householders/write_steps.h"

#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"

namespace wy::householders {

namespace {
const QString RowGone = QStringLiteral("该用户已被其他工作站修改或删除，请刷新后再试。");
} // namespace

Steps::Steps(db::Connection& connection, const QString& beginStep) : connection_(connection)
{
    if (const db::DbError error = connection_.beginTrans(); error.isError())
        fail(beginStep, error.description);
}

void Steps::run(const QString& step, const QString& sql, const std::vector<text::Value>& values, long long expectedRows)
{
    if (failed())
        return;
    db::PreparedStatement statement;
    db::DbError error = connection_.prepare(sql, statement);
    // The first error ends the binding and also prevents the execution.
    for (int i = 0; !error.isError() && i < int(values.size()); ++i)
        error = statement.bind(i, values[i]);
    long long changed = 0;
    if (!error.isError())
        error = statement.execute(&changed);
    // With expectedRows 1, an UPDATE that matches no row runs without error but still fails the
    // step.
    if (error.isError())
        fail(step, error.description);
    else if (expectedRows >= 0 && changed != expectedRows)
        fail(step, RowGone);
}

void Steps::fail(const QString& step, const QString& description)
{
    if (!failed())
        failure_ = step + QStringLiteral("\n\r") + description;
}

QString Steps::finish(const QString& commitStep)
{
    if (!failed()) {
        if (const db::DbError error = connection_.commitTrans(); error.isError())
            fail(commitStep, error.description);
    }
    // When the transaction could not be started there is nothing to roll back.
    if (failed() && connection_.inTransaction())
        connection_.rollbackTrans();
    return failure_;
}

} // namespace wy::householders
