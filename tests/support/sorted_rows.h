#pragma once
// Every row of an open recordset from its current one on, as its values'
// texts ("a|b|Null"), sorted, one a line: what a test compares when two reads
// must give the same rows and the order of rows that tie on the ORDER BY is
// SQLite's choice. Where the ORDER BY names one row, rowTexts keeps the order.
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"

#include <QStringList>

#include <algorithm>

namespace wy::test {

using namespace Qt::StringLiterals;

// The rows as sortedRows gives them, in the recordset's order.
inline QStringList rowTexts(db::Recordset& rows)
{
    QStringList all;
    for (; !rows.eof(); wy::db::nextRow(rows)) {
        QStringList cells;
        for (int i = 0; i < rows.fieldCount(); ++i)
            cells << (rows.value(i).isNull() ? u"Null"_s : rows.value(i).toText());
        all << cells.join(u'|');
    }
    return all;
}

inline QString sortedRows(db::Recordset& rows)
{
    QStringList all = rowTexts(rows);
    std::sort(all.begin(), all.end());
    return all.join(u'\n');
}

} // namespace wy::test
