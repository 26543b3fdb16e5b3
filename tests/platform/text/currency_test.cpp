/*
 * Checks an exact amount type that counts ticks of 0.0001 in a signed 64-bit integer. Amounts are
 * built from text, doubles or integers, then added, multiplied and rounded, and the results are
 * compared as amounts, ticks or text. Arithmetic whose exact result leaves the range returns an
 * empty optional, whereas fromDouble goes to the nearer end. A half goes to the even neighbour
 * unless the free functions times and rounded are given the other mode.
 */
#include "platform/text/currency.h"
#include "platform/text/currency_rounding.h"

#include <gtest/gtest.h>

namespace wy::text {
namespace {

// The text must be one that parse accepts, because the optional is dereferenced unchecked; texts
// that may fail go to parse directly.
Currency money(const char* text)
{
    return *Currency::parse(QString::fromUtf8(text));
}

TEST(Currency, SumsDoNotDrift)
{
    Currency sum;
    const Currency cent = money("0.01");
    // A million additions of 100 ticks make exactly 100,000,000 ticks, which is 10000.00. A
    // running sum of doubles would collect an error, since 0.01 has no exact binary form.
    for (int i = 0; i < 1000000; ++i)
        sum = *sum.plus(cent);
    EXPECT_EQ(sum, money("10000.00"));
    EXPECT_EQ(sum.toString(2), QString("10000.00"));
    EXPECT_EQ(money("0.1").plus(money("0.2")), money("0.3"));
    // As doubles 0.1 + 0.2 differs from 0.3, but here each is first rounded to ticks: 1000 + 2000
    // = 3000.
    EXPECT_EQ(Currency::fromDouble(0.1).plus(Currency::fromDouble(0.2)), Currency::fromDouble(0.3));
    EXPECT_EQ(money("100").minus(money("0.01")), money("99.99"));
}

// These are INT64_MAX and INT64_MIN ticks. The negative end reaches one tick further, so Least has
// no positive counterpart and negating it gives nothing.
constexpr const char* Most = "922337203685477.5807";
constexpr const char* Least = "-922337203685477.5808";

// At the type's ends every operation is exact or gives nothing: never a
// wrapped amount, never one clamped to an end. No undefined behaviour on the
// way (the sanitizers' build runs this).
TEST(Currency, ArithmeticAtTheEndsIsExactOrNothing)
{
    using Op = std::optional<Currency> (*)(const char*, const char*);
    const Op plus = [](const char* a, const char* b) { return money(a).plus(money(b)); };
    const Op minus = [](const char* a, const char* b) { return money(a).minus(money(b)); };
    // The argument's type picks the overload: a 64-bit integer is a count, a double is a rate.
    const Op times = [](const char* a, const char* b) { return money(a).times(std::int64_t(std::atoll(b))); };
    const Op byRate = [](const char* a, const char* b) { return money(a).times(std::atof(b)); };
    const Op negated = [](const char* a, const char*) { return money(a).negated(); };
    const Op rounded = [](const char* a, const char* b) { return money(a).rounded(std::atoi(b)); };
    const struct {
        const char* what;
        Op op;
        const char* a;
        const char* b;
        const char* result; // nullptr: past the range
    } cases[] = {
        {"the largest sum", plus, "922337203685477.5806", "0.0001", Most},
        {"one tick past it", plus, Most, "0.0001", nullptr},
        {"the least sum", plus, "-922337203685477.5807", "-0.0001", Least},
        {"one tick below it", plus, Least, "-0.0001", nullptr},
        {"the ends cancel", plus, Most, Least, "-0.0001"},
        {"a difference at the top", minus, Most, "0.0001", "922337203685477.5806"},
        {"a difference past the bottom", minus, Least, "0.0001", nullptr},
        {"the least less the most", minus, Least, Most, nullptr},
        {"the most less the least", minus, Most, Least, nullptr},
        {"zero less the least", minus, "0", Least, nullptr},
        {"zero less the most", minus, "0", Most, "-922337203685477.5807"},
        {"the least's sign turned", negated, Least, "", nullptr},
        {"the most's sign turned", negated, Most, "", "-922337203685477.5807"},
        {"a count up to the end", times, "92233720368547.7580", "10", "922337203685477.5800"},
        {"a count past it", times, "92233720368547.7581", "10", nullptr},
        {"a count the other way", times, "-92233720368547.7580", "10", "-922337203685477.5800"},
        {"the least times minus one", times, Least, "-1", nullptr},
        {"the least times one", times, Least, "1", Least},
        {"a count near 64 bits", times, "0.0001", "9223372036854775807", Most},
        {"a huge count of a huge amount", times, Most, "9223372036854775807", nullptr},
        {"a rate at the end", byRate, "461168601842738.7904", "2", nullptr},
        {"a rate inside it", byRate, "461168601842738.7903", "2", "922337203685477.5806"},
        {"a fraction of the least", byRate, Least, "0.5", "-461168601842738.7904"},
        {"a rate of many digits", byRate, Most, "0.333333333333333", "307445734561825.5528"},
        {"the most rounded up past it", rounded, Most, "0", nullptr},
        {"the most rounded down", rounded, Most, "2", "922337203685477.5800"},
        {"the least rounded past it", rounded, Least, "3", nullptr},
        {"near the least rounded", rounded, "-922337203685477.5804", "3", "-922337203685477.5800"},
    };
    // Rows come in pairs around an end. 461168601842738.7904 x 2 is 922337203685477.5808, one tick
    // past Most, so there is no result; starting one tick lower gives ...5806, which fits.
    // Rounding can also cross an end: Most to 0 decimals would be 922337203685478, while to 2
    // decimals it goes down to ...77.58 and stays inside.
    for (const auto& c : cases) {
        const std::optional<Currency> result = c.op(c.a, c.b);
        // The message is evaluated only when the check fails, and then result holds an amount to
        // print.
        if (!c.result)
            EXPECT_FALSE(result) << c.what << ": " << result->toString().toStdString();
        else
            EXPECT_EQ(result, money(c.result)) << c.what;
    }
    // Shown at any number of decimals, the ends never wrap round.
    EXPECT_EQ(money(Most).toString(2), QString("922337203685477.58"));
    // 922337203685478 whole units below zero lies past Least, so no Currency can hold it, yet the
    // text and the integer still must show it.
    EXPECT_EQ(money(Least).toString(0), QString("-922337203685478"));
    EXPECT_EQ(money(Least).wholeUnits(), -922337203685478);
}

// A charge times days times a rate, rounded once: the charge times the days may pass the range where the fee does
// not (a late fee over decades), and the fee may pass it where neither factor does.
TEST(Currency, ACountAndARateAreOneExactProduct)
{
    // In the first row amount times count is about 984,999,999,999,409, already past the range,
    // but the rate brings it back to 2954999999998.227, rounded to .23. The second row adds 1e-16
    // to the rate, which adds about 0.0985 and gives .33, so the rate's last digits count too.
    const struct {
        const char* amount;
        std::int64_t count;
        double rate;
        int decimals;
        const char* product; // nullptr: past the range
    } cases[] = {
        {"99999999999.94", 9850, 0.003, 2, "2954999999998.23"},
        {"99999999999.94", 9850, 0.0030000000000001, 2, "2954999999998.33"},
        {"922337203685477.5807", 3650, 0.001, 2, nullptr},
        {"922337203685477.5807", 3650, 0.0001, 2, "336653079345199.32"},
        {"922337203685477.5807", 9223372036854775807, 1e-19, 4, "850705917302346.1585"},
        {"922337203685477.5807", 9223372036854775807, 1e-40, 4, "0"},
        {"-922337203685477.5808", 2, 0.5, 4, "-922337203685477.5808"},
        {"0.01", 36500, 0.333333333333333, 2, "121.67"},
        {"100", 3, 0.0015, 2, "0.45"},
    };
    for (const auto& c : cases) {
        const std::optional<Currency> product =
            text::times(money(c.amount), c.count, c.rate, c.decimals, text::Rounding::HalfAwayFromZero);
        if (!c.product)
            EXPECT_FALSE(product) << c.amount << " x " << c.count << " x " << c.rate;
        else
            EXPECT_EQ(product, money(c.product)) << c.amount << " x " << c.count << " x " << c.rate;
    }
}

// An accepted text and the ticks it must give: "12.34" is 123400.
struct ParseCase {
    const char* text;
    std::int64_t ticks;
};

TEST(Currency, ParsesDecimalTexts)
{
    // Digits past the fourth decimal are rounded, not refused. 0.00005 is half a tick and goes to
    // the even 0, 0.00015 is one and a half and goes to 2, and 1.23456 is 12345.6 ticks and goes
    // to 12346.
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
    // Grouping commas, exponents, trailing letters and a sign or point without digits are refused.
    // So are amounts one tick past either end: parse never clamps.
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
    // Unlike parse, fromDouble has no way to report failure, so a value past the range becomes the
    // end itself.
    EXPECT_EQ(Currency::fromDouble(1e30).ticks(), INT64_MAX);
    // The Double nearest to the range's minimum stands for it.
    EXPECT_EQ(Currency::fromDouble(Currency::fromTicks(INT64_MIN).toDouble()).ticks(), INT64_MIN);
    // fromInteger takes whole units, not ticks: -12 becomes -120000 ticks.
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
    // The halves show the even rule: 0.125 goes down to 0.12, 0.135 up to 0.14. An amount that
    // rounds to zero loses its minus sign, and decimals beyond the fourth are filled with zeros.
    const RoundCase cases[] = {
        {"2.675", 2, "2.68"}, {"0.125", 2, "0.12"}, {"0.135", 2, "0.14"},    {"2.5", 0, "2"},
        {"3.5", 0, "4"},      {"-2.5", 0, "-2"},    {"-0.005", 2, "0.00"},   {"1.23456", 4, "1.2346"},
        {"12", 2, "12.00"},   {"-3.25", 1, "-3.2"}, {"99.995", 2, "100.00"}, {"7", 6, "7.000000"},
    };
    for (const auto& c : cases) {
        // Text and amount must agree, so that what is shown is what further sums use.
        EXPECT_EQ(money(c.amount).toString(c.decimals), QString(c.rounded)) << c.amount;
        EXPECT_EQ(money(c.amount).rounded(c.decimals), money(c.rounded)) << c.amount;
    }
    // Without a number of decimals the text drops trailing zeros, and the point as well when
    // nothing follows it.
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
    // The product is rounded to whole ticks: 0.0001 x 0.5 is half a tick and goes to 0, 0.0003 x
    // 0.5 is one and a half and goes to 2. The double 1.0 / 3 lies just under a third, yet 3 times
    // it still rounds to exactly 1.
    const TimesCase cases[] = {
        {"1.15", 3, "3.45"},     {"0.1", 3, "0.3"},          {"19.99", 0.5, "9.995"},
        {"0.0001", 0.5, "0"},    {"0.0003", 0.5, "0.0002"},  {"100", 1.1, "110"},
        {"12.34", -2, "-24.68"}, {"2.5", 0.00001, "0"},      {"1.2345", 1e10, "12345000000"},
        {"3", 1.0 / 3, "1"},     {"10", 0.333333, "3.3333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(money(c.amount).times(c.factor), money(c.product)) << c.amount << " x " << c.factor;
    // The cast chooses the overload for a count, which multiplies by an integer without passing
    // through a double.
    EXPECT_EQ(money("2.5").times(std::int64_t(4)), money("10"));
    EXPECT_FALSE(money("1.2345").times(1e20)) << "past the range, never clamped to its end";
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
    // 0.0495 x 0.1 shows why one rounding matters. The product 0.00495 is below half a cent, so it
    // gives 0 in both modes. Rounded to four decimals first it would become 0.0050, a false half,
    // and HalfAwayFromZero would then make it 0.01. True halves part the modes: 1.5 x 0.003 is
    // 0.0045, giving 0.004 or 0.005.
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
        // With a factor of 1 the product is the amount itself, so rounding alone must give the
        // same answer.
        if (c.factor == 1) {
            EXPECT_EQ(text::rounded(money(c.amount), c.decimals, text::Rounding::HalfAwayFromZero), money(c.halfAway))
                << c.amount;
        }
    }
}

} // namespace
} // namespace wy::text
