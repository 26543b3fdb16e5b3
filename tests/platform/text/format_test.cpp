/*
 * Checks the formatting of numbers, dates and mixed values by VB-style patterns. formatNumber and
 * formatDate take a pattern of placeholders or a named format, and format chooses between them by
 * what its value holds or can be read as. Expected texts sit in tables next to their patterns. The
 * week tests also pass the first day of the week, which changes both the weekday number and the
 * week number.
 */
#include "platform/text/format.h"

#include <gtest/gtest.h>

namespace wy::text {
namespace {

struct NumberCase {
    double value;
    const char* pattern;
    const char* text;
};

TEST(FormatNumber, Patterns)
{
    // Rounding works on the decimal digits, not the binary value: the double 1.005 lies slightly
    // below 1.005 and would otherwise give 1.00 instead of 1.01. A 0 forces a digit where # leaves
    // it out, so 0.5 under "#.00" is .50 and 0 under "#" is empty. The minus goes before any
    // literal text, and a result that rounds to zero has none.
    const NumberCase cases[] = {
        {1234.5, "0.00", "1234.50"},
        {1234.5, "￥0.00", "￥1234.50"},
        {-1234.5, "￥0.00", "-￥1234.50"},
        {12.5, "0.00元", "12.50元"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {0, "#,##0.00", "0.00"},
        {123, "#,##0", "123"},
        {1234, "#,###", "1,234"},
        {5, "00", "05"},
        {12, "00", "12"},
        {123, "00", "123"},
        {0.256, "0%", "26%"},
        {0.2567, "0.0%", "25.7%"},
        {2.5, "0", "3"}, // Format rounds halves away from zero
        {-2.5, "0", "-3"},
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {0.5, "#.00", ".50"},
        {0.5, "0.##", "0.5"},
        {1, "0.##", "1"},
        {12.6, "0.", "13"},
        {0, "#", ""},
        {-0.001, "0.00", "0.00"},
        {1234.5, "\"合计：\"0.00", "合计：1234.50"},
        {5, "\\#0", "#5"},
        {12345, "0", "12345"},
        {12.345, ".00", "12.35"},
        {1e16, "0", "10000000000000000"},
        {0.000123, "0.000000", "0.000123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text))
            << c.value << " with " << c.pattern;
}

TEST(FormatNumber, Sections)
{
    // The sections serve positive, negative and zero values in that order. The negative section
    // gets the number without its sign, so the brackets alone mark it.
    const QString pattern = QString::fromUtf8("0.00;(0.00);\"零\"");
    EXPECT_EQ(formatNumber(3, pattern), QString("3.00"));
    EXPECT_EQ(formatNumber(-3, pattern), QString("(3.00)"));
    EXPECT_EQ(formatNumber(0, pattern), QString::fromUtf8("零"));
    // An empty negative section falls back to the first one, and the minus sign returns.
    EXPECT_EQ(formatNumber(-3, "0;;\"-\""), QString("-3"));
    // With no third section, zero uses the first.
    EXPECT_EQ(formatNumber(0, "0;-0"), QString("0"));
    // A semicolon inside quotes is literal text and does not start a section.
    EXPECT_EQ(formatNumber(1, "\"a;b\"0"), QString("a;b1"));
}

TEST(FormatNumber, NamedFormats)
{
    // Names match in any case, as "standard" shows. In the Yes/No kind any number but zero counts
    // as true, so -1 gives Yes.
    const NumberCase cases[] = {
        {1234.5, "General Number", "1234.5"},
        {1234.5, "Fixed", "1234.50"},
        {1234.5, "standard", "1,234.50"},
        {1234.5, "Currency", "￥1,234.50"},
        {-1234.5, "Currency", "-￥1,234.50"},
        {0.125, "Percent", "12.50%"},
        {2, "Yes/No", "Yes"},
        {-1, "Yes/No", "Yes"},
        {0, "Yes/No", "No"},
        {0, "True/False", "False"},
        {1, "On/Off", "On"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text)) << c.pattern;
}

struct DateCase {
    const char* pattern;
    const char* text;
};

TEST(FormatDate, Patterns)
{
    const QDateTime moment(QDate(2024, 5, 9), QTime(7, 5, 3));
    // y is the day of the year: 31 + 29 + 31 + 30 + 9 = 130. yyy is read as yy followed by y,
    // hence 24130. Quoted letters stay literal, so "d" in quotes prints d before the day.
    const DateCase cases[] = {
        {"yyyy-mm-dd", "2024-05-09"},
        {"yyyy年mm月dd日", "2024年05月09日"},
        {"hh:nn:ss", "07:05:03"},
        {"h:n:s", "7:5:3"},
        {"hh:mm", "07:05"},
        {"yy/m/d", "24/5/9"},
        {"YYYY-MM-DD HH:MM:SS", "2024-05-09 07:05:03"},
        {"mm", "05"},
        {"yyyymmdd", "20240509"},
        {"\"d\"dd", "d09"},
        {"Short Date", "2024-05-09"},
        {"Long Date", "2024年5月9日"},
        {"Short Time", "07:05"},
        {"Long Time", "07:05:03"},
        {"", "2024-05-09 07:05:03"},
        // Names as a Chinese system writes them; 9 May 2024 is a Thursday.
        {"ddd", "周四"},
        {"dddd", "星期四"},
        {"mmm", "5月"},
        {"mmmm", "五月"},
        {"dddd, mmmm d", "星期四, 五月 9"},
        {"ddddd", "2024-05-09"},
        {"dddddd", "2024年5月9日"},
        {"q", "2"},
        {"w", "5"},
        {"ww", "19"},
        {"y", "130"},
        {"yyy", "24130"},
        {"hh:mm mmm", "07:05 5月"},
    };
    // An invalid moment gives empty text whatever the pattern.
    EXPECT_EQ(formatDate(QDateTime(), "yyyy-mm-dd"), QString());
    for (const auto& c : cases)
        EXPECT_EQ(formatDate(moment, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text)) << c.pattern;
}

// w and ww count from the first day of the week VB's Format is given
// (1 Sunday … 7 Saturday, 0 the system's, Monday); week 1 holds 1 January.
TEST(FormatDate, WeeksCountFromTheFirstDayOfTheWeek)
{
    const QDateTime thursday(QDate(2024, 5, 9), QTime(0, 0));
    EXPECT_EQ(formatDate(thursday, "w ww", 2), "4 19");
    EXPECT_EQ(formatDate(thursday, "w ww", 0), "4 19");
    // With weeks starting on Thursday, week 1 begins on 28 December 2023. 9 May is 133 days later,
    // exactly 19 weeks, so it opens week 20 as day 1.
    EXPECT_EQ(formatDate(thursday, "w ww", 5), "1 20");
    // 1 January 2022 is a Saturday: alone in week 1, the Sunday after starts week 2.
    EXPECT_EQ(formatDate(QDateTime(QDate(2022, 1, 1), QTime(0, 0)), "w ww"), "7 1");
    EXPECT_EQ(formatDate(QDateTime(QDate(2022, 1, 2), QTime(0, 0)), "w ww"), "1 2");
    // The text is read as a date first; that Sunday is the seventh day when weeks start on Monday.
    EXPECT_EQ(format(Value("2022-01-02"), "w", 2), Value("7"));
}

TEST(Format, ChoosesByTheValue)
{
    // Text that reads as a number or a date is formatted as one, with outer spaces ignored. Text
    // that is neither, such as 12abc, comes back unchanged.
    EXPECT_EQ(format(Value(1234.5), "0.00"), Value("1234.50"));
    EXPECT_EQ(format(Value("1234.5"), "0.00"), Value("1234.50"));
    EXPECT_EQ(format(Value(" 7 "), "00"), Value("07"));
    EXPECT_EQ(format(Value("2024-5-1"), "yyyy-mm-dd"), Value("2024-05-01"));
    EXPECT_EQ(format(Value(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QString::fromUtf8("yyyy年mm月dd日")),
              Value(QString::fromUtf8("2024年03月05日")));
    EXPECT_EQ(format(Value("abc"), "0.00"), Value("abc"));
    EXPECT_EQ(format(Value("12abc"), "0.00"), Value("12abc"));
    EXPECT_EQ(format(Value(std::int64_t(1234567)), "#,##0"), Value("1,234,567"));
    EXPECT_EQ(format(Value(*Currency::parse("2.675")), "0.00"), Value("2.68"));
    EXPECT_EQ(format(Value(*Currency::parse("-1234.5")), "#,##0.00"), Value("-1,234.50"));
    EXPECT_EQ(format(Value(true), "Yes/No"), Value("Yes"));
    // Null stays null, whereas an empty Value becomes empty text.
    EXPECT_TRUE(format(Value::null(), "0.00").isNull());
    EXPECT_EQ(format(Value(), "0.00"), Value(""));
    // An empty pattern gives the plain text of the value, without the stray last digits of 0.1 +
    // 0.2.
    EXPECT_EQ(format(Value(0.1 + 0.2), ""), Value("0.3"));
    EXPECT_EQ(format(Value(true), ""), Value("True"));
}

TEST(Format, DecimalsPattern)
{
    // No decimals means no point in the pattern either.
    EXPECT_EQ(decimalsPattern(0), QString("0"));
    EXPECT_EQ(decimalsPattern(2), QString("0.00"));
    EXPECT_EQ(decimalsPattern(4), QString("0.0000"));
    EXPECT_EQ(formatNumber(3.14159, decimalsPattern(3)), QString("3.142"));
}

} // namespace
} // namespace wy::text
