/*
 * Opens a statement with a keyset cursor; the caller picks the lock and handles the error.
 */
#include "widgets/paged_list.h"

namespace wy::widgets {

db::DbError openPagedList(db::Recordset& rows, const QString& statement, db::Connection& connection,
                          db::LockType lockType)
{
    return rows.open(statement, connection, db::CursorType::Keyset, lockType);
}

} // namespace wy::widgets
