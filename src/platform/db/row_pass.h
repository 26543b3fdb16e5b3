#pragma once
// A pass over a recordset whose rows were read whole at open (every cursor
// but a keyset cursor that has not yet read all its keys): its moves read
// nothing, so while it is open they cannot fail and a pass has no error of
// them to hand on. A keyset cursor's first move may read its keys and fail:
// check its moveNext() instead.
//
//     for (; !rows.eof(); db::nextRow(rows))
//         items.push_back(rows.value(0).toText());
#include "platform/db/recordset.h"

namespace wy::db {

void firstRow(Recordset& rows);
void nextRow(Recordset& rows);

} // namespace wy::db
