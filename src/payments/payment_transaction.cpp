/*
 * Runs the given work between begin and commit, passing over later steps after an error.
 */
#include "payments/payment_transaction.h"

#include "platform/db/connection.h"

namespace wy::payments {

db::DbError inOneTransaction(db::Connection& connection, const std::function<db::DbError()>& work)
{
    db::DbError error = connection.beginTrans();
    if (!error.isError())
        error = work();
    if (!error.isError())
        error = connection.commitTrans();
    // A failed begin may leave nothing to roll back. The first error is the one returned.
    if (error.isError() && connection.inTransaction())
        connection.rollbackTrans();
    return error;
}

} // namespace wy::payments
