#pragma once
// How a backup declares the program's own tables, compared with how the
// program's template declares them before any row of it is read. A backup
// comes from outside and anyone can seal one: a template table declared
// otherwise (its rows stored by the key alone, its types held strictly, a
// column of another type, one computed when read or one that takes Null
// where the program's does not, another key) would have its rows read as
// something they are not. The office's own columns beside the template's,
// and what an earlier version's set lacks and the upgrade adds, are no
// difference.
#include <QString>

namespace wy::accountsets {

// The refusal naming the first template table the backup's content at
// contentPath declares otherwise, and what differs; empty when none does.
// named names the backup.
QString refusalOfDeclaredTables(const QString& contentPath, const QString& named);

} // namespace wy::accountsets
