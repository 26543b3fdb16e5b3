#pragma once
// What a keyed snapshot keeps beside its rows: its statements, its reads
// apart and their jobs, the pages of rows it fetched. Shared by the
// snapshot's own sources only. Internal to the layer.
#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/keyset_read.h"
#include "platform/db/engine/rows_by_key.h"
#include "platform/db/engine/snapshot.h"
#include "platform/db/engine/spare_reader.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wy::db::snapshot {

// Rows fetched at a time by a keyed snapshot: a screenful and more, so that
// paging down costs one fetch.
constexpr int PageRows = 64;

// Fetched pages a keyed snapshot keeps: many screens, so that scrolling back
// and forth reads nothing again, while a pass over every row (to the end, a
// print, an export) keeps no more than these.
constexpr std::size_t HeldPages = 32;

// Keys read at open, a few screens' worth.
constexpr long long FirstKeys = 4 * PageRows;

// Keys a read on from the last known asks for: more than a few rows at a
// time, so that a key after the next finds them known.
inline long long keysAskedOn(int rows)
{
    return std::max<long long>(rows, FirstKeys);
}

// How long a row needed waits for the read ahead that has it before it is
// read here instead: a read is a round trip or two, far less; only a reader
// in trouble takes this long.
constexpr std::chrono::milliseconds AwaitedRead{200};

// The last rows' keys read ahead apart for Ctrl+End: as far up as a grid
// reads ahead of its last screen, so that the key takes them as they are; on
// a file, where it reads a screen each way, as many as are read at open from
// the first (a longer stretch is likelier to hold a row another workstation
// writes before the count, which then reads the list again).
constexpr int LastKeysAhead = 8 * PageRows;
constexpr int LastKeysAheadOnFile = static_cast<int>(FirstKeys);

// Adds a row, by its encoded key cells, to a read ahead asked for.
void addToAsk(RowsByKeyApart::Ask& ask, RowStore::RowId row, const std::uint8_t* keyData, int keyCount);

// The row sought: the finding's first in the list's order, one bounded read;
// then a page after it by the list's order and one before it by the order
// turned, each from the row on (the grid reads on from them as it pages).
DbError readAround(ConnectionCore& core, const KeysetQuery& whole, const KeysetQuery& turned, bool keysMayBeNull,
                   const FindingStatement& finding, long long page, Snapshot::RowsAround& out);

} // namespace wy::db::snapshot

namespace wy::db {

// The rows one fetch read, in one block that is let go of as a whole.
struct Snapshot::FetchedPage {
    std::vector<std::uint8_t> bytes;
    std::vector<RowId> rows;
    std::uint64_t writeSpan = 0; // read while the list's connection wrote: its writes shown may yet be undone
};

// Keys read after those known on the thread that reads ahead apart.
struct Snapshot::KeysReadOn {
    std::shared_ptr<const Keyset> after; // the keys of the stretch read on from, when asked
    std::shared_ptr<Keyset> read;        // those and the keys after them; none where the last row was gone
    std::uint64_t number = 0;            // the reader's number for the read
    bool ended = false;                  // its read taken (takeReadAhead), failed or not
};

// The engine's estimate of the rows read on the thread that reads ahead apart.
struct Snapshot::EstimateRead {
    std::optional<long long> rows;
    std::uint64_t number = 0; // the reader's number for the read
    bool ended = false;       // its read taken (takeReadAhead), failed or not
};

// The last rows' keys read on the thread that reads ahead apart.
struct Snapshot::LastKeysRead {
    std::shared_ptr<Keyset> keys; // none where the read failed
    std::uint64_t number = 0;     // the reader's number for the read
    bool ended = false;           // its read taken (takeReadAhead), failed or not
};

struct Snapshot::Pages {
    std::shared_ptr<ConnectionCore> core;
    std::string mainSql;
    std::vector<text::Value> parameters; // bound to the first parameters of every statement on mainSql
    int keyCount = 0;
    bool keysMayBeNull = true;
    KeysetQuery whole;                             // reads the whole keyset
    std::string countedAs;                         // the statement and values whose count the connection remembers
    std::optional<long long> estimate;             // the rows taken to be the list's while pending
    std::shared_ptr<EstimateRead> estimating;      // the engine's estimate being read apart
    KeysetQuery fromEndQuery;                      // the keys in the order turned
    std::shared_ptr<LastKeysRead> lastKeysReading; // the last rows' keys being read ahead apart
    std::shared_ptr<Keyset> lastKeys;              // ... once taken, until Ctrl+End takes them or the count
    // The last page's rows read ahead by lastKeys, numbered as they will be once taken, held till then.
    std::vector<RowsByKeyApart::Read> lastRows;
    long long shownFence = -1;          // the fence of the read the rows were first shown from
    int batch = 1;                      // the rows a statement reads by their keys
    std::string keyCondition;           // the keys equal to a batch's, parameters after the statement's own
    std::string rowByKeySql;            // the statement narrowed to a batch of rows by their keys
    StatementHandle rowByKey;           // prepared at the first fetch, reset after every batch
    std::unique_ptr<KeysetApart> apart; // the whole read running apart, for the cursor apartFor
    const void* apartFor = nullptr;
    std::vector<std::unique_ptr<KeysetApart>> dropped; // whole reads stopped, their threads ending
    std::unique_ptr<RowsByKeyApart> ahead;             // rows read ahead apart, for the cursor aheadFor
    const void* aheadFor = nullptr;
    std::uint64_t numbering = 0; // changes whenever the rows are numbered, or their reads go stale, anew
    std::unordered_map<RowId, std::uint64_t> asked; // rows being read ahead apart, by their read's number
    std::shared_ptr<KeysReadOn> keysReadOn;         // keys being read on apart
    std::shared_ptr<RowsAround> around;             // a row found and the rows around it, being read apart
    bool aheadLate = false;            // a read waited for did not come in time: none is waited for until one comes
    std::deque<FetchedPage> fetched;   // the pages whose rows are held, the oldest first
    bool writesShown = false;          // a page held was read while the list's connection wrote
    std::vector<std::uint8_t> nullRow; // every cell Null: a row that cannot be fetched now
    RowEncoder encoder;
    std::vector<RawCell> cells;
    // The reader of the whole read apart, held for the rereads after it.
    std::shared_ptr<SpareReader> spare = std::make_shared<SpareReader>();

    RowsByKeyShape rowsByKeyShape() const
    {
        return {static_cast<int>(parameters.size()) + 1, keyCount, static_cast<std::size_t>(batch)};
    }
    int lastKeysAhead() const { return batch > 1 ? snapshot::LastKeysAhead : snapshot::LastKeysAheadOnFile; }
};

} // namespace wy::db
