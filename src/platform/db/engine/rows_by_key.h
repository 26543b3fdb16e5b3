#pragma once
// Reading a list's rows by their keys: the stepping shared by a fetch on the
// list's own connection and a read ahead on a thread of its own. Internal to
// the layer.
#include "platform/db/engine/connection_core.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wy::db {

// How a statement on the rows of a batch of keys (keysAmongParameters) is
// bound and stepped: its keys' parameters follow the statement's own.
struct RowsByKeyShape {
    int firstKeyParameter = 1;
    int keyCount = 0;
    std::size_t batch = 1; // rows asked for by one run of the statement
};

// Steps st over count rows' keys a batch at a time (keyOf(i): row i's
// encoded key cells): found(i, st) for each row the statement gives, then
// batchDone(from, to) once a batch's rows are in. A failed step stops it.
DbError stepRowsByKey(EngineStatement& st, const RowsByKeyShape& shape, std::size_t count,
                      const std::function<const std::uint8_t*(std::size_t)>& keyOf,
                      const std::function<void(std::size_t, const EngineStatement&)>& found,
                      const std::function<void(std::size_t, std::size_t)>& batchDone);

// Where asked (on a file, whose statements read a row each), the reads made
// while it stands are one read, which takes the file's read lock once; a
// read that cannot begin so is made the plain way.
class OneReadOnFile {
public:
    OneReadOnFile(EngineConnection& engine, bool asked)
        : engine_(engine), begun_(asked && !engine.beginOneMomentRead().isError())
    {
    }
    ~OneReadOnFile()
    {
        if (begun_)
            engine_.endOneMomentRead();
    }
    OneReadOnFile(const OneReadOnFile&) = delete;
    OneReadOnFile& operator=(const OneReadOnFile&) = delete;

private:
    EngineConnection& engine_;
    const bool begun_;
};

// Reads rows by key on a thread of its own, over a read-only connection of
// its own (ConnectionCore::ReaderOpener) opened and its statement prepared
// and planned, once for all keys, as soon as it is made, so that a read
// asked for later waits for none of them;
// the reads in the order asked within their turn (Turn), save one waited
// for, which is read next (and other short reads of the list's, such as its
// keys read on).
// What it reads it keeps until taken; it touches nothing of the list's, so
// the list's thread goes on meanwhile.
class RowsByKeyApart {
public:
    struct Ask {
        std::uint64_t ticket = 0;        // given back with the rows
        std::vector<std::uint32_t> rows; // the rows' numbers, given back
        std::vector<std::uint8_t> keys;  // each row's encoded key cells, one after another
        std::vector<std::size_t> keyAt;  // where each row's begin
        // Else, in its turn among the reads, other work on the reader (the
        // keys after those a list knows), its rows none.
        std::function<DbError(ConnectionCore& reader)> work;
        // After the work, in the same turn, the rows it names then (into an
        // ask's rows, keys and keyAt), read as an ask's are: no second turn waited for.
        std::function<void(Ask& rows)> thenRows;
    };
    struct Read {
        std::uint64_t ticket = 0;
        std::uint64_t number = 0; // as ask() numbered it
        std::vector<std::uint32_t> rows;
        std::vector<std::uint8_t> bytes; // the encoded rows the statement gave, one after another
        // Where each row's cells are in bytes and their size; none: not among the statement's rows now.
        std::vector<std::pair<std::size_t, std::size_t>> cells;
        DbError error; // the rows are then not there
    };
    // Called on the reading thread whenever a read is done; never once the
    // reader is destroyed.
    using Arrived = std::function<void()>;
    // Where a read not yet begun stands: before those asked in turn (rows a
    // key is about to show), among them, or once none is left (a read no key
    // waits for, such as an estimate).
    enum class Turn { First, InTurn, WhenIdle };

    // afterRead: ConnectionCore::afterReadAhead.
    RowsByKeyApart(ConnectionCore::ReaderOpener open, std::string sql, std::vector<text::Value> parameters,
                   RowsByKeyShape shape, int cellCount, Arrived arrived, std::function<bool()> afterRead = {});
    // Stops the statement running and waits for the thread.
    ~RowsByKeyApart();
    RowsByKeyApart(const RowsByKeyApart&) = delete;
    RowsByKeyApart& operator=(const RowsByKeyApart&) = delete;

    // Returns the read's number, by which it can be waited for.
    std::uint64_t ask(Ask ask, Turn turn = Turn::InTurn);
    // Waits at most bound for the read numbered so, reading it next if it
    // is not begun; true once it is done and not yet taken.
    bool await(std::uint64_t number, std::chrono::milliseconds bound);
    // Whether the reader is open and its statement prepared: a read asked
    // for now is a round trip, not a connection's opening.
    bool ready() const;
    // The reads done since last taken, in the order done.
    std::vector<Read> take();
    // Whether a read asked for is not yet done and told (Arrived).
    bool busy() const;

private:
    struct Run;
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

} // namespace wy::db
