#pragma once
// A list's rows counted on a thread of their own, over a connection of its
// own to the same file (read only, opened as every connection is): the
// operator pages the list meanwhile. Internal to the layer.
#include "platform/db/db_error.h"
#include "platform/db/engine/connection_core.h"
#include "platform/text/value.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace wy::db {

class CountApart {
public:
    // Called on the counting thread once the count (or its error) is there;
    // never once cancel() has returned.
    using Arrived = std::function<void()>;

    // Counts at once: sql gives the count in its first column, its
    // parameters bound to the values.
    CountApart(ConnectionCore::ReaderOpener open, std::string sql, std::vector<text::Value> parameters,
               Arrived arrived);
    // Cancels.
    ~CountApart();
    CountApart(const CountApart&) = delete;
    CountApart& operator=(const CountApart&) = delete;

    // Stops the statement (and a wait for another workstation's lock) and
    // waits for the thread, which then ends within a few steps of it.
    void cancel();
    bool ended() const;
    // Once ended: the rows counted, or why there is no count.
    long long count() const;
    DbError error() const;

private:
    struct Run;
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

} // namespace wy::db
