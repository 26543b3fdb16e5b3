/*
 * Pins down how text becomes a number and a number becomes text, and how halves are rounded.
 * Reading comes in two strengths: val takes whatever number the text begins with and falls back to
 * 0, while numberFromText gives no value unless the whole text is a number. Writing stops at
 * fifteen significant digits, which hides binary noise such as that of 0.1 + 0.2.
 */
#include "platform/text/numbers.h"

#include <cmath>
#include <gtest/gtest.h>

namespace wy::text {
namespace {

struct ValCase {
    const char* text;
    double value;
};

TEST(Val, ReadsTheLeadingNumber)
{
    // Blanks, tabs and line feeds inside the number are skipped, so "1 2 3" is 123, but a carriage
    // return ends it. Hex wraps by size: &HFFFF is -1 as 16 bits, &H10000 is 65536, and &HFFFFFFFF
    // is -1 as 32 bits.
    const ValCase cases[] = {
        {"12abc", 12},  {"abc", 0},   {"", 0},        {"1 2 3", 123},     {" -1.5e2x", -150}, {"&HFF", 255},
        {"&hff", 255},  {"&O17", 15}, {"&HFFFF", -1}, {"&H8000", -32768}, {"&H10000", 65536}, {"&HFFFFFFFF", -1},
        {"1.2.3", 1.2}, {".5", 0.5},  {"+7", 7},      {"1D3", 1000},      {"2e", 2},          {"2e+", 2},
        {"\t1\n2", 12}, {"1,000", 1}, {"NULL", 0},    {"True", 0},        {"0.1", 0.1},       {"-", 0},
        {"1e-2", 0.01}, {"007", 7},   {"3.", 3},      {"&", 0},           {"1\r2", 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberFromText, WholeTextMustBeANumber)
{
    // Blanks around the number are allowed; one inside is not, so "1 2" fails here although val
    // would skip the blank.
    const ValCase numbers[] = {{"1234.5", 1234.5}, {" -3 ", -3}, {"1E3", 1000}, {"&H10", 16}, {"+.5", 0.5}};
    for (const auto& c : numbers) {
        auto value = numberFromText(QString::fromUtf8(c.text));
        // Stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
    for (const char* text : {"", " ", "12abc", "1 2", "2024-05-10", "1E", ".", "-", "abc", "&H"})
        EXPECT_FALSE(numberFromText(QString::fromUtf8(text)).has_value()) << text;
}

struct NumberTextCase {
    double value;
    const char* text;
};

TEST(NumberText, FifteenSignificantDigitsAndExponentForms)
{
    // Plain digits end where a sixteenth would be needed: 999999999999999 stays plain and 1e15
    // becomes "1E+15". On the small side 0.0001 is plain and 0.00001 is "1E-05", with at least two
    // exponent digits.
    const NumberTextCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {10, "10"},
        {2.5, "2.5"},
        {-0.25, "-0.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345, "123456789012345"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {1e16, "1E+16"},
        {1.5e16, "1.5E+16"},
        {-1.5e16, "-1.5E+16"},
        {1e100, "1E+100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1234.5, "1234.5"},
        {9999999999999999.0, "1E+16"},
        {0.1 * 3, "0.3"},
        {100.0 * 1.1, "110"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value), QString(c.text)) << c.text;
}

TEST(NumberText, StrAddsABlankBeforeNonNegativeNumbers)
{
    // The blank stands where a negative number has its minus sign; zero gets it too.
    EXPECT_EQ(strText(5), QString(" 5"));
    EXPECT_EQ(strText(-5), QString("-5"));
    EXPECT_EQ(strText(0), QString(" 0"));
}

struct NumberRoundCase {
    double value;
    int decimals;
    double rounded;
};

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourOfTheDecimalForm)
{
    // The tie is judged on the decimal digits, not on the stored binary value: 2.675 is held
    // slightly below that, yet counts as a tie between 2.67 and 2.68 and goes to the even 2.68.
    // Likewise 1.005 goes to 1.00.
    const NumberRoundCase cases[] = {
        {2.5, 0, 2},          {3.5, 0, 4},      {-2.5, 0, -2},        {-3.5, 0, -4},    {0.5, 0, 0},
        {1.5, 0, 2},          {2.675, 2, 2.68}, {0.125, 2, 0.12},     {0.135, 2, 0.14}, {1.005, 2, 1.0},
        {2.4999, 0, 2},       {2.5001, 0, 3},   {-0.125, 2, -0.12},   {9.995, 2, 10.0}, {12345.6789, 4, 12345.6789},
        {56.69291338, 0, 57}, {0.00005, 4, 0},  {0.00015, 4, 0.0002}, {1e20, 2, 1e20},  {7, 3, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
}

} // namespace
} // namespace wy::text
