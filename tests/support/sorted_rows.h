#pragma once
// Every row of an open recordset from its current one on, as its values'
// texts ("a|b|Null"), sorted, one a line: what a test compares when two reads
// must give the same rows and the order of rows that tie on the ORDER BY is
// SQLite's choice.
#include "platform/db/recordset.h"

#include <QStringList>

#include <algorithm>

namespace wy::test {

inline QString sortedRows(db::Recordset& rows)
{
    QStringList all;
    for (; !rows.eof(); rows.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rows.fieldCount(); ++i)
            cells << (rows.value(i).isNull() ? QStringLiteral("Null") : rows.value(i).toText());
        all << cells.join(u'|');
    }
    std::sort(all.begin(), all.end());
    return all.join(u'\n');
}

} // namespace wy::test
