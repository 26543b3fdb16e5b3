#pragma once
// What a restore takes from a backup: the office's rows of the set's own
// tables, nothing else. A backup comes from outside the program (anyone can
// hand the office a file), so its triggers, views, indexes and functions are
// never taken: the set is built by the program (the template's tables,
// triggers and indexes, the fee items' columns, the fee views) and the rows
// copied into it (into a file, with them the entries of an index the backup
// declares as the template does, set_copy.h). An object in the backup that
// the program does not make
// refuses the restore, naming it: a set that carried it was changed by
// someone, and the office should hear of it rather than lose it unseen.
#include "platform/db/database_copy.h"

#include <QString>

#include <vector>

namespace wy::accountsets {

// The objects of have that make lacks (by kind and name, case aside): what
// the program would not have made. SQLite's own (sqlite_…) are its own.
std::vector<db::SchemaObject> objectsNotMade(const std::vector<db::SchemaObject>& have,
                                             const std::vector<db::SchemaObject>& make);

// An object's kind as an operator reads it, in Chinese ("trigger" → 触发器,
// "row security" → 行级安全策略), whatever engine named it; a kind without a
// name of its own is a 数据库对象.
QString kindShown(const QString& kind);

// The refusal naming the first object the program does not make; empty for none.
QString refusalOfObjects(const std::vector<db::SchemaObject>& notMade, const QString& named);

// The file set at contentPath (the caller's own copy of a backup's content,
// which this changes) made ready for the program's row copy: refused when
// it holds an object the program would not make for it (the template's
// objects, and the tables the copy itself judges); else its triggers and
// views dropped before anything is written, and a set of an earlier version
// brought up to date. Empty on success, else why not, the backup named as
// named says.
QString prepareFileSet(const QString& contentPath, const QString& named);

} // namespace wy::accountsets
