#pragma once
// The keys of a list's rows from one consistent read of the file, in the
// list's order: what a keyset cursor's rows are from its open (or requery) to
// the next. With them a fence (one number telling the state the keys were
// read at) and the rows some further statements give (the rows among the
// list's that meet a condition), read after the keys: each row found met
// its condition at the fence or later, so a write that states the fence
// writes none that changed since. Read at once on the list's own connection,
// or on a thread of its own over a read-only connection of its own
// (KeysetApart) while the operator works with the list's first rows.
//
// On a file a read holds the file's read lock, and another workstation's
// commit waits for it: statements that give the keys in an order are read a
// chunk at a time, each chunk its own short read seeking the rows after the
// last row read by that order, never one long read. Where no other
// connection committed between the chunks (PRAGMA data_version) they are one
// read; where one did, each row is where a chunk found it, once: a row no
// other workstation wrote meanwhile is in its place, one written meanwhile
// where it was first met, or not at all where it moved back past the chunks
// read or was added there. Internal to the layer.
#include "platform/db/db_error.h"
#include "platform/db/engine/connection_core.h"
#include "platform/db/engine/key_index.h"
#include "platform/db/engine/key_order.h"
#include "platform/db/engine/row_order.h"
#include "platform/db/engine/row_store.h"
#include "platform/text/value.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wy::db {

// A statement giving rows' key cells (its first keyCount columns); with the
// order, the keys in that order, read in chunks on a file.
struct KeysStatement {
    std::string sql;
    std::optional<KeyOrder> order;
};

// A statement of a finding, with the values of its own "?" marks (the
// list's among them where it repeats its condition).
struct FindingStatement {
    KeysStatement keys;
    std::vector<text::Value> parameters;
};

// A finding: its own rows while the set's fence, read in the same read, is
// still the one the list was shown from (no row was written since), and once
// it has moved the rows of onceWritten, which leaves out the rows written
// since (none: its own throughout). Read in chunks, each chunk asks again;
// both give the rows in the same order.
struct FindingStatements {
    FindingStatement rows;
    std::optional<FindingStatement> onceWritten;
};

struct KeysetQuery {
    KeysStatement keys; // the list's rows, in its order
    int keyCount = 0;
    std::vector<text::Value> parameters;     // bound to the first parameters of the keys' statements
    std::string fence;                       // gives one integer, or empty
    std::vector<FindingStatements> findings; // each gives some of the rows, its statements bound to their own values
    // The list's keys, every one of them by place, where they stay the
    // list's without being read again: the findings are read among them
    // (Keyset::heldBefore).
    std::shared_ptr<const struct Keyset> before;
    bool findAmongBefore = false;
    // The fence the list was shown from (-1: none): the findings give their
    // own rows while the set's is still this one.
    long long shownFence = -1;
    // How long a chunk of a reading in chunks lasts, about (at least 256
    // rows): that much of the reading thread's processor time from its first
    // row, and at most five times as much wall time from its start; and what
    // runs between two chunks (a test writes there), or, where the whole read
    // is one on a server, once inside it. A bounded read has none.
    std::chrono::milliseconds chunkTime{40};
    ConnectionCore::BetweenKeyChunks betweenChunks{};
};

struct Keyset {
    using RowId = RowStore::RowId;

    RowStore keys; // the key cells of each row, the row numbered by its place in the read
    KeyIndex index;
    RowId size = 0;
    long long fence = -1; // -1 without a fence statement
    // The rows the findings gave, as ascending runs of their numbers: made on
    // the reading thread, so that the interface thread only takes them over.
    RowOrder::Runs found;
    int keyCount = 0;
    bool heldBefore = false; // the keys not read: found numbers the rows before

    std::string keyOf(RowId row) const;
    // Adds the key of a row of another keyset (of as many key cells) as the
    // next row; the index is settled by the caller.
    void appendKeyOf(const Keyset& from, RowId row);
    bool hasKey(RowId row, std::string_view key) const;
    std::optional<RowId> rowOf(std::string_view key) const
    {
        return index.find(key, [this, key](RowId row) { return hasKey(row, key); });
    }
};

// Reads the keyset on the connection, each read inside a savepoint (so
// inside a caller's transaction too, where it is read in one).
DbError readKeyset(ConnectionCore& core, const KeysetQuery& query, Keyset& out);

// The keys the list knows (its first rows, say), then up to more keys of
// the rows after the last of them in the list's order, in one short read
// seeking them from that row (the query's keys statement must have an order
// whose terms place no Null): into out, a new keyset, so that one another
// thread reads stays as it is. A key met again stays where it was first met.
// False in sought where the last row is no longer among the list's rows (or
// the order cannot be sought): out is then left empty.
DbError readKeysAfter(ConnectionCore& core, const KeysetQuery& query, bool keysMayBeNull, const Keyset& known,
                      long long more, Keyset& out, bool& sought);

// Whether the keys can be sought after a row by their order (orderedKeysAfter),
// as readKeysAfter seeks them.
bool seeksByOrder(const KeysStatement& keys);

// Whether the keys can be read from the list's end, by the order with every
// term turned (reversedOrder): sought as readKeysAfter seeks, the keys turned
// with the last term.
bool seeksFromTheEnd(const KeysStatement& keys);

class KeysetApart {
public:
    // Called on the reading thread once the keyset (or its error) is there;
    // never once cancel() has returned.
    using Arrived = std::function<void()>;

    // Starts reading at once.
    KeysetApart(ConnectionCore::ReaderOpener open, KeysetQuery query, Arrived arrived);
    // Cancels.
    ~KeysetApart();
    KeysetApart(const KeysetApart&) = delete;
    KeysetApart& operator=(const KeysetApart&) = delete;

    // Stops the statement (and a wait for another workstation's lock) and
    // waits for the thread, which then ends within a few steps of it.
    void cancel();
    // Stops it without waiting for the thread, which ends by itself (a
    // server's statement cancelled takes a round trip of its own); nothing
    // arrives once this has returned. Destroying it then waits for the thread.
    void stop();
    bool ended() const;
    // Once ended: why there is no keyset, or the keyset, taken once.
    DbError error() const;
    std::unique_ptr<Keyset> take();

private:
    struct Run;
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

} // namespace wy::db
