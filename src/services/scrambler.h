#pragma once
// Keyed, reversible scrambling of short texts into printable text: each
// character's signed GBK code is raised to the key's exponent modulo its
// modulus, the numbers are joined by "+" and the result is Base64 without "=".
// It hides the look settings of the splash, navigation and about screens from
// casual editing; it is no protection for secrets.
#include <QString>

namespace wy::services {

struct ScrambleKey {
    int exponent;
    int modulus;
};

// The modulus 46127 (193 × 239) exceeds every signed GBK code (|code| ≤ 32448)
// and keeps every product below 2^31; 31337 × 64025 ≡ 1 modulo lcm(192, 238).
inline constexpr ScrambleKey ScramblingKey{31337, 46127};
inline constexpr ScrambleKey UnscramblingKey{64025, 46127};

// Empty for an empty text.
QString ScrambleText(const QString& text, int exponent, int modulus);

// Empty for an empty text. Never fails: a text that is not a scrambled form
// gives the characters of whatever numbers can be read from it.
QString UnscrambleText(const QString& scrambled, int exponent, int modulus);

} // namespace wy::services
