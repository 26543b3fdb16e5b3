#pragma once
// A keyed list read again on a thread of its own with the rows some findings
// give among its rows (Recordset::requeryApart): its keys read again and the
// findings after them, or, where every key is in and they are held, the
// findings read among them. Once read, the list finds the rows it holds
// among the rows read again by their keys, however its rows stand by then
// (counted, read on, read again meanwhile). Internal to the layer.
#include "platform/db/engine/keyset_read.h"
#include "platform/db/engine/known_rows.h"

#include <functional>
#include <memory>
#include <vector>

namespace wy::db {

class Snapshot;

class RereadApart {
public:
    // Starts reading at once; arrived is called on the reading thread once
    // done, never once this is destroyed.
    RereadApart(const Snapshot& list, std::vector<FindingStatements> findings, bool keysAgain,
                std::function<void()> arrived);
    bool ended() const { return apart_.ended(); }

    struct Read {
        DbError error;                  // the rows stay as they were
        std::shared_ptr<Snapshot> rows; // the rows read again; null where the keys were held
        // With rows: the list's rows as they stand among them.
        std::shared_ptr<const RowsCarried> carried;
        RowOrder::Runs found; // the rows the findings gave: of rows, or of the list where held
        long long fence = -1; // of the read the rows found were read at
    };
    // Once ended, taken once: the list as it stands now.
    Read take(const Snapshot& list);

private:
    KeysetApart apart_;
};

} // namespace wy::db
