#pragma once
// A row's values folded into 64 bits in their columns' order, and a table's
// digest: the sum of its rows' (so that it does not depend on the rows'
// order, which differs between the engines). A number is one whatever kind
// holds it: a whole number, money, or a real that is an exact ten-thousandth
// is its ten-thousandths; another real is its every bit. The set copy's
// checksum (accountsets/set_tally.h) and the engine's pass over a file's
// stored cells (kept_cells.h) fold values so.
#include <QChar>

#include <cstddef>
#include <cstdint>

namespace wy::db {

class RowDigest {
public:
    void noValue();
    void whole(std::int64_t whole);
    void real(double real);
    void ticks(std::int64_t tenThousandths);
    // To the millisecond: the day as Qt numbers it (QDate::toJulianDay), and the time of it.
    void date(std::int64_t julianDay, std::int64_t millisecondOfDay);
    void text(const QChar* text, std::ptrdiff_t size);
    // A text as SQLite stores it: its UTF-16 hashed, as a reader gives it.
    void utf8Text(const char* utf8, int size);
    void bytes(const void* data, std::size_t size);

    // The row's part of its table's digest; the digest starts again for the next row.
    std::uint64_t endRow();

    // Where the row stands between calls that each fold some of its columns.
    std::uint64_t state() const { return state_; }
    static RowDigest resumed(std::uint64_t state);

private:
    void word(std::uint64_t word);
    void sized(const void* data, std::size_t size);

    std::uint64_t state_ = Start;
    static constexpr std::uint64_t Start = 0x243f6a8885a308d3ULL;
};

} // namespace wy::db
