// What is UTF-8 and what is not, as Unicode defines it: the shortest form of
// each character, no surrogate, nothing past U+10FFFF, nothing cut short.
#include "platform/text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace wy::text {
namespace {

// The cases sit in pairs on both sides of a limit, because the range allowed for the second byte
// depends on the lead byte. E0 A0 80 is U+0800, while E0 9F BF would be U+07FF, which fits in two
// bytes. F4 8F BF BF is U+10FFFF, and F4 90 80 80 would be U+110000.
TEST(Utf8Text, OnlyWellFormedBytesAreUtf8)
{
    const struct {
        // Printed on failure in place of the bytes, which may not be printable.
        const char* name;
        // A std::string carries its own length; built from a plain literal, "a\0b" would end at
        // the zero byte.
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"nothing", "", true},
        {"ASCII", "abc", true},
        {"U+0000 among ASCII", std::string("a\0b", 3), true},
        {"Chinese", "前后", true},
        {"the last of two bytes", "\xDF\xBF", true},
        {"the first of three bytes", "\xE0\xA0\x80", true},
        {"just below the surrogates", "\xED\x9F\xBF", true},
        {"just above the surrogates", "\xEE\x80\x80", true},
        {"an emoji", "\xF0\x9F\x98\x80", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"a character cut short", "a\xE4\xB8", false},
        {"a character cut short by a byte that follows",
         "a\xE4\xB8"
         "b\xFF",
         false},
        {"a following byte alone", "\x80", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an overlong of two bytes", "\xC1\xBF", false},
        {"an overlong of three bytes", "\xE0\x9F\xBF", false},
        {"an overlong of four bytes", "\xF0\x8F\xBF\xBF", false},
        {"a high surrogate", "\xED\xA0\xBD", false},
        {"a low surrogate", "\xED\xB8\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a lead no character has", "\xF5\x80\x80\x80", false},
        {"FF", "\xFF", false},
        {"a second byte that does not follow", "\xE4\x41\x80", false},
        {"a third byte that does not follow", "\xE4\xB8\x41", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.name;
}

} // namespace
} // namespace wy::text
