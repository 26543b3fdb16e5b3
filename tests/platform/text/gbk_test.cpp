/*
 * Checks the conversions between QString and the bytes of code page 936: byte length, cutting to a
 * byte limit, conversion both ways and numeric character codes. The expected values hang together:
 * a character outside GBK counts as one byte, is written as "?" and has the code 63 of that sign.
 * Source literals are UTF-8, so they go through QString::fromUtf8 first.
 */
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

namespace wy::text {
namespace {

struct LengthCase {
    const char* text;
    int bytes;
};

TEST(Gbk, LengthCountsTwoBytesPerChineseCharacter)
{
    // The emoji is two UTF-16 units in a QString but counts once, so "A😀中" is 1 + 1 + 2 = 4.
    const LengthCase cases[] = {
        {"", 0},         {"ABC", 3},     {"中文AB", 6},
        {"物业管理", 8}, {"￥12.50", 7}, {"€", 1}, // single byte 0x80 in code page 936
        {"😀", 1},                                  // outside GBK: one "?"
        {"A😀中", 4},     {"한", 1},                // Hangul is outside GBK
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbkLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

struct LeftCase {
    const char* text;
    int maxBytes;
    const char* left;
};

TEST(Gbk, LeftNeverSplitsACharacter)
{
    // A character that does not fit whole is left out: 3 bytes of "中文AB" give "中", since 文 would
    // end at byte 4. The emoji uses one byte of the limit but comes back as itself, not as "?".
    const LeftCase cases[] = {
        {"中文AB", 3, "中"},     {"中文AB", 4, "中文"},    {"中文AB", 1, ""}, {"中文AB", 5, "中文A"},
        {"中文AB", 6, "中文AB"}, {"中文AB", 99, "中文AB"}, {"中文AB", 0, ""}, {"中文AB", -1, ""},
        {"AB中文", 3, "AB"},     {"ABCDEF", 4, "ABCD"},    {"A😀中", 2, "A😀"}, {"A😀中", 3, "A😀"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbkLeft(QString::fromUtf8(c.text), c.maxBytes), QString::fromUtf8(c.left))
            << c.text << " " << c.maxBytes;
}

TEST(Gbk, RoundTripOfBytes)
{
    const QString text = QString::fromUtf8("收款收据 No.123 ￥45.60元");
    const QByteArray bytes = toGbk(text);
    EXPECT_EQ(bytes.size(), gbkLength(text));
    EXPECT_EQ(bytes.left(4), QByteArray("\xCA\xD5\xBF\xEE")); // 收款
    EXPECT_EQ(fromGbk(bytes), text);
    EXPECT_EQ(toGbk(QString::fromUtf8("a😀b")), QByteArray("a?b"));
    // The literal is in two pieces because "\xFFb" would be read as one hex escape.
    EXPECT_EQ(fromGbk(QByteArray("a\xFF"
                                 "b")),
              QString("a?b"));
}

struct CodeCase {
    const char* character;
    int code;
};

TEST(Gbk, SignedCodesRoundTrip)
{
    // Two bytes are read as a signed 16-bit number: 中 is D6 D0, and 0xD6D0 = 54992, less 65536, is
    // -10544.
    const CodeCase cases[] = {
        {"A", 65},      {"0", 48},      {" ", 32},     {"啊", -20319}, {"中", -10544},
        {"文", -12604}, {"￥", -23644}, {"齄", -2050}, {"€", 128},
    };
    for (const auto& c : cases) {
        const QString character = QString::fromUtf8(c.character);
        EXPECT_EQ(gbkCode(character), c.code) << c.character;
        EXPECT_EQ(gbkChar(c.code), character) << c.code;
    }
}

TEST(Gbk, CodeOfFirstCharacterAndOfCharactersOutsideGbk)
{
    EXPECT_EQ(gbkCode(QString::fromUtf8("中文")), -10544);
    EXPECT_EQ(gbkCode(QString::fromUtf8("😀x")), 63);
    EXPECT_EQ(gbkCode(QString::fromUtf8("한")), 63);
}

TEST(Gbk, CharOfUnsignedDoubleByteCodeAndCodesNamingNoCharacter)
{
    EXPECT_EQ(gbkChar(0xB0A1), QString::fromUtf8("啊"));
    // Code 0 names U+0000, a string of length one, unlike the empty string for no character.
    EXPECT_EQ(gbkChar(0), QString(QChar(0)));
    // 0x8120 has a lead byte, but 0x20 cannot follow it; 65536 and -32769 lie just outside 16
    // bits.
    for (int code : {0x81, 0xFF, 300, 32767, -1, 65536, -32769, 0x8120})
        EXPECT_TRUE(gbkChar(code).isEmpty()) << code;
}

} // namespace
} // namespace wy::text
