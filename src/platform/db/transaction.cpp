/*
 * Runs a caller's work inside a transaction, where an empty text means success. A failed begin
 * returns before the work starts.
 */
#include "platform/db/transaction.h"

#include "platform/db/connection.h"

namespace wy::db {

QString runInTransaction(Connection& connection, const std::function<QString()>& work,
                         const std::function<QString(TransactionStep, const DbError&)>& describe)
{
    if (const DbError begun = connection.beginTrans(); begun.isError())
        return describe(TransactionStep::Begin, begun);
    QString failure = work();
    if (failure.isEmpty()) {
        if (const DbError committed = connection.commitTrans(); committed.isError())
            failure = describe(TransactionStep::Commit, committed);
    }
    // The rollback's own result is ignored, so the caller reads the failure that caused it.
    if (!failure.isEmpty())
        connection.rollbackTrans();
    return failure;
}

} // namespace wy::db
