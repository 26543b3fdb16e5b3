/*
 * Fetches rows by key with a prepared statement, both directly and on a dedicated thread. The
 * stepping function binds encoded keys, runs the statement and hands each row back with the index
 * of the key that asked for it. The threaded reader queues asks under a mutex, takes one at a
 * time, reads it with that same function outside the lock, and puts the result in a done list that
 * the owner empties. Waiting moves an unbegun ask to the front of the queue. Destruction sets the
 * cancel flag, wakes both sides and joins the thread.
 */
#include "platform/db/engine/rows_by_key.h"

#include "platform/db/engine/field_values.h"
#include "platform/db/engine/key_index.h"
#include "platform/db/engine/row_store.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>

namespace wy::db {

DbError stepRowsByKey(EngineStatement& st, const RowsByKeyShape& shape, std::size_t count,
                      const std::function<const std::uint8_t*(std::size_t)>& keyOf,
                      const std::function<void(std::size_t, const EngineStatement&)>& found,
                      const std::function<void(std::size_t, std::size_t)>& batchDone)
{
    // The batch must be at least 1 and match the number of keys the statement's text asks for,
    // since every run binds exactly this many.
    const std::size_t batch = shape.batch;
    std::vector<RawCell> keyCells;
    RowEncoder key;
    // The rows of a batch by their keys, to place the rows the statement gives in its own order.
    std::unordered_map<std::string, std::size_t> asked;
    for (std::size_t from = 0; from < count; from += batch) {
        const std::size_t to = std::min(count, from + batch);
        asked.clear();
        // All slots are bound on each run. With 70 rows and a batch of 32, the third run covers
        // rows 64 to 69, and slots 6 to 31 all bind row 69 again.
        for (std::size_t slot = 0; slot < batch; ++slot) {
            // A short batch asks for its last row again.
            const std::size_t i = std::min(from + slot, to - 1);
            RowStore::decode(keyOf(i), shape.keyCount, keyCells);
            for (int k = 0; k < shape.keyCount; ++k) {
                // Keys are numbered slot by slot: with the first key parameter 3 and two key
                // cells, slot 1 binds parameters 5 and 6.
                if (DbError error =
                        st.bind(shape.firstKeyParameter + static_cast<int>(slot) * shape.keyCount + k, keyCells[k]);
                    error.isError()) {
                    st.reset();
                    return error;
                }
            }
            if (batch > 1) {
                key.clear();
                for (const RawCell& cell : keyCells)
                    key.add(cell);
                // A key already present keeps its first index, so the repeated last row of a short
                // batch changes nothing here.
                asked.emplace(keyText(key), i);
            }
        }
        EngineStatement::Step step;
        while ((step = st.step()) == EngineStatement::Step::Row) {
            // With one key per run, whatever row comes belongs to that key, so no lookup is
            // needed.
            if (batch == 1) {
                found(from, st);
                continue;
            }
            // The statement's last columns are its keys. They go through the same encoder as the
            // asked keys, so equal cells give equal lookup texts; a row whose key was not asked
            // for is passed over.
            const int keysAt = st.columnCount() - shape.keyCount;
            key.clear();
            for (int k = 0; k < shape.keyCount; ++k)
                key.add(st.cell(keysAt + k));
            if (const auto named = asked.find(keyText(key)); named != asked.end())
                found(named->second, st);
        }
        if (step != EngineStatement::Step::Done) {
            // The failure is taken before the statement is reset, so the error returned is that of
            // the failed step.
            const DbError error = asReadError(st.failure());
            st.reset();
            return error;
        }
        st.reset();
        batchDone(from, to);
    }
    return {};
}

// The state shared by the owner and the reading thread. The plain fields above the mutex are
// filled before the thread starts and only read afterwards, so they need no lock.
struct RowsByKeyApart::Run {
    std::string sql;
    std::vector<text::Value> parameters;
    RowsByKeyShape shape;
    int cellCount = 0;
    std::function<bool()> afterRead;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> ready = false;
    mutable std::mutex mutex; // guards the fields below
    std::condition_variable asked;
    std::condition_variable readDone;
    // Not yet begun, by their numbers: those asked first (the first firsts of asks), then those in turn;
    // then those read when idle.
    std::deque<std::pair<std::uint64_t, Ask>> asks;
    // Has to change with every insertion into or removal from the front part of asks, or a later
    // first ask would land in the wrong place.
    std::size_t firsts = 0;
    std::deque<std::pair<std::uint64_t, Ask>> whenIdle;
    std::uint64_t asksMade = 0;
    std::vector<Read> done;
    std::size_t waiting = 0; // asked, not yet read and told

