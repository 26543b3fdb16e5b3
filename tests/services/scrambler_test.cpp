/*
 * Checks ScrambleText and UnscrambleText, which take each character's GBK code, raise it to the
 * key's exponent modulo the key's modulus, and keep the results as decimal numbers joined by + in
 * base64 without padding. Unscrambling decodes the numbers and applies the other exponent. The
 * tests first use the two fixed keys for round trips, then small exponents and hand-made numbers
 * to pin down the arithmetic and the reading of odd input.
 */
#include "services/scrambler.h"

#include "platform/text/gbk.h"

#include "support/qstring_printer.h"
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::services;

namespace {

QString scramble(const QString& text)
{
    return ScrambleText(text, ScramblingKey.exponent, ScramblingKey.modulus);
}

QString unscramble(const QString& text)
{
    return UnscrambleText(text, UnscramblingKey.exponent, UnscramblingKey.modulus);
}

QString base64(const char* numbers)
{
    return QString::fromLatin1(QByteArray(numbers).toBase64(QByteArray::OmitTrailingEquals));
}

TEST(Scrambler, KeysAreFiveDigitsWithAModulusAboveEveryGbkCode)
{
    for (const ScrambleKey& key : {ScramblingKey, UnscramblingKey}) {
        EXPECT_GE(key.exponent, 10000);
        EXPECT_LE(key.exponent, 99999);
    }
    EXPECT_EQ(ScramblingKey.modulus, UnscramblingKey.modulus);
    // A modulus no larger than the largest magnitude would let two codes share a remainder, and
    // one of them could not be read back.
    EXPECT_GT(ScramblingKey.modulus, 32448); // |0x8140 as a signed 16-bit code|
    // Remainders stay below the modulus, so with this bound the product of two fits in a signed
    // 32-bit number.
    EXPECT_LE(std::int64_t(ScramblingKey.modulus) * ScramblingKey.modulus, std::int64_t(INT32_MAX));
}

TEST(Scrambler, RoundTripsTexts)
{
    const QString texts[] = {
        u"admin"_s,     u"0123456789"_s, u"物业收费管理系统"_s, u"方式=默认,LOGO显示否=1,分割线C=16777215"_s,
        u" a+b/c=d "_s, u"x"_s};
    for (const QString& text : texts) {
        const QString scrambled = scramble(text);
        EXPECT_NE(scrambled, text);
        EXPECT_EQ(unscramble(scrambled), text) << text.toStdString();
    }
}

TEST(Scrambler, RoundTripsEveryGbkCharacter)
{
    int checked = 0;
    QString all;
    for (int code = -32768; code <= 255; ++code) {
        // Two-byte characters have negative codes and single bytes go up to 255. Codes that give
        // no character, or one whose own code differs, are passed over, since they could not come
        // back as themselves.
        const QString c = wy::text::gbkChar(code);
        if (c.isEmpty() || wy::text::gbkCode(c) != code)
            continue;
        ++checked;
        all += c;
    }
    EXPECT_GT(checked, 21000);
    EXPECT_EQ(unscramble(scramble(all)), all);
    // The extreme codes: the lowest lead and trail bytes and the highest ones.
    for (const char* bytes : {"\x81\x40", "\xfe\x4f", "\xa1\xa1", "\xf7\xfe"}) {
        const QString c = wy::text::fromGbk(QByteArray(bytes));
        ASSERT_EQ(c.size(), 1) << bytes;
        EXPECT_EQ(unscramble(scramble(c)), c);
    }
}

TEST(Scrambler, WritesOnlyTheAlphabetWithoutPadding)
{
    static const QRegularExpression alphabet(u"^[A-Za-z0-9+/]+$"_s);
    for (const QString& text : {u"a"_s, u"ab"_s, u"中文"_s, u"The quick brown fox 跳过"_s}) {
        const QString scrambled = scramble(text);
        EXPECT_TRUE(alphabet.match(scrambled).hasMatch()) << scrambled.toStdString();
        EXPECT_EQ(scrambled, scramble(text)); // deterministic
    }
}

TEST(Scrambler, EmptyTextsStayEmpty)
{
    EXPECT_EQ(scramble(QString()), QString());
    EXPECT_EQ(unscramble(QString()), QString());
}

// The number 1 is a single byte, which base64 without padding writes as two characters.
TEST(Scrambler, OneDigitNumberGivesTwoCharacters)
{
    // Codes 0 and 1 are their own powers.
    EXPECT_EQ(scramble(QString(QChar(1))), u"MQ"_s);
    EXPECT_EQ(unscramble(u"MQ"_s), QString(QChar(1)));
}

// With exponent 4 the second squaring gives 85935 * 85935 = 7384824225, above 2147483647, so the
// code becomes 0 and is written as MA, the base64 form of the digit 0. A modulus of 0 leads to the
// same result.
TEST(Scrambler, AProductBeyond32BitsGivesCodeZero)
{
    // 中 is -10544; with modulus 99991 its square leaves 85935, whose square overflows.
    EXPECT_EQ(ScrambleText(u"中"_s, 4, 99991), u"MA"_s);
    EXPECT_EQ(ScrambleText(u"中"_s, 2, 99991), base64("85935"));
    EXPECT_EQ(ScrambleText(u"a"_s, 3, 0), u"MA"_s);
    EXPECT_EQ(UnscrambleText(u"MA"_s, 4, 99991), QString(QChar(0)));
}

TEST(Scrambler, ReadsWhateverNumbersAForeignTextHolds)
{
    // With exponent 1 the numbers come back as character codes.
    const int n = ScramblingKey.modulus;
    EXPECT_EQ(UnscrambleText(base64("65+66"), 1, n), u"AB"_s);
    EXPECT_EQ(UnscrambleText(base64("-10544"), 1, n), u"中"_s);
    // A piece is read up to the first character that does not belong to a number: 66x gives 66,
    // while a and a lone minus have no digits and give 0.
    EXPECT_EQ(UnscrambleText(base64("a+1+-+66x"), 1, n), QString(QChar(0)) + QChar(1) + QChar(0) + u'B');
    // A closing + adds no further character.
    EXPECT_EQ(UnscrambleText(base64("65+"), 1, n), u"A"_s);
    EXPECT_EQ(UnscrambleText(base64("99999999999999999999"), 1, n), QString(QChar(0)));
    // Characters outside the alphabet and "=" are absent.
    EXPECT_EQ(UnscrambleText(u"NjU=!"_s, 1, n), u"A"_s);
    EXPECT_EQ(UnscrambleText(u"!!!!"_s, 1, n), QString());
    EXPECT_EQ(UnscrambleText(u"中文"_s, 1, n), QString());
}

} // namespace
