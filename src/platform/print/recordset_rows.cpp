#include "platform/db/recordset.h"
#include "platform/print/layout_rows.h"

namespace wy::print {

int RecordsetRows::rowCount() const
{
    return recordset_.isOpen() ? int(recordset_.recordCount()) : 0;
}

void RecordsetRows::moveTo(int row)
{
    if (row == row_ + 1 && row_ >= 0)
        recordset_.moveNext();
    else if (!recordset_.moveFirst().isError())
        recordset_.move(row);
    row_ = row;
}

std::optional<text::Value> RecordsetRows::value(const QString& column) const
{
    const int index = recordset_.fieldIndex(column);
    if (index < 0)
        return std::nullopt;
    return recordset_.value(index);
}

} // namespace wy::print
