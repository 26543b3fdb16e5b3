/*
 * Passes filled blocks from the caller to one writer thread and back. The caller takes a block(),
 * fills it and hands it to add(); write() sends the queue to the content in order, with the mutex
 * released meanwhile, and returns each block to the pool. One condition variable wakes both sides.
 */
#include "accountsets/written_apart.h"

#include "accountsets/backup_seal.h"

namespace wy::accountsets {
namespace {

constexpr int MostBlocks = 8;

} // namespace

// thread_ is declared last, so the thread starts after the mutex, queue and flags it uses exist.
WrittenApart::WrittenApart(UnsealingWriter& content) : content_(content), thread_([this] { write(); })
{
}

WrittenApart::~WrittenApart()
{
    stop();
}

QByteArray WrittenApart::block()
{
    std::unique_lock lock(mutex_);
    // Blocks are made only on demand, up to 8 of 1 MiB. A block taken but not handed to add() is
    // lost to the pool.
    if (free_.empty() && blocks_ < MostBlocks) {
        ++blocks_;
        return QByteArray(BlockSize, Qt::Uninitialized);
    }
    changed_.wait(lock, [this] { return !free_.empty() || failed_; });
    if (free_.empty())
        return QByteArray(BlockSize, Qt::Uninitialized); // written nowhere: the writer failed
    QByteArray taken = std::move(free_.back());
    free_.pop_back();
    return taken;
}

bool WrittenApart::add(QByteArray filled, qsizetype size)
{
    const std::lock_guard lock(mutex_);
    if (failed_)
        return false;
    waiting_.push_back({std::move(filled), size});
    changed_.notify_all();
    return true;
}

bool WrittenApart::finish()
{
    end(false);
    return !failed_;
}

void WrittenApart::stop()
{
    end(true);
}

void WrittenApart::end(bool dropping)
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        if (dropping)
            waiting_.clear();
        changed_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
}

void WrittenApart::write()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || ending_; });
        // Ending alone does not stop the loop: blocks still queued are written first, unless
        // end(true) cleared them.
        if (waiting_.empty())
            return;
        Filled next = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        const bool written = content_.add(QByteArrayView(next.block.constData(), next.size));
        lock.lock();
        free_.push_back(std::move(next.block));
        if (!written) {
            failed_ = true;
            waiting_.clear();
        }
        changed_.notify_all();
    }
}

} // namespace wy::accountsets
