#include "platform/db/dialect/text_collation.h"
#include "platform/text/gbk.h"
#include <algorithm>
#include <vector>

namespace wy::db::dialect {

namespace {

// Reads one code point; a byte that starts no valid sequence stands for itself.
char32_t nextCodePoint(std::string_view s, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xDC00 + lead;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xDC00 + lead;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

char32_t foldAscii(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The character's place in GBK byte order: single bytes first, then the
// double-byte codes; a character outside GBK sorts as "?".
int gbkKeyOf(char32_t c)
{
    const int code = wy::text::gbkCode(QString::fromUcs4(&c, 1));
    return code < 0 ? code + 0x10000 : code;
}

// Sorts and groups compare the same few thousand characters millions of
// times: the keys of the basic plane are held in a table filled as met.
int gbkKey(char32_t c)
{
    if (c < 0x80)
        return int(c);
    if (c > 0xFFFF)
        return gbkKeyOf(c);
    constexpr int Unknown = -1;
    thread_local std::vector<int> known(0x10000, Unknown);
    int& key = known[c];
    if (key == Unknown)
        key = gbkKeyOf(c);
    return key;
}

} // namespace

int compareJetText(std::string_view a, std::string_view b)
{
    // Equal bytes are equal characters: start at the character holding the
    // first byte that differs (every byte that does not continue a sequence
    // starts a character).
    std::size_t same = 0;
    const std::size_t shorter = std::min(a.size(), b.size());
    while (same < shorter && a[same] == b[same])
        ++same;
    const auto continues = [](std::string_view s, std::size_t k) {
        return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    while (same > 0 && (continues(a, same) || continues(b, same)))
        --same;
    std::size_t i = same, j = same;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = foldAscii(nextCodePoint(a, i));
        const char32_t cb = foldAscii(nextCodePoint(b, j));
        if (ca == cb)
            continue;
        const int ka = gbkKey(ca), kb = gbkKey(cb);
        if (ka != kb)
            return ka < kb ? -1 : 1;
        return ca < cb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace wy::db::dialect
