/*
 * Lends an idle reader before opening a new one, and gets it back when its last holder lets go.
 * The opener from lending tries take, falls back to open, and passes either reader through lent,
 * whose deleter calls keep. The mutex guards the one slot.
 */
#include "platform/db/engine/spare_reader.h"

#include "platform/db/engine/engine.h"

#include <utility>

namespace wy::db {

ConnectionCore::ReaderOpener SpareReader::lending(const std::shared_ptr<SpareReader>& spare,
                                                  ConnectionCore::ReaderOpener open)
{
    // Holds its home weakly, so an opener or a reader still out does not keep the home alive.
    return [home = std::weak_ptr<SpareReader>(spare), open = std::move(open)](std::function<bool()> stop,
                                                                              std::shared_ptr<ConnectionCore>& reader) {
        const std::shared_ptr<SpareReader> there = home.lock();
        std::shared_ptr<ConnectionCore> idle = there ? there->take() : nullptr;
        if (idle)
            idle->setInterruptCheck(std::move(stop));
        else if (DbError error = open(std::move(stop), idle); error.isError())
            return error;
        reader = lent(std::move(idle), home);
        return DbError{};
    };
}

std::shared_ptr<ConnectionCore> SpareReader::lent(std::shared_ptr<ConnectionCore> reader,
                                                  std::weak_ptr<SpareReader> home)
{
    ConnectionCore* const core = reader.get();
    // The deleter owns the real reader and ignores its argument; deleting that pointer as well
    // would free it twice.
    return {core, [reader = std::move(reader), home = std::move(home)](ConnectionCore*) mutable {
                // Its stop check asks after work that is over.
                reader->setInterruptCheck({});
                const std::shared_ptr<SpareReader> there = home.lock();
                if (there && reader->isOpen() && !reader->engine().inTransaction())
                    there->keep(std::move(reader));
                // Closes a reader that was not kept; after a move it does nothing.
                reader.reset();
            }};
}

std::shared_ptr<ConnectionCore> SpareReader::take()
{
    const std::lock_guard lock(mutex_);
    // The move empties the slot, so two callers cannot get the same reader.
    return std::move(spare_);
}

void SpareReader::keep(std::shared_ptr<ConnectionCore> reader)
{
    std::shared_ptr<ConnectionCore> before; // closed once the lock is let go of
    const std::lock_guard lock(mutex_);
    before = std::exchange(spare_, std::move(reader));
}

} // namespace wy::db
