/*
 * Checks dates in three directions: written as text, read from text, and turned to and from a
 * serial number of days. Writing has one fixed form, while reading accepts several separators and
 * an optional time. Input that is no date gives an empty optional from the parser and an invalid
 * QDateTime from a serial.
 */
#include "platform/text/dates.h"

#include <gtest/gtest.h>

#include <limits>

namespace wy::text {
namespace {

TEST(DateText, OneFixedForm)
{
    EXPECT_EQ(dateText(QDate(2024, 5, 10)), QString("2024-05-10"));
    EXPECT_EQ(dateText(QDate()), QString());
    // A time of exactly midnight is left out; a single second past it brings the whole time back.
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2024, 5, 10), QTime(0, 0))), QString("2024-05-10"));
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2024, 5, 10), QTime(13, 4, 5))), QString("2024-05-10 13:04:05"));
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2024, 5, 10), QTime(0, 0, 1))), QString("2024-05-10 00:00:01"));
}

struct DateParseCase {
    const char* text;
    QDateTime expected; // invalid: not a date
};

TEST(DateText, ParsesWhatOperatorsWrite)
{
    const QDate may1(2024, 5, 1);
    // Month and day may lack their leading zero, but the year needs four digits, both separators
    // must match, and the undivided form needs exactly eight digits. Days are checked against the
    // calendar, so 29 February passes in 2024 and fails in 2023. Full-width digits are refused.
    const DateParseCase cases[] = {
        {"2024-5-1", QDateTime(may1, QTime(0, 0))},
        {"2024-05-01", QDateTime(may1, QTime(0, 0))},
        {"2024/5/1", QDateTime(may1, QTime(0, 0))},
        {"2024.5.1", QDateTime(may1, QTime(0, 0))},
        {"20240501", QDateTime(may1, QTime(0, 0))},
        {" 2024-05-01 ", QDateTime(may1, QTime(0, 0))},
        {"2024-05-01 8:30", QDateTime(may1, QTime(8, 30))},
        {"2024-05-01 08:30:15", QDateTime(may1, QTime(8, 30, 15))},
        {"20240501 23:59:59", QDateTime(may1, QTime(23, 59, 59))},
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2023-02-29", {}},
        {"2024-13-01", {}},
        {"2024-05-32", {}},
        {"2024-05-01 24:00", {}},
        {"2024-05-01 12:60", {}},
        {"2024-5/1", {}},
        {"24-5-1", {}},
        {"2024-05", {}},
        {"202405011", {}},
        {"", {}},
        {"abc", {}},
        {"2024-05-01x", {}},
        {"２０２４-05-01", {}},
    };
    for (const auto& c : cases) {
        auto parsed = parseDateText(QString::fromUtf8(c.text));
        if (c.expected.isValid()) {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, c.expected) << c.text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }
}

TEST(DateSerial, DaysSinceTheZeroDateWithTheTimeAsFraction)
{
    // The whole part picks the day and the fraction moves forward from its midnight, also below
    // zero: -1.25 is day -1, 29 December 1899, plus a quarter of a day, so 06:00.
    const struct {
        double serial;
        QDateTime moment;
    } cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},       {2.5, QDateTime(QDate(1900, 1, 1), QTime(12, 0))},
        {45292.75, QDateTime(QDate(2024, 1, 1), QTime(18, 0))}, {-1, QDateTime(QDate(1899, 12, 29), QTime(0, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))}, // the fraction counts forward
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dateOfSerial(c.serial), c.moment) << c.serial;
        EXPECT_DOUBLE_EQ(serialOfDate(c.moment), c.serial) << c.serial;
    }
}

TEST(DateSerial, ANumberBeyondEveryDateIsNone)
{
    // Such values, infinity and NaN among them, fit no day number, so they must be turned away
    // before any conversion to an integer.
    for (const double serial :
         {1e20, -1e20, 1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(dateOfSerial(serial).isValid()) << serial;
}

} // namespace
} // namespace wy::text
