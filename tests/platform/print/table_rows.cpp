/*
 * Finds a cell by column name in the row next() reached; an unknown column gives nothing.
 */
#include "platform/print/table_rows.h"

namespace wy::print::testing {

std::optional<text::Value> TableRows::value(const QString& column) const
{
    const int index = int(columns_.indexOf(column));
    if (index < 0)
        return std::nullopt;
    return rows_.at(row_).at(index);
}

} // namespace wy::print::testing
