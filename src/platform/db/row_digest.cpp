#include "platform/db/row_digest.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace wy::db {
namespace {

// Each step is one to one in the state and in the word, so a row that differs
// from another in one word (a tick of money, a digit, a bit of a real, a
// character) always hashes differently; the sum over the rows then always
// differs as well.
std::uint64_t mixed(std::uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// What a value is to the digest: its kind, then its content.
enum Key : std::uint64_t { NoValue = '0', Ticks = 'm', Whole = 'i', Real = 'r', Date = 'd', Text = 's', Bytes = 'b' };

} // namespace

void RowDigest::word(std::uint64_t word)
{
    state_ = std::rotl(state_ ^ mixed(word), 29) * 0x9e3779b97f4a7c15ULL;
}

// The bytes, their length first, in words (the last one filled with zeros).
void RowDigest::sized(const void* data, std::size_t size)
{
    word(size);
    const auto* at = static_cast<const unsigned char*>(data);
    for (; size >= 8; at += 8, size -= 8) {
        std::uint64_t piece;
        std::memcpy(&piece, at, 8);
        word(piece);
    }
    if (size > 0) {
        std::uint64_t piece = 0;
        std::memcpy(&piece, at, size);
        word(piece);
    }
}

void RowDigest::noValue()
{
    word(NoValue);
}

void RowDigest::ticks(std::int64_t tenThousandths)
{
    word(Ticks);
    word(static_cast<std::uint64_t>(tenThousandths));
}

void RowDigest::real(double real)
{
    if (const double scaled = real * 10000; std::isfinite(real) && std::fabs(scaled) < 9.2e18) {
        const auto ticked = static_cast<std::int64_t>(std::llround(scaled));
        if (static_cast<double>(ticked) / 10000 == real) {
            ticks(ticked);
            return;
        }
    }
    word(Real);
    word(std::bit_cast<std::uint64_t>(real));
}

void RowDigest::whole(std::int64_t whole)
{
    constexpr std::int64_t MostTicked = std::numeric_limits<std::int64_t>::max() / 10000;
    if (whole >= -MostTicked && whole <= MostTicked) {
        ticks(whole * 10000);
        return;
    }
    word(Whole);
    word(static_cast<std::uint64_t>(whole));
}

void RowDigest::date(std::int64_t julianDay, std::int64_t millisecondOfDay)
{
    word(Date);
    word(static_cast<std::uint64_t>(julianDay));
    word(static_cast<std::uint64_t>(millisecondOfDay));
}

void RowDigest::text(const QChar* text, std::ptrdiff_t size)
{
    word(Text);
    sized(text, std::size_t(size) * sizeof(QChar));
}

// ASCII, most of a set's texts, is hashed as its UTF-16 four characters a word, with nothing
// widened first; another text as QString::fromUtf8 reads it.
void RowDigest::utf8Text(const char* utf8, int size)
{
    if (!std::all_of(utf8, utf8 + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const QString content = QString::fromUtf8(utf8, size);
        text(content.constData(), content.size());
        return;
    }
    word(Text);
    word(std::size_t(size) * sizeof(QChar));
    for (int at = 0; at < size; at += 4) {
        char16_t units[4] = {};
        for (int i = 0; i < 4 && at + i < size; ++i)
            units[i] = static_cast<unsigned char>(utf8[at + i]);
        std::uint64_t piece;
        std::memcpy(&piece, units, sizeof piece);
        word(piece);
    }
}

void RowDigest::bytes(const void* data, std::size_t size)
{
    word(Bytes);
    sized(data, size);
}

std::uint64_t RowDigest::endRow()
{
    const std::uint64_t part = mixed(state_);
    state_ = Start;
    return part;
}

RowDigest RowDigest::resumed(std::uint64_t state)
{
    RowDigest digest;
    digest.state_ = state;
    return digest;
}

} // namespace wy::db
