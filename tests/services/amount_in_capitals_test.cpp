/*
 * Runs AmountInCapitals over tables of amounts and the Chinese capital numerals expected for each.
 * Every table row goes through Currency::parse first, so these cases cover reading, rounding and
 * writing together; the last test builds its amounts from raw ticks to reach the ends of the
 * 64-bit range. An empty result stands for an amount too large to be written.
 */
#include "services/amount_in_capitals.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>
#include <limits>

using namespace wy::services;
using wy::text::Currency;

namespace {

struct AmountCase {
    const char* amount;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its amount
// instead of dumping the bytes of two pointers.
void PrintTo(const AmountCase& c, std::ostream* os)
{
    *os << c.amount;
}

class AmountInCapitalsTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountInCapitalsTest, WritesCapitalNumerals)
{
    const std::optional<Currency> amount = Currency::parse(QString::fromUtf8(GetParam().amount));
    ASSERT_TRUE(amount) << GetParam().amount;
    EXPECT_EQ(AmountInCapitals(*amount), QString::fromUtf8(GetParam().expected)) << GetParam().amount;
}

// A run of empty places gives a single 零: 1000001 is 壹佰万零壹元整. 105000 gets none, because the place
// right after 万 is filled. An integer part of zero writes no numeral, so 0.50 starts with 伍角 and 0
// leaves just 元整.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, AmountInCapitalsTest,
    ::testing::Values(AmountCase{"1234.56", "壹仟贰佰叁拾肆元伍角陆分整"}, AmountCase{"100", "壹佰元整"},
                      AmountCase{"1010", "壹仟零壹拾元整"}, AmountCase{"10.05", "壹拾元零伍分整"},
                      AmountCase{"1005.30", "壹仟零伍元叁角整"}, AmountCase{"10000", "壹万元整"},
                      AmountCase{"105000", "壹拾万伍仟元整"}, AmountCase{"100100", "壹拾万零壹佰元整"},
                      AmountCase{"1000001", "壹佰万零壹元整"}, AmountCase{"100000000", "壹亿元整"},
                      AmountCase{"100010000", "壹亿零壹万元整"}, AmountCase{"0.50", "伍角整"},
                      AmountCase{"0.05", "零伍分整"}, AmountCase{"0", "元整"}, AmountCase{"10", "壹拾元整"}));

INSTANTIATE_TEST_SUITE_P(
    Zeros, AmountInCapitalsTest,
    ::testing::Values(AmountCase{"15", "壹拾伍元整"}, AmountCase{"0.01", "零壹分整"}, AmountCase{"0.1", "壹角整"},
                      AmountCase{"3.07", "叁元零柒分整"}, AmountCase{"20.4", "贰拾元肆角整"},
                      AmountCase{"100000.01", "壹拾万元零壹分整"}, AmountCase{"1000000000.00", ""},
                      AmountCase{"200000005", "贰亿零伍元整"}, AmountCase{"110000000", "壹亿壹仟万元整"},
                      AmountCase{"101000000", "壹亿零壹佰万元整"}, AmountCase{"100001000", "壹亿零壹仟元整"},
                      AmountCase{"60080.9", "陆万零捌拾元玖角整"}));

// Half a cent goes to the even neighbour: 0.125 becomes 0.12 and 0.135 becomes 0.14. Size and sign
// are judged after rounding, so 999999999.995 grows to ten integer digits and gives no text, and
// -0.004 becomes zero without 负.
INSTANTIATE_TEST_SUITE_P(RoundingAndLimits, AmountInCapitalsTest,
                         ::testing::Values(
                             // Half-even to cents.
                             AmountCase{"0.125", "壹角贰分整"}, AmountCase{"0.135", "壹角肆分整"},
                             AmountCase{"0.0049", "元整"}, AmountCase{"2.675", "贰元陆角捌分整"},
                             // The largest amount that has places: 23 characters (callers keep 21).
                             AmountCase{"999999999.99", "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
                             AmountCase{"999999999.985", "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角捌分整"},
                             // Rounding up to ten integer digits leaves no place for them.
                             AmountCase{"999999999.995", ""}, AmountCase{"1000000000", ""},
                             AmountCase{"12345678901", ""},
                             // Negative amounts: the magnitude after 负.
                             AmountCase{"-1234.56", "负壹仟贰佰叁拾肆元伍角陆分整"}, AmountCase{"-0.05", "负零伍分整"},
                             AmountCase{"-0.004", "元整"}, AmountCase{"-1000000000", ""}));

TEST(AmountInCapitals, TheLargestCurrencyAmountsGiveTheEmptyText)
{
    EXPECT_EQ(AmountInCapitals(Currency::fromTicks(std::numeric_limits<std::int64_t>::max())), QString());
    EXPECT_EQ(AmountInCapitals(Currency::fromTicks(std::numeric_limits<std::int64_t>::min())), QString());
    // A tick is a ten-thousandth, so this is 999999999.9949, which rounds down to .99 and still
    // fits.
    EXPECT_EQ(AmountInCapitals(Currency::fromTicks(999'999'999'9949)).size(), 23);
}

} // namespace
