#pragma once
// The cells of a keyed snapshot's rows by row: each stretch of the list's
// rows (RowOrder) keeps them in stores of its own, one for the rows numbered
// on up from a row and one for those numbered down from it, so that none
// grows by the rows between. Internal to the layer.
#include "platform/db/engine/row_order.h"
#include "platform/db/engine/row_store.h"

#include <vector>

namespace wy::db {

class ListRows {
    using RowId = RowStore::RowId;

    struct Run {
        RowId from;
        bool down;
        RowStore store;
        RowId at(RowId id) const { return down ? from - id : id - from; }
        bool holds(RowId id) const { return (down ? id <= from : id >= from) && at(id) < store.size(); }
    };
    template <typename Runs>
    static auto runOf(Runs& runs, RowId id) -> decltype(&runs.front())
    {
        for (auto& run : runs)
            if (run.holds(id))
                return &run;
        return nullptr;
    }

public:
    ListRows() { runs_.push_back({0, false, {}}); }

    RowId append(const RowEncoder& row) { return runs_.front().store.append(row); }
    // Rows numbered on up from the row (or down from it), this many, whose
    // cells are not known yet; each run goes on from where it ended.
    void appendPending(RowId from, bool down, std::size_t count)
    {
        for (Run& run : runs_)
            if (run.from == from && run.down == down) {
                run.store.appendPending(count);
                return;
            }
        runs_.push_back({from, down, {}});
        runs_.back().store.appendPending(count);
    }
    void appendPending(std::size_t count) { appendPending(0, false, count); }
    void adopt(RowId id, const std::uint8_t* row)
    {
        if (Run* run = runOf(runs_, id))
            run->store.adopt(run->at(id), row);
    }
    void release(RowId id)
    {
        if (Run* run = runOf(runs_, id))
            run->store.release(run->at(id));
    }
    // Whether the row has a slot, its cells read or not.
    bool holds(RowId id) const { return runOf(runs_, id) != nullptr; }
    const std::uint8_t* data(RowId id) const
    {
        const Run* run = runOf(runs_, id);
        return run ? run->store.data(run->at(id)) : nullptr;
    }

private:
    std::vector<Run> runs_; // the rows from the first on first
};

} // namespace wy::db
