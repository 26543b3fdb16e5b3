#pragma once
// The seek of the list windows: "TOP", "NEXT", "PREV" and "END" move the
// list; any other value is looked for from the first row in one of the
// columns the window lets an operator seek, a telephone number anywhere in
// 联系电话, any other column whole. When nothing is found the list goes back
// where it was (to the first or the last row when it was before or after them);
// a move or find that cannot read the list (another workstation holding the
// file) comes back with its error, which the window tells the operator
// (widgets/record_seek.h).
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

namespace wy::lists {

struct SeekOutcome {
    bool found = false;
    db::DbError error; // the list could not be read
};

// Not found for an empty list, a column not among the seekable ones, or a value not found.
SeekOutcome seekRecord(db::Recordset& rows, const QString& value, const QString& column, const QStringList& seekable);

} // namespace wy::lists
