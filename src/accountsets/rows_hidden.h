#pragma once
// A set on a server whose rows its row security hides from the login reading
// it: a copy, a backup or a tally of it would leave rows out without a word,
// so it is refused, naming the table, its policy and what to do. Every copy
// reads with row security off besides (ConnectionOptions::everyRow), so that
// a policy made after this look fails the read rather than hides a row.
#include "accountsets/set_copy.h"
#include "platform/db/table_shape.h"

#include <QList>

namespace wy::accountsets {

// Empty when no table hides a row.
Said refusalOfRowsHidden(const QList<db::RowsHidden>& tables);

} // namespace wy::accountsets
