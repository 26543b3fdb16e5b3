#include "platform/db/recordset.h"
#include "platform/print/layout_rows.h"

namespace wy::print {

bool RecordsetRows::next()
{
    if (!recordset_.isOpen())
        return false;
    const db::DbError moved = started_ ? recordset_.moveNext() : recordset_.moveFirst();
    started_ = true;
    if (moved.isError()) {
        error_ = moved.description;
        return false;
    }
    return !recordset_.eof();
}

bool RecordsetRows::rewind()
{
    started_ = false;
    return true;
}

std::optional<text::Value> RecordsetRows::value(const QString& column) const
{
    const int index = recordset_.fieldIndex(column);
    if (index < 0)
        return std::nullopt;
    return recordset_.value(index);
}

} // namespace wy::print
