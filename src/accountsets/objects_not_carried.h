#pragma once
// What a copy of an account set's rows leaves behind: the office's own
// views, which the set holds and its copy (built by the program, set_copy.h)
// does not, and its own triggers, rules and row security policies on the
// program's tables, which the program does not make. A table of the office's own with such objects is no
// question here: the copy refuses it.
#include "platform/db/connection.h"

#include <QStringList>

namespace wy::accountsets {

// Each object in set and not in copy, named in the operator's words
// (视图“x”, 表“t”的触发器“x”); empty when the copy has them all.
db::DbError readObjectsNotCarried(db::Connection& set, db::Connection& copy, QStringList& named);

} // namespace wy::accountsets
