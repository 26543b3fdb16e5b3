#pragma once
// An UnsealingWriter fed on a thread of its own: a restore unpacks the next
// bytes of a backup while the ones before are hashed and written, which
// otherwise take as long again on the one thread. The bytes go in blocks
// from a small pool, so that what waits to be written stays within a few
// megabytes however fast they come.
#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace wy::accountsets {

class UnsealingWriter;

class WrittenApart {
public:
    // What a block holds.
    static constexpr qsizetype BlockSize = qsizetype(1) << 20;

    explicit WrittenApart(UnsealingWriter& content);
    ~WrittenApart();
    WrittenApart(const WrittenApart&) = delete;
    WrittenApart& operator=(const WrittenApart&) = delete;

    // An empty block to fill, waiting for one written where all are in use.
    QByteArray block();
    // The first size bytes of a block from block(), to be written after those handed before; false once a
    // write failed (the content's finish() says why).
    bool add(QByteArray filled, qsizetype size);
    // Once every block handed on is written: false when a write failed. The content is the caller's again.
    bool finish();
    // Ends the thread, whatever it has not written yet: the content is the caller's again.
    void stop();

private:
    struct Filled {
        QByteArray block;
        qsizetype size;
    };
    void write();
    void end(bool dropping);

    UnsealingWriter& content_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Filled> waiting_;
    std::vector<QByteArray> free_;
    int blocks_ = 0; // made so far
    bool ending_ = false;
    bool failed_ = false;
    std::thread thread_;
};

} // namespace wy::accountsets
