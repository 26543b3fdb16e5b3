#pragma once
// Paying or reopening the rows the operator marked in the payment list. The
// marked rows are read a chunk at a time by their keys, each chunk in one
// prepared statement (narrowed, when given, to the fields a settlement reads),
// between the command's writes: a command over thousands of rows never holds
// more than a chunk. A marked row that has left the list since (another
// workstation deleted it) is counted as changed by another user.
#include "payments/list_settlement.h"

namespace wy::db {
class BookmarkSet;
class Recordset;
} // namespace wy::db

namespace wy::payments {

// narrowed, when given, is the list's statement reading only settledFields():
// the marked rows are read through it, which spares every column of a wide list.
SettleResult settleMarked(db::Connection& connection, const SettleRequest& request, const db::Recordset& list,
                          const db::BookmarkSet& marks, const Progress& progress = {}, const QString& narrowed = {});

} // namespace wy::payments