    // The reader and its statement live on the reading thread alone.
    std::shared_ptr<ConnectionCore> reader;
    StatementHandle statement;
    bool plannedOnce = false; // whether the reader's statements run now are planned once for all values

    // Planned once for the reads by key, which differ only in their keys;
    // other work (a list's keys read on, filtered by its values) as ever.
    DbError planOnce(bool once)
    {
        if (plannedOnce == once)
            return {};
        // The flag changes only after the engine has accepted the switch, so a failed switch is
        // tried again by the next call.
        if (DbError error = reader->engine().planOnceForAllValues(once); error.isError())
            return error;
        plannedOnce = once;
        return {};
    }

    // Runs before every read and returns at once when a statement is held. An opened reader is
    // kept when a later step fails, so a retry need not connect again.
    DbError start(const ConnectionCore::ReaderOpener& open)
    {
        if (statement)
            return {};
        if (!reader)
            if (DbError error = open([this] { return cancelled.load(); }, reader); error.isError())
                return error;
        if (DbError error = reader->prepare(sql, statement); error.isError())
            return error;
        if (DbError error =
                reader->bindParameters(*statement, parameters, shape.keyCount * static_cast<int>(shape.batch));
            error.isError()) {
            // A statement left in place would count as started, so it is dropped for the next call
            // to prepare afresh.
            statement.reset();
            return error;
        }
        // Run once with its keys not yet bound, null, it reads no row but is
        // planned now, not by the first screen's read.
        if (DbError error = planOnce(true); error.isError())
            return error;
        if (DbError error = reader->runToEnd(*statement); error.isError()) {
            statement.reset();
            return error;
        }
        ready = true;
        return {};
    }

    Read read(const ConnectionCore::ReaderOpener& open, std::uint64_t number, const Ask& asked)
    {
        Read read;
        read.ticket = asked.ticket;
        read.number = number;
        // Every row begins with size 0, which means not found; only a row the statement gives
        // replaces it.
        const auto rowsOf = [&read](const Ask& ask) {
            read.rows = ask.rows;
            read.cells.assign(ask.rows.size(), {0, 0});
        };
        rowsOf(asked);
        if (read.error = start(open); read.error.isError())
            return read;
        Ask then;
        if (asked.work) {
            if (read.error = planOnce(false); !read.error.isError())
                read.error = asked.work(*reader);
            // Rows named by the work are read only if the work succeeded; without such rows the
            // read ends here.
            if (read.error.isError() || !asked.thenRows)
                return read;
            asked.thenRows(then);
            rowsOf(then);
        }
        const Ask& ask = asked.work ? then : asked;
        if (read.error = planOnce(true); read.error.isError())
            return read;
        RowEncoder encoder;
        {
            // A statement a row (a file): the rows read in one read, the file's read lock held for it only.
            const OneReadOnFile oneRead(reader->engine(), shape.batch == 1 && ask.rows.size() > 1);
            read.error = stepRowsByKey(
                *statement, shape, ask.rows.size(), [&](std::size_t i) { return ask.keys.data() + ask.keyAt[i]; },
                [&](std::size_t i, const EngineStatement& st) {
                    // The first row given for a key stands and later ones are ignored. An encoded
                    // row has at least a tag byte per cell, so a size above 0 marks a filled
                    // place.
                    if (read.cells[i].second > 0)
                        return;
                    encoder.clear();
                    encodeColumns(st, cellCount, encoder);
                    const auto bytes = encoder.bytes();
                    // Places are kept as offsets because the byte buffer may move as it grows: a
                    // first row of 40 bytes gets 0 and 40, the next starts at 40.
                    read.cells[i] = {read.bytes.size(), bytes.size()};
                    read.bytes.insert(read.bytes.end(), bytes.begin(), bytes.end());
                },
                [](std::size_t, std::size_t) {});
        }
        // The hook runs even after a failed read, but its own failure never replaces an earlier
        // error.
        if (afterRead && !afterRead() && !read.error.isError())
            read.error = DbError::make(ErrorCategory::Other, QStringLiteral("The read ahead failed."));
        return read;
    }

