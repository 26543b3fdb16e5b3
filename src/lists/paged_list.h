#pragma once
// Paged lists: the grid of a list of any length opens at once and scrolls a
// page at a time. The recordset reads the keys of the first screens at open
// (the rowid of a table, the keys of a writable view, the rowid of each table
// of a join) and counts the rows when first asked, which a bound grid does
// after its first frame; it reads further keys as the scroll comes to them
// and fetches rows by key a page at a time as the grid draws them;
// between calls no statement is left open, so other workstations can write
// while the list waits for the operator.
//
//   auto rows = std::make_unique<db::Recordset>();
//   if (db::DbError e = lists::openPagedList(*rows, db::Sql(u"SELECT * FROM MM用户 ORDER BY 用户编号"),
//                                              session::AisConn(), db::LockType::Optimistic);
//       e.isError())
//       return fail(e);
//   model->setRecordset(rows.get()); // a RecordsetTableModel asks only for the rows in view
//
// Everything a recordset does keeps working: bookmarks and positions, move,
// find (one pass over the statement, keeping no rows), the model's findRow.
// Writes go through db::WriteSteps. Filter and sort by opening again with another WHERE
// or ORDER BY. Rows others change show their new values when first fetched
// (or fetched again: the list keeps only its latest pages and the current
// row), rows others add appear after requery(), rows others delete read as Null.
// A statement that cannot be keyed (a grouping, TOP) is read whole.
//
// For a pass that visits every row once (a report, a print, an export), read
// with db::ForwardReader instead: it keeps no rows at all.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_fragment.h"

#include <QString>

namespace wy::lists {

db::DbError openPagedList(db::Recordset& rows, const db::SqlFragment& statement, db::Connection& connection,
                          db::LockType lockType = db::LockType::ReadOnly);

} // namespace wy::lists
