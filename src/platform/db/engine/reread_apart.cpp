#include "platform/db/engine/reread_apart.h"

#include "platform/db/engine/snapshot.h"

namespace wy::db {

RereadApart::RereadApart(const Snapshot& list, std::vector<FindingStatements> findings, bool keysAgain,
                         std::function<void()> arrived)
    : apart_(list.readers(), list.keysetQuery(std::move(findings), keysAgain), std::move(arrived))
{
}

RereadApart::Read RereadApart::take(const Snapshot& list)
{
    Read read;
    std::unique_ptr<Keyset> keyset = apart_.take();
    if (!keyset) {
        read.error = apart_.error();
        return read;
    }
    read.fence = keyset->fence;
    if (keyset->heldBefore) {
        // Others' commits stopped the keys being read: the list stays as it
        // is, the rows found among its rows, of the state it was shown from on.
        read.found = list.rowsAtPositions(keyset->found);
        read.fence = list.fence();
        return read;
    }
    read.found = std::move(keyset->found);
    read.rows = Snapshot::ofKeyset(list, std::move(keyset));
    read.carried = list.carriedTo(*read.rows);
    return read;
}

} // namespace wy::db
