#pragma once
// The seek of the list windows: "TOP", "NEXT", "PREV" and "END" move the
// list; any other value is looked for from the first row in one of the
// columns the window lets an operator seek, a telephone number anywhere in
// 联系电话, any other column whole. When nothing is found the list goes back
// where it was (to the first or the last row when it was before or after them).
#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

namespace wy::widgets {

// False for an empty list, a column not among the seekable ones, or a value not found.
bool seekRecord(db::Recordset& rows, const QString& value, const QString& column, const QStringList& seekable);

} // namespace wy::widgets
