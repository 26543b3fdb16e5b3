#include "platform/text/currency.h"
#include "platform/text/currency_rounding.h"

#include <gtest/gtest.h>

namespace wy::text {
namespace {

Currency money(const char* text)
{
    return *Currency::parse(QString::fromUtf8(text));
}

TEST(Currency, SumsDoNotDrift)
{
    Currency sum;
    const Currency cent = money("0.01");
    for (int i = 0; i < 1000000; ++i)
        sum += cent;
    EXPECT_EQ(sum, money("10000.00"));
    EXPECT_EQ(sum.toString(2), QString("10000.00"));
    EXPECT_EQ(money("0.1") + money("0.2"), money("0.3"));
    EXPECT_EQ(Currency::fromDouble(0.1) + Currency::fromDouble(0.2), Currency::fromDouble(0.3));
    EXPECT_EQ(money("100") - money("0.01"), money("99.99"));
}

struct ParseCase {
    const char* text;
    std::int64_t ticks;
};

TEST(Currency, ParsesDecimalTexts)
{
    const ParseCase cases[] = {
        {"123", 1230000},
        {"-1.5", -15000},
        {"0.0001", 1},
        {" 12.34 ", 123400},
        {"+7", 70000},
        {".5", 5000},
        {"5.", 50000},
        {"0.00005", 0},
        {"0.00015", 2},
        {"1.23456", 12346},
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5807", -INT64_MAX},
        {"-922337203685477.5808", INT64_MIN},
    };
    for (const auto& c : cases) {
        auto value = Currency::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(value->ticks(), c.ticks) << c.text;
    }
    for (const char* text : {"", " ", "abc", "1,000", "1e3", "12abc", "-", ".", "1.2.3", "922337203685477.5808",
                             "-922337203685477.5809", "99999999999999999999"})
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(Currency, FromDoubleRoundsHalfEvenToFourDecimals)
{
    EXPECT_EQ(Currency::fromDouble(2.675).ticks(), 26750);
    EXPECT_EQ(Currency::fromDouble(0.00005).ticks(), 0);
    EXPECT_EQ(Currency::fromDouble(0.00015).ticks(), 2);
    EXPECT_EQ(Currency::fromDouble(-0.00025).ticks(), -2);
    EXPECT_EQ(Currency::fromDouble(1234.56).ticks(), 12345600);
    EXPECT_EQ(Currency::fromDouble(1e30).ticks(), INT64_MAX);
    // The Double nearest to the range's minimum stands for it.
    EXPECT_EQ(Currency::fromDouble(Currency::fromTicks(INT64_MIN).toDouble()).ticks(), INT64_MIN);
    EXPECT_EQ(Currency::fromInteger(-12).ticks(), -120000);
    EXPECT_DOUBLE_EQ(money("1234.5678").toDouble(), 1234.5678);
}

struct RoundCase {
    const char* amount;
    int decimals;
    const char* rounded;
};

TEST(Currency, RoundedAndTexts)
{
    const RoundCase cases[] = {
        {"2.675", 2, "2.68"}, {"0.125", 2, "0.12"}, {"0.135", 2, "0.14"},    {"2.5", 0, "2"},
        {"3.5", 0, "4"},      {"-2.5", 0, "-2"},    {"-0.005", 2, "0.00"},   {"1.23456", 4, "1.2346"},
        {"12", 2, "12.00"},   {"-3.25", 1, "-3.2"}, {"99.995", 2, "100.00"}, {"7", 6, "7.000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(money(c.amount).toString(c.decimals), QString(c.rounded)) << c.amount;
        EXPECT_EQ(money(c.amount).rounded(c.decimals), money(c.rounded)) << c.amount;
    }
    const std::pair<const char*, const char*> shortest[] = {
        {"12", "12"}, {"12.50", "12.5"}, {"0.0001", "0.0001"}, {"-3.25", "-3.25"}, {"0", "0"}, {"-0.5", "-0.5"},
    };
    for (const auto& [amount, text] : shortest)
        EXPECT_EQ(money(amount).toString(), QString(text)) << amount;
}

struct TimesCase {
    const char* amount;
    double factor;
    const char* product;
};

TEST(Currency, TimesIsExactAndRoundsHalfEven)
{
    const TimesCase cases[] = {
        {"1.15", 3, "3.45"},     {"0.1", 3, "0.3"},          {"19.99", 0.5, "9.995"},
        {"0.0001", 0.5, "0"},    {"0.0003", 0.5, "0.0002"},  {"100", 1.1, "110"},
        {"12.34", -2, "-24.68"}, {"2.5", 0.00001, "0"},      {"1.2345", 1e10, "12345000000"},
        {"3", 1.0 / 3, "1"},     {"10", 0.333333, "3.3333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(money(c.amount).times(c.factor), money(c.product)) << c.amount << " x " << c.factor;
    EXPECT_EQ(money("2.5").times(std::int64_t(4)), money("10"));
}

struct RoundingCase {
    const char* amount;
    double factor;
    int decimals;
    const char* halfEven;
    const char* halfAway;
};

// Halves go to the even neighbour or away from zero; anything else rounds to
// the nearer neighbour either way, and the product is rounded only once.
TEST(Currency, RoundsInEitherMode)
{
    const RoundingCase cases[] = {
        {"0.125", 1, 2, "0.12", "0.13"},
        {"-0.125", 1, 2, "-0.12", "-0.13"},
        {"2.5", 1, 0, "2", "3"},
        {"3.5", 1, 0, "4", "4"},
        {"0.1249", 1, 2, "0.12", "0.12"},
        {"1.5", 0.003, 3, "0.004", "0.005"},
        {"0.0495", 0.1, 2, "0", "0"},
        {"100", 0.0045, 1, "0.4", "0.5"},
        {"200", 0.009, 2, "1.8", "1.8"},
        {"-100", 0.0045, 1, "-0.4", "-0.5"},
        {"12.345", 1, 4, "12.345", "12.345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::times(money(c.amount), c.factor, c.decimals, text::Rounding::HalfEven), money(c.halfEven))
            << c.amount << " x " << c.factor;
        EXPECT_EQ(text::times(money(c.amount), c.factor, c.decimals, text::Rounding::HalfAwayFromZero),
                  money(c.halfAway))
            << c.amount << " x " << c.factor;
        if (c.factor == 1) {
            EXPECT_EQ(text::rounded(money(c.amount), c.decimals, text::Rounding::HalfAwayFromZero), money(c.halfAway))
                << c.amount;
        }
    }
}

} // namespace
} // namespace wy::text