    void serve(const ConnectionCore::ReaderOpener& open, const Arrived& arrived)
    {
        // Failing now, it is tried again by the first read, which tells why.
        (void)start(open);
        for (;;) {
            std::pair<std::uint64_t, Ask> next;
            {
                std::unique_lock lock(mutex);
                asked.wait(lock, [this] { return cancelled || !asks.empty() || !whenIdle.empty(); });
                if (cancelled)
                    break;
                std::deque<std::pair<std::uint64_t, Ask>>& from = asks.empty() ? whenIdle : asks;
                next = std::move(from.front());
                from.pop_front();
                // The entry taken from asks is a first one whenever any are counted; taking from
                // the idle queue leaves the count alone.
                firsts -= firsts > 0 && &from == &asks ? 1 : 0;
            }
            // Read without the lock, so the owner can go on asking and taking meanwhile.
            Read done = read(open, next.first, next.second);
            {
                const std::lock_guard lock(mutex);
                this->done.push_back(std::move(done));
            }
            readDone.notify_all();
            if (!cancelled && arrived)
                arrived();
            // Told before it counts as done, so that whoever sees it done finds it told.
            const std::lock_guard lock(mutex);
            --waiting;
        }
        // The statement goes before the connection it was prepared on, both on this thread.
        statement.reset();
        reader.reset();
    }
};

RowsByKeyApart::RowsByKeyApart(ConnectionCore::ReaderOpener open, std::string sql, std::vector<text::Value> parameters,
                               RowsByKeyShape shape, int cellCount, Arrived arrived, std::function<bool()> afterRead)
    : run_(std::make_shared<Run>())
{
    run_->afterRead = std::move(afterRead);
    run_->sql = std::move(sql);
    run_->parameters = std::move(parameters);
    run_->shape = shape;
    run_->cellCount = cellCount;
    thread_ =
        std::thread([run = run_, open = std::move(open), arrived = std::move(arrived)] { run->serve(open, arrived); });
}

RowsByKeyApart::~RowsByKeyApart()
{
    {
        const std::lock_guard lock(run_->mutex);
        // Set under the mutex so that the thread cannot check the flag, miss the change and then
        // sleep through the notification.
        run_->cancelled = true;
    }
    run_->asked.notify_one();
    run_->readDone.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::uint64_t RowsByKeyApart::ask(Ask ask, Turn turn)
{
    Run& run = *run_;
    std::uint64_t number = 0;
    {
        const std::lock_guard lock(run.mutex);
        number = ++run.asksMade;
        if (turn == Turn::WhenIdle)
            run.whenIdle.emplace_back(number, std::move(ask));
        else if (turn == Turn::InTurn)
            run.asks.emplace_back(number, std::move(ask));
        else
            run.asks.emplace(run.asks.begin() + static_cast<std::ptrdiff_t>(run.firsts++), number, std::move(ask));
        ++run.waiting;
    }
    run.asked.notify_one();
    return number;
}

bool RowsByKeyApart::await(std::uint64_t number, std::chrono::milliseconds bound)
{
    Run& run = *run_;
    std::unique_lock lock(run.mutex);
    // Not begun, it is read next, whatever its turn.
    const auto isIt = [number](const auto& asked) { return asked.first == number; };
    if (const auto queued = std::find_if(run.asks.begin(), run.asks.end(), isIt); queued != run.asks.end()) {
        std::pair<std::uint64_t, Ask> next = std::move(*queued);
        // The place is worked out before the erase, which invalidates the iterator. With two
        // firsts in a, b, c, waiting for b gives b, a, c and still two firsts; waiting for c gives
        // c, a, b and three.
        run.firsts -= queued - run.asks.begin() < static_cast<std::ptrdiff_t>(run.firsts) ? 1 : 0;
        run.asks.erase(queued);
        run.asks.push_front(std::move(next));
        ++run.firsts;
    } else if (const auto idle = std::find_if(run.whenIdle.begin(), run.whenIdle.end(), isIt);
               idle != run.whenIdle.end()) {
        run.asks.push_front(std::move(*idle));
        run.whenIdle.erase(idle);
        ++run.firsts;
    }
    // A read already taken is no longer in the done list, so waiting for it lasts the whole bound
    // and gives false, as does cancellation.
    return run.readDone.wait_for(lock, bound, [&] {
        return run.cancelled || std::any_of(run.done.begin(), run.done.end(), [number](const Read& read) {
                   return read.number == number;
               });
    }) && !run.cancelled;
}

std::vector<RowsByKeyApart::Read> RowsByKeyApart::take()
{
    const std::lock_guard lock(run_->mutex);
    std::vector<Read> done = std::move(run_->done);
    // A moved-from vector has no promised content, so it is cleared before the thread adds to it
    // again.
    run_->done.clear();
    return done;
}

bool RowsByKeyApart::ready() const
{
    return run_->ready;
}

bool RowsByKeyApart::busy() const
{
    const std::lock_guard lock(run_->mutex);
    return run_->waiting > 0;
}

} // namespace wy::db
