#pragma once
// The cells of a keyed snapshot's rows by row: the rows numbered from the
// first in one store, those reached from the list's end (numbered down from
// RowOrder::LastRow) in another, so that neither grows by the rows between.
// Internal to the layer.
#include "platform/db/engine/row_order.h"
#include "platform/db/engine/row_store.h"

namespace wy::db {

class ListRows {
public:
    using RowId = RowStore::RowId;

    RowId append(const RowEncoder& row) { return first_.append(row); }
    // Rows from the first (or from the end) whose cells are not known yet.
    void appendPending(std::size_t count) { first_.appendPending(count); }
    void appendPendingFromEnd(std::size_t count) { fromEnd_.appendPending(count); }
    void adopt(RowId id, const std::uint8_t* row)
    {
        fromEnd(id) ? fromEnd_.adopt(RowOrder::LastRow - id, row) : first_.adopt(id, row);
    }
    void release(RowId id) { fromEnd(id) ? fromEnd_.release(RowOrder::LastRow - id) : first_.release(id); }
    const std::uint8_t* data(RowId id) const
    {
        return fromEnd(id) ? fromEnd_.data(RowOrder::LastRow - id) : first_.data(id);
    }

private:
    static bool fromEnd(RowId id) { return RowOrder::numberedFromEnd(id); }

    RowStore first_;
    RowStore fromEnd_;
};

} // namespace wy::db
