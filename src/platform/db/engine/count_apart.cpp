/*
 * Runs one counting query on its own thread and connection, and tells the owner through a callback
 * when it has finished. Owner and thread share a Run: the thread writes the result and then sets
 * ended, while the owner sets cancelled to stop it. Read count and error only once ended is true.
 */
#include "platform/db/engine/count_apart.h"

#include <sqlite3.h>

#include <atomic>

namespace wy::db {

struct CountApart::Run {
    std::atomic<bool> cancelled = false;
    std::atomic<bool> ended = false;
    // Written by the thread before ended is set.
    long long count = 0;
    DbError error;

    void countRows(const ConnectionCore::ReaderOpener& open, const std::string& sql,
                   const std::vector<text::Value>& parameters)
    {
        std::shared_ptr<ConnectionCore> reader;
        if (error = open([this] { return cancelled.load(); }, reader); error.isError())
            return;
        StatementHandle counting;
        if (error = reader->prepare(sql, counting); error.isError())
            return;
        if (error = reader->bindParameters(counting.get(), parameters); error.isError())
            return;
        if (const int rc = sqlite3_step(counting.get()); rc != SQLITE_ROW) {
            error = reader->errorOf(rc, LockMet::Reading);
            return;
        }
        count = sqlite3_column_int64(counting.get(), 0);
    }
};

CountApart::CountApart(ConnectionCore::ReaderOpener open, std::string sql, std::vector<text::Value> parameters,
                       Arrived arrived)
    : run_(std::make_shared<Run>())
{
    // The thread holds its own reference to the Run and owns its arguments, so it touches nothing
    // of the CountApart object.
    thread_ = std::thread([run = run_, open = std::move(open), sql = std::move(sql), parameters = std::move(parameters),
                           arrived = std::move(arrived)] {
        run->countRows(open, sql, parameters);
        // Set after the result is written: whoever sees true in this atomic also sees the finished
        // count and error.
        run->ended = true;
        // The callback runs on this thread, so it must not cancel or destroy the CountApart, which
        // would make the thread join itself.
        if (!run->cancelled && arrived)
            arrived();
    });
}

CountApart::~CountApart()
{
    cancel();
}

void CountApart::cancel()
{
    run_->cancelled = true;
    // The check lets the destructor follow an explicit cancel, when the thread has already been
    // joined.
    if (thread_.joinable())
        thread_.join();
}

bool CountApart::ended() const
{
    return run_->ended;
}

long long CountApart::count() const
{
    return run_->count;
}

DbError CountApart::error() const
{
    return run_->error;
}

} // namespace wy::db
