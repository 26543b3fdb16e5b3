/*
 * Opens a recordset with a keyset cursor and the caller's lock type, passing the fragment's values
 * beside its text.
 */
#include "lists/paged_list.h"

namespace wy::lists {

db::DbError openPagedList(db::Recordset& rows, const db::SqlFragment& statement, db::Connection& connection,
                          db::LockType lockType)
{
    return rows.open(statement.text, connection, db::CursorType::Keyset, lockType, statement.values);
}

} // namespace wy::lists
