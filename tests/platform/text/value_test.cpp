/*
 * Checks a value that can hold one of several kinds, such as nothing, null, a boolean, an integer,
 * a currency amount, a date, text or bytes, and what each gives when asked for another kind. The
 * conversions do not fail loudly: null and empty count as 0, unreadable text gives an invalid
 * date, and text asked for bytes gives none. Equality looks at the kind as well as the content.
 */
#include "platform/text/value.h"

#include <gtest/gtest.h>

namespace wy::text {
namespace {

TEST(Value, KindsAndEmptyAndNull)
{
    EXPECT_TRUE(Value().isEmpty());
    EXPECT_TRUE(Value::null().isNull());
    EXPECT_NE(Value(), Value::null());
    EXPECT_EQ(Value(5).kind(), Value::Kind::Integer);
    // A literal converts to bool more readily than to a string class, so this guards the choice of
    // constructor.
    EXPECT_EQ(Value("x").kind(), Value::Kind::Text);
    EXPECT_TRUE(Value(true).isNumeric());
    EXPECT_TRUE(Value(Currency::fromInteger(1)).isNumeric());
    EXPECT_FALSE(Value("5").isNumeric());
    EXPECT_FALSE(Value(QDateTime(QDate(2024, 1, 1), QTime(0, 0))).isNumeric());
    EXPECT_EQ(Value(5), Value(std::int64_t(5)));
    // std::int64_t and qint64 can be different C++ types of the same width; both must end up as
    // the one integer kind.
    EXPECT_EQ(Value(qint64(5)), Value(5));
    EXPECT_EQ(Value(5LL).kind(), Value::Kind::Integer);
    EXPECT_NE(Value(5), Value(5.0));
}

struct TextCase {
    Value value;
    const char* text;
};

TEST(Value, StandardTexts)
{
    // A date at midnight is written without its time, and null gives the same empty text as an
    // empty value.
    const TextCase cases[] = {
        {Value(), ""},
        {Value::null(), ""},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(-7), "-7"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(1e16), "1E+16"},
        {Value(*Currency::parse("150.50")), "150.5"},
        {Value(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "2024-03-05"},
        {Value(QDateTime(QDate(2024, 3, 5), QTime(8, 0))), "2024-03-05 08:00:00"},
        {Value("abc"), "abc"},
    };
    // A value about to go gives the same text as one that stays.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toText(), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(Value(c.value).toText(), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(Value, NumericConversions)
{
    // True counts as -1, although its text is "True".
    EXPECT_EQ(Value(true).asDouble(), -1);
    EXPECT_EQ(Value(true).asInteger(), -1);
    EXPECT_EQ(Value("12abc").asDouble(), 12);
    EXPECT_EQ(Value::null().asDouble(), 0);
    EXPECT_EQ(Value().asInteger(), 0);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Value(2.5).asInteger(), 2);
    EXPECT_EQ(Value(3.5).asInteger(), 4);
    EXPECT_EQ(Value("-2.5").asInteger(), -2);
    EXPECT_EQ(Value(*Currency::parse("2.5")).asInteger(), 2);
    EXPECT_EQ(Value(2.675).asCurrency(), *Currency::parse("2.675"));
    EXPECT_EQ(Value("12.5").asCurrency(), *Currency::parse("12.5"));
    EXPECT_EQ(Value(std::int64_t(3)).asCurrency(), Currency::fromInteger(3));
    EXPECT_EQ(Value(QDateTime(QDate(1900, 1, 1), QTime(12, 0))).asDouble(), 2.5);
    // Day 0 is 1899-12-30, so this day is -1. The time is counted away from zero: six hours make
    // -1.25, not -0.75.
    EXPECT_EQ(Value(QDateTime(QDate(1899, 12, 29), QTime(6, 0))).asDouble(), -1.25) << "as OLE dates count";
}

TEST(Value, BooleanAndDateConversions)
{
    EXPECT_TRUE(Value("true").asBool());
    EXPECT_FALSE(Value("False").asBool());
    // Text that is neither true nor false is judged by its number: "5" is non-zero, "abc" has
    // none.
    EXPECT_TRUE(Value("5").asBool());
    EXPECT_FALSE(Value("abc").asBool());
    EXPECT_TRUE(Value(-1).asBool());
    EXPECT_FALSE(Value(0.0).asBool());
    EXPECT_FALSE(Value::null().asBool());
    EXPECT_EQ(Value("2024-5-1").asDate(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_FALSE(Value("abc").asDate().isValid());
    // The way is one-sided: a date gives a number, but a number gives no date.
    EXPECT_FALSE(Value(5).asDate().isValid());
    EXPECT_EQ(Value(QByteArray("\x01\x02", 2)).asBytes(), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(Value("x").asBytes().isEmpty());
}

} // namespace
} // namespace wy::text
