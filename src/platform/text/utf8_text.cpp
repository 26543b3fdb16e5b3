/*
 * Walks the bytes once, character by character: the lead byte fixes how many bytes follow and
 * which range the second may take, and the first byte out of place ends the walk with false. Empty
 * input counts as well-formed.
 */
#include "platform/text/utf8_text.h"

namespace wy::text {

bool isUtf8(std::string_view bytes)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at < end) {
        const unsigned char lead = *at++;
        if (lead < 0x80)
            continue;
        int following = 0;
        // The second byte's range, which rules out overlong forms, surrogates and what lies past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test comes first, so a character cut off at the end is refused before *at is
        // read. E0 80 80 fails here, 80 lying below A0.
        if (end - at < following || *at < low || *at > high)
            return false;
        for (int i = 1; i < following; ++i)
            if (at[i] < 0x80 || at[i] > 0xBF)
                return false;
        at += following;
    }
    return true;
}

} // namespace wy::text
