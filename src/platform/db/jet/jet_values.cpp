/*
 * Turns the raw bytes of Jet fields into text and numbers without touching a file or keeping state
 * between calls. The text readers go by way of UTF-16 units or iconv to UTF-8, the date reader
 * splits a serial into day and second before working out the calendar, and the two Decimal readers
 * share one word reader. Where a result is optional, an empty one means the value can't be given
 * in that form, so the caller must test it before use.
 */
#include "platform/db/jet/jet_values.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wy::db::jet {

namespace {

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates are not turned away here, so a lone D83D comes out as ED A0 BD.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 units as UTF-8; a lone surrogate (half of a character cut by a
// field's length) in three bytes as if it were a character, which makes the
// text no UTF-8: a copy refuses it as damage, where U+FFFD would pass.
std::string utf8OfUnits(const std::u16string& units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate is joined only when a low one follows, and the index then steps over
        // both: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        appendUtf8(out, c);
    }
    return out;
}

} // namespace

std::string textOfJet4(std::string_view bytes)
{
    std::u16string units;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        bool oneByte = true;
        for (std::size_t i = 2; i < bytes.size();) {
            // The zero is a switch in either mode and yields no character. FF FE 41 00 2C 4E 00 42
            // reads as 'A', then U+4E2C from two bytes, then 'B'.
            if (byte(i) == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                units += static_cast<char16_t>(byte(i++));
            } else if (i + 1 < bytes.size()) {
                units += static_cast<char16_t>(byte(i) | byte(i + 1) << 8);
                i += 2;
            } else {
                // Half a unit at the end is dropped, as the uncompressed loop below drops an odd
                // last byte.
                break;
            }
        }
    } else {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(byte(i) | byte(i + 1) << 8);
    }
    return utf8OfUnits(units);
}

std::optional<std::string> textOfCodePage(std::string_view bytes, int codePage)
{
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(bytes);
    // Four bytes of room for each input byte, and a few over for empty input. Running out would
    // count as a failed conversion, since iconv answers -1 for that too.
    std::string out(in.size() * 4 + 4, '\0');
    char* inp = in.data();
    std::size_t inLeft = in.size();
    char* outp = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Closed before the result is judged, so that both ways out release the converter.
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<std::string> dateTextOfSerial(double serial)
{
    // Access holds 100-01-01 (day -657434) to 9999-12-31 23:59:59 (day 2958465), to the second: a value is
    // rounded to its second first, so that a fraction rounding past the last second is beyond them too.
    constexpr long long FirstDay = -657434;
    constexpr long long LastDay = 2958465;
    // Tested before the cast below, because casting NaN, an infinity or a huge double to an
    // integer is undefined. The bound is loose by a day; the exact limits are applied after
    // rounding.
    if (!std::isfinite(serial) || std::fabs(serial) > double(LastDay + 1))
        return std::nullopt;
    long long day = static_cast<long long>(serial); // toward zero: the fraction is the time either side
    // The fraction counts forward on both sides of zero: -1.25 is day -1 at 21600 seconds, so
    // 1899-12-29 06:00:00.
    long long seconds = std::llround(std::fabs(serial - static_cast<double>(day)) * 86400.0);
    // A time that rounds up to midnight is the next day's start, before 1899-12-30 too.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    if (day < FirstDay || day > LastDay)
        return std::nullopt;
    // The civil date of a day count from 1970-01-01.
    const long long z = day - 25569 + 719468;
    // Division truncates toward zero, so a negative z is shifted first to round down and keep doe
    // from going negative.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[96];
    // Midnight has no time part, so a whole day has just one written form.
    if (seconds == 0)
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", y, m, d);
    else
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    return std::string(text);
}

namespace {

std::uint32_t word(const unsigned char* bytes, int index)
{
    // Skips the sign byte. Within a word the lowest byte comes first, though the words themselves
    // run from the highest: 01 02 00 00 is 513.
    const unsigned char* w = bytes + 1 + 4 * index;
    return static_cast<std::uint32_t>(w[0] | w[1] << 8 | w[2] << 16) | static_cast<std::uint32_t>(w[3]) << 24;
}

} // namespace

std::optional<std::int64_t> unscaledDecimal(const unsigned char* bytes)
{
    if (word(bytes, 0) != 0 || word(bytes, 1) != 0)
        return std::nullopt;
    const std::uint64_t magnitude = static_cast<std::uint64_t>(word(bytes, 2)) << 32 | word(bytes, 3);
    // Keeping the magnitude within INT64_MAX means the negation below can't overflow; it also
    // leaves out the lowest 64-bit value.
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return bytes[0] & 0x80 ? -value : value;
}

std::string decimalText(const unsigned char* bytes, int scale)
{
    unsigned __int128 magnitude = 0;
    for (int i = 0; i < 4; ++i)
        magnitude = magnitude << 32 | word(bytes, i);
    std::string digits;
    for (; magnitude != 0; magnitude /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    const auto decimals = static_cast<std::size_t>(std::max(scale, 0));
    // Pads until one digit stands before the point: 1 at scale 6 becomes 0000001, then 0.000001.
    // Zero has no digits after the loop and gets its 0 here too.
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0)
        digits.insert(digits.size() - decimals, 1, '.');
    return (bytes[0] & 0x80 ? "-" : "") + digits;
}

} // namespace wy::db::jet
