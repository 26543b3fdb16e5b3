#include "platform/db/engine/keyset_read.h"

#include "platform/db/engine/field_values.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>

namespace wy::db {

std::string Keyset::keyOf(RowId row) const
{
    thread_local std::vector<RawCell> cells;
    thread_local RowEncoder encoder;
    RowStore::decode(keys.data(row), keyCount, cells);
    encoder.clear();
    for (const RawCell& cell : cells)
        encoder.add(cell);
    return keyText(encoder);
}

void Keyset::appendKeyOf(const Keyset& from, RowId row)
{
    thread_local std::vector<RawCell> cells;
    thread_local RowEncoder encoder;
    RowStore::decode(from.keys.data(row), keyCount, cells);
    encoder.clear();
    for (const RawCell& cell : cells)
        encoder.add(cell);
    index.add(keyBytes(encoder), keys.append(encoder));
}

bool Keyset::hasKey(RowId row, std::string_view key) const
{
    // The row's cells are stored as encoded: equal bytes are equal cells. A
    // row's bytes differ from a key of other cells before either ends, so the
    // comparison stops inside the row.
    const std::uint8_t* cells = keys.data(row);
    for (std::size_t i = 0; i < key.size(); ++i)
        if (cells[i] != static_cast<std::uint8_t>(key[i]))
            return false;
    return true;
}

namespace {

using Visit = std::function<void(const EngineStatement&)>;

// A chunk's time is the reading thread's own processor time: beside other
// busy processes on the same cores the thread runs a share of the wall time,
// and chunks timed by the wall would shrink with that share to their fewest
// rows, each chunk's seeks and reads of its own then costing more than its
// rows. The read lock is still let go once the wall time reaches this many
// chunk times.
constexpr int ChunkWallStretch = 5;

std::chrono::nanoseconds threadProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Whether a chunk has had its time: its processor time counted from its
// first row, so that each chunk reads a chunk's time of rows whatever its
// seeks cost (a seek into a long run of ties may cost more than a chunk, and
// chunks of their fewest rows would then each pay it again), and its wall
// time from its beginning.
class ChunkClock {
public:
    explicit ChunkClock(std::chrono::milliseconds time)
        : time_(time), wallUntil_(std::chrono::steady_clock::now() + ChunkWallStretch * time)
    {
    }
    void firstRow() { processorUntil_ = threadProcessorTime() + time_; }
    bool over() const
    {
        return threadProcessorTime() >= processorUntil_ || std::chrono::steady_clock::now() >= wallUntil_;
    }

private:
    std::chrono::milliseconds time_;
    std::chrono::nanoseconds processorUntil_{};
    std::chrono::steady_clock::time_point wallUntil_;
};

// Runs sql, its first parameters bound to the values, handing each row to visit.
DbError stepRows(ConnectionCore& core, const std::string& sql, const std::vector<text::Value>& parameters,
                 const Visit& visit)
{
    StatementHandle st;
    if (DbError error = core.prepare(sql, st); error.isError())
        return error;
    if (DbError error = core.bindParameters(*st, parameters); error.isError())
        return error;
    EngineStatement::Step step;
    while ((step = st->step()) == EngineStatement::Step::Row)
        visit(*st);
    return step == EngineStatement::Step::Done ? DbError() : asReadError(st->failure());
}

bool readsInChunks(ConnectionCore& core, const KeysStatement& keys)
{
    return seeksByOrder(keys) && core.engine().readsHoldOffWriters();
}

// Steps one of orderedKeysAfter's ranges, at most limit rows of it where
// there is a limit: the list's parameters bound first, then the cells of the
// row it goes on after that the range names, then the limit. row gets each
// row and returns false to stop.
DbError stepRange(ConnectionCore& core, const KeyRange& range, std::optional<long long> limit,
                  const std::vector<text::Value>& parameters, const std::vector<RawCell>& afterCells,
                  const std::function<bool(const EngineStatement&)>& row)
{
    const int given = static_cast<int>(parameters.size());
    const int cellCount = static_cast<int>(range.cells.size());
    const int limitMark = given + cellCount + 1;
    const std::string limitMarkText = "?" + std::to_string(limitMark); // the range numbers its marks
    StatementHandle st;
    DbError error = core.prepare(limit ? range.sql + " LIMIT " + limitMarkText : range.sql, st);
    if (!error.isError())
        error = core.bindParameters(*st, parameters, cellCount + (limit ? 1 : 0));
    for (std::size_t c = 0; c < range.cells.size() && !error.isError(); ++c)
        error = st->bind(given + 1 + static_cast<int>(c), afterCells[range.cells[c]]);
    if (limit && !error.isError()) {
        RawCell count;
        count.kind = RawCell::Kind::Integer;
        count.integer = *limit;
        error = st->bind(limitMark, count);
    }
    EngineStatement::Step step = EngineStatement::Step::Done;
    while (!error.isError() && (step = st->step()) == EngineStatement::Step::Row)
        if (!row(*st))
            return {};
    if (!error.isError() && step == EngineStatement::Step::Failed)
        error = asReadError(st->failure());
    return error;
}

// The ties of a row stepped through to meet it before its keys' ranges are
// sought instead: a run of ties longer than this costs its ranges' seeks.
constexpr int TiesStepped = 256;

// Steps the rows after a row in the order (none: from the first), each to
// row until it returns false, at most limit rows (where there is one) of each
// range: the row's ties from the row on, met among them by its keys (the
// index of the sort values seeks them), then the rows after its sort values;
// where the row is not among its first ties now (a long run, or another
// connection wrote), the ranges of its keys instead.
DbError stepRowsAfter(ConnectionCore& core, const std::vector<text::Value>& parameters, const KeyOrder& order,
                      int keyCount, const std::vector<RawCell>* afterCells, std::optional<long long> limit,
                      const std::function<bool(const EngineStatement&)>& row)
{
    const std::size_t first = parameters.size() + 1;
    const std::vector<RawCell> none;
    const std::vector<RawCell>& cells = afterCells ? *afterCells : none;
    std::vector<bool> nullAt;
    for (const RawCell& cell : cells)
        nullAt.push_back(cell.kind == RawCell::Kind::Null);
    bool stopped = false;
    const auto take = [&](const EngineStatement& st) {
        stopped = !row(st);
        return !stopped;
    };
    const auto stepRanges = [&](const std::vector<KeyRange>& ranges) {
        DbError error;
        for (auto range = ranges.begin(); range != ranges.end() && !error.isError() && !stopped; ++range)
            error = stepRange(core, *range, limit, parameters, cells, take);
        return error;
    };
    if (!afterCells)
        return stepRanges(orderedKeysAfter(order, keyCount, first, nullptr));
    After rest = After::TheRow;
    if (!order.terms.empty()) {
        RowEncoder anchor;
        RowEncoder key;
        for (int k = 0; k < keyCount; ++k)
            anchor.add(cells[k]);
        bool met = false;
        int passed = 0;
        const KeyRange ties = orderedKeysAfter(order, keyCount, first, &nullAt, After::TheTies).front();
        const DbError error = stepRange(core, ties, {}, parameters, cells, [&](const EngineStatement& st) {
            if (met)
                return take(st);
            key.clear();
            encodeColumns(st, keyCount, key);
            met = keyBytes(key) == keyBytes(anchor);
            return met || ++passed < TiesStepped;
        });
        if (error.isError() || stopped)
            return error;
        if (met)
            rest = After::TheSortValues;
    }
    return stepRanges(orderedKeysAfter(order, keyCount, first, &nullAt, rest));
}

// Called inside each chunk's read before its rows: whether it is the first
// chunk, and whether another connection committed between two chunks so far;
// sets the order the chunk reads by (its terms the same in every chunk) and
// the values its statement binds.
using AtChunk =
    std::function<DbError(bool first, bool torn, const KeyOrder*& order, const std::vector<text::Value>*& parameters)>;

// Reads the keys in the order a chunk at a time, each chunk a read of its own
// going on after the last row of the chunk before, whatever others commit
// between them: each chunk's statements seek the rows after that row by the
// order (orderedKeysAfter), so a chunk costs its own rows, not those before.
DbError readInChunks(ConnectionCore& core, const KeysetQuery& query, const AtChunk& atChunk, const Visit& visit)
{
    const int keyCount = query.keyCount;
    int columns = keyCount;
    bool torn = false;
    std::optional<std::string> mark; // of the chunk before
    RowEncoder last;
    std::vector<RawCell> lastCells;
    bool started = false; // a chunk has read rows: the next goes on after its last
    const std::function<bool()> stopAsked = [&core] { return core.stopAsked(); };
    for (bool ended = false;; query.betweenChunks ? query.betweenChunks(stopAsked) : void()) {
        if (DbError error = core.engine().beginOneMomentRead(); error.isError())
            return error;
        std::string now;
        DbError error = core.engine().commitMark(now);
        torn = torn || (mark && now != *mark);
        mark = std::move(now);
        const KeyOrder* order = nullptr;
        const std::vector<text::Value>* parameters = nullptr;
        if (!error.isError())
            error = atChunk(!started, torn, order, parameters);
        ChunkClock chunk(query.chunkTime);
        long long rows = 0;
        bool full = false; // the chunk's time ran out before its last row did
        if (!error.isError()) {
            columns = keyCount + static_cast<int>(order->terms.size());
            error = stepRowsAfter(core, *parameters, *order, keyCount, started ? &lastCells : nullptr, {},
                                  [&](const EngineStatement& st) {
                                      if (rows == 0)
                                          chunk.firstRow();
                                      visit(st);
                                      if (++rows % 256 != 0 || !chunk.over())
                                          return true;
                                      full = true; // the next chunk goes on after this row
                                      last.clear();
                                      encodeColumns(st, columns, last);
                                      return false;
                                  });
        }
        ended = !full;
        // The statements end before the read does, so that the lock goes with them.
        core.engine().endOneMomentRead();
        if (error.isError())
            return error;
        if (ended)
            return {};
        RowStore::decode(last.bytes().data(), columns, lastCells);
        started = true;
    }
}

// The list's keys and the fence, in one read: in chunks where the order
// allows, else in one statement. Where another workstation committed between
// two chunks, a row met again (it moved on past the chunks read) stays where
// it was first met.
DbError readKeys(ConnectionCore& core, const KeysetQuery& query, Keyset& out)
{
    bool torn = false;
    RowEncoder encoder;
    const Visit keep = [&](const EngineStatement& st) {
        encoder.clear();
        encodeColumns(st, query.keyCount, encoder);
        const std::string_view key = keyBytes(encoder);
        if (torn && out.rowOf(key))
            return;
        const Keyset::RowId row = out.keys.append(encoder);
        out.index.add(key, row);
    };
    const auto readFence = [&] {
        return query.fence.empty()
            ? DbError()
            : stepRows(core, query.fence, {}, [&](const EngineStatement& st) { out.fence = st.cell(0).integer; });
    };
    if (readsInChunks(core, query.keys))
        return readInChunks(
            core, query,
            [&](bool first, bool tornSoFar, const KeyOrder*& order, const std::vector<text::Value>*& parameters) {
                // A chunk after a commit finds the rows met before by their keys.
                torn = tornSoFar;
                if (torn)
                    out.index.settle();
                order = &*query.keys.order;
                parameters = &query.parameters;
                return first ? readFence() : DbError();
            },
            keep);
    if (DbError error = core.engine().beginOneMomentRead(); error.isError())
        return error;
    DbError error = readFence();
    // Read in one on a server (its snapshot taken by the fence's read): a
    // test's turn comes inside it, as a file's come between its chunks.
    if (!error.isError() && query.betweenChunks && !core.engine().readsHoldOffWriters())
        query.betweenChunks([&core] { return core.stopAsked(); });
    if (!error.isError())
        error = stepRows(core, query.keys.sql, query.parameters, keep);
    core.engine().endOneMomentRead();
    return error;
}

// A finding's rows as they are read now: its own while the set's fence stands
// where the list was shown, once it has moved those of onceWritten.
class FindingRead {
public:
    FindingRead(ConnectionCore& core, const KeysetQuery& query, const FindingStatements& finding)
        : core_(core), query_(query), finding_(finding),
          moved_(finding.onceWritten && (query.fence.empty() || query.shownFence < 0))
    {
    }

