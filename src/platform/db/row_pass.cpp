/*
 * Wraps the recordset's moves for passes over rows already read, turning a move's error into a
 * debug assertion, not a result.
 */
#include "platform/db/row_pass.h"

#include <QtGlobal>

namespace wy::db {

void firstRow(Recordset& rows)
{
    const DbError moved = rows.moveFirst();
    Q_ASSERT_X(!moved.isError(), "db::firstRow", "a move over rows read whole failed");
}

void nextRow(Recordset& rows)
{
    const DbError moved = rows.moveNext();
    Q_ASSERT_X(!moved.isError(), "db::nextRow", "a move over rows read whole failed");
}

} // namespace wy::db
