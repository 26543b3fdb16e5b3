#pragma once
// A list's reader whose work is done, held for the list's next read apart
// (a count, a 查找's reread): opening one costs a server a new session,
// which a key would wait for. One is held; a reader comes back when its last
// holder lets go of it, idle (no transaction open), and only while the
// list that lent it is there.
#include "platform/db/engine/connection_core.h"

#include <memory>
#include <mutex>

namespace wy::db {

class SpareReader {
public:
    // Opens as open does, or lends the reader held.
    static ConnectionCore::ReaderOpener lending(const std::shared_ptr<SpareReader>& spare,
                                                ConnectionCore::ReaderOpener open);

private:
    // The reader as its holders see it: back here once the last of them lets go.
    static std::shared_ptr<ConnectionCore> lent(std::shared_ptr<ConnectionCore> reader,
                                                std::weak_ptr<SpareReader> home);
    std::shared_ptr<ConnectionCore> take();
    void keep(std::shared_ptr<ConnectionCore> reader);

    std::mutex mutex_;
    std::shared_ptr<ConnectionCore> spare_;
};

} // namespace wy::db