    // Asked inside each read of the finding's rows, before them. Stamps only
    // grow: once moved, the fence stays moved.
    DbError ask()
    {
        if (moved_ || !finding_.onceWritten)
            return {};
        long long now = -1;
        const DbError error =
            stepRows(core_, query_.fence, {}, [&](const EngineStatement& st) { now = st.cell(0).integer; });
        moved_ = error.isError() || now != query_.shownFence;
        return error;
    }
    const FindingStatement& statement() const { return moved_ ? *finding_.onceWritten : finding_.rows; }
    // Both statements read a chunk at a time, by the same terms.
    bool inChunks() const
    {
        return readsInChunks(core_, finding_.rows.keys)
            && (!finding_.onceWritten || readsInChunks(core_, finding_.onceWritten->keys));
    }

private:
    ConnectionCore& core_;
    const KeysetQuery& query_;
    const FindingStatements& finding_;
    bool moved_;
};

} // namespace

DbError readKeyset(ConnectionCore& core, const KeysetQuery& query, Keyset& out)
{
    out.keyCount = query.keyCount;
    out.heldBefore = query.findAmongBefore && query.before;
    if (!out.heldBefore) {
        if (DbError error = readKeys(core, query, out); error.isError())
            return error;
        out.size = static_cast<Keyset::RowId>(out.keys.size());
        out.index.settle();
    }
    const Keyset& rowsFound = out.heldBefore ? *query.before : out;
    // Each finding is read after the keys, in chunks or in one statement: a
    // row found met its condition at the keys' fence or later.
    RowEncoder encoder;
    std::vector<Keyset::RowId> rows;
    for (const FindingStatements& finding : query.findings) {
        const auto place = [&](std::string_view key) {
            if (const auto row = rowsFound.rowOf(key); row && *row < rowsFound.size)
                rows.push_back(*row);
        };
        FindingRead read(core, query, finding);
        if (read.inChunks()) {
            const Visit find = [&](const EngineStatement& st) {
                encoder.clear();
                encodeColumns(st, query.keyCount, encoder);
                place(keyBytes(encoder));
            };
            const AtChunk at = [&](bool, bool, const KeyOrder*& order, const std::vector<text::Value>*& parameters) {
                const DbError error = read.ask();
                order = &*read.statement().keys.order;
                parameters = &read.statement().parameters;
                return error;
            };
            if (DbError error = readInChunks(core, query, at, find); error.isError())
                return error;
        } else {
            // Read in one statement, its rows placed once the read is over, so
            // that the read holds the file's lock no longer than its statement.
            std::vector<std::string> keys;
            const Visit keep = [&](const EngineStatement& st) {
                encoder.clear();
                encodeColumns(st, query.keyCount, encoder);
                keys.push_back(keyText(encoder));
            };
            if (DbError error = core.engine().beginOneMomentRead(); error.isError())
                return error;
            DbError error = read.ask();
            if (!error.isError())
                error = stepRows(core, read.statement().keys.sql, read.statement().parameters, keep);
            core.engine().endOneMomentRead();
            if (error.isError())
                return error;
            for (const std::string& key : keys)
                place(key);
        }
    }
    std::sort(rows.begin(), rows.end());
    for (const Keyset::RowId row : rows) {
        if (!out.found.empty() && row <= out.found.back().second + 1)
            out.found.back().second = row;
        else
            out.found.emplace_back(row, row);
    }
    return {};
}

DbError readKeysAfter(ConnectionCore& core, const KeysetQuery& query, bool keysMayBeNull, const Keyset& known,
                      long long more, Keyset& out, bool& sought)
{
    sought = false;
    out = Keyset();
    if (!seeksByOrder(query.keys) || known.size == 0)
        return {};
    const KeyOrder& order = *query.keys.order;
    const int keyCount = query.keyCount;
    const int columns = keyCount + static_cast<int>(order.terms.size());
    const std::size_t firstParameter = query.parameters.size() + 1;
    std::vector<RawCell> cells;
    RowStore::decode(known.keys.data(known.size - 1), keyCount, cells);
    // The last row's order cells as the list gives them now, then the rows
    // after it, in one read: each range, limited, seeks them by an index of
    // the order.
    if (DbError error = core.engine().beginOneMomentRead(); error.isError())
        return error;
    RowEncoder last;
    StatementHandle st;
    DbError error = core.prepare(orderCellsOfKeys(order, keyCount, firstParameter, keysMayBeNull), st);
    if (!error.isError())
        error = core.bindParameters(*st, query.parameters, keyCount);
    for (int k = 0; k < keyCount && !error.isError(); ++k)
        error = st->bind(static_cast<int>(firstParameter) + k, cells[k]);
    EngineStatement::Step step = EngineStatement::Step::Done;
    if (!error.isError() && (step = st->step()) == EngineStatement::Step::Row)
        encodeColumns(*st, columns, last);
    if (!error.isError() && step == EngineStatement::Step::Failed)
        error = asReadError(st->failure());
    st.reset();
    sought = !error.isError() && !last.bytes().empty();
    if (sought) {
        out.keyCount = keyCount;
        out.fence = known.fence;
        RowEncoder encoder;
        for (Keyset::RowId row = 0; row < known.size; ++row)
            out.appendKeyOf(known, row);
        out.index.settle();
        std::vector<RawCell> lastCells;
        RowStore::decode(last.bytes().data(), columns, lastCells);
        long long read = 0;
        error =
            stepRowsAfter(core, query.parameters, order, keyCount, &lastCells, more, [&](const EngineStatement& row) {
                encoder.clear();
                encodeColumns(row, keyCount, encoder);
                // A row known already that moved on past the last (another
                // workstation wrote) stays where it is.
                if (!out.rowOf(keyBytes(encoder)))
                    out.index.add(keyBytes(encoder), out.keys.append(encoder));
                return ++read < more;
            });
        out.size = static_cast<Keyset::RowId>(out.keys.size());
        out.index.settle();
    }
    core.engine().endOneMomentRead();
    if (error.isError() || !sought)
        out = Keyset();
    return error;
}

bool seeksByOrder(const KeysStatement& keys)
{
    return keys.order && std::all_of(keys.order->terms.begin(), keys.order->terms.end(), [](const SortTerm& term) {
               return term.nulls.empty();
           });
}

bool seeksFromTheEnd(const KeysStatement& keys)
{
    return seeksByOrder(keys) && !keys.order->terms.empty();
}

struct KeysetApart::Run {
    std::atomic<bool> cancelled = false;
    std::atomic<bool> ended = false;
    std::mutex telling; // held while the arrival is told, and while the read is stopped
    // Written by the thread before ended is set.
    std::unique_ptr<Keyset> keyset;
    DbError error;

    void read(const ConnectionCore::ReaderOpener& open, const KeysetQuery& query)
    {
        std::shared_ptr<ConnectionCore> reader;
        if (error = open([this] { return cancelled.load(); }, reader); error.isError())
            return;
        auto read = std::make_unique<Keyset>();
        if (error = readKeyset(*reader, query, *read); error.isError())
            return;
        keyset = std::move(read);
    }
};

KeysetApart::KeysetApart(ConnectionCore::ReaderOpener open, KeysetQuery query, Arrived arrived)
    : run_(std::make_shared<Run>())
{
    thread_ = std::thread([run = run_, open = std::move(open), query = std::move(query), arrived = std::move(arrived)] {
        run->read(open, query);
        run->ended = true;
        const std::lock_guard telling(run->telling);
        if (!run->cancelled && arrived)
            arrived();
    });
}

KeysetApart::~KeysetApart()
{
    cancel();
}

void KeysetApart::cancel()
{
    stop();
    if (thread_.joinable())
        thread_.join();
}

void KeysetApart::stop()
{
    const std::lock_guard telling(run_->telling);
    run_->cancelled = true;
}

bool KeysetApart::ended() const
{
    return run_->ended;
}

DbError KeysetApart::error() const
{
    return run_->error;
}

std::unique_ptr<Keyset> KeysetApart::take()
{
    return std::move(run_->keyset);
}

} // namespace wy::db
