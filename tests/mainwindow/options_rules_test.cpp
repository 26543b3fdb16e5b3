/*
 * Checks the rules of the options form, which take a box number or a column type together with the
 * typed text and need no window or database. checkOptionsField() judges a changed box and, on
 * refusal, gives a message and the text to put back. checkOptionsColumnRange() judges whether a
 * number fits its column, and optionsColumnValue() turns the text into the value to save.
 * optionsTab() reads the stored tab number.
 */
#include "mainwindow/options_rules.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;
using wy::db::AdoType;
using wy::text::Value;

TEST(OptionsRules, ChangedFieldsAreCheckedByTheirRanges)
{
    const QString paid = u"实缴金额最多可保留4位小数。"_s;
    const QString money = u"金额项最多可保留4位小数。"_s;
    const QString lateFee = u"滞纳金最多可保留4位小数。"_s;
    const QString days = u"缴费起始日和截止日期必须设置在1 - 28范围内。"_s;
    const QString refresh = u"刷新网格时间间隔取值在等于0或大于等于1000。"_s;
    struct Case {
        int box;
        const char* text;
        QString message; // empty: accepted
        const char* reset;
    };
    // Both sides of each limit are tried: 4 and 5 decimals, 999 and 1000 ms, days 0, 1, 28 and 29.
    // An empty text passes for a decimals box but is refused for a day. The last two boxes have no
    // range here, so even a negative rate is accepted.
    const Case cases[] = {
        {BoxDecimalSJ, "4", {}, ""},
        {BoxDecimalJE, "5", money, "2"},
        {BoxDecimalQty, "", {}, ""},
        {BoxDecimalZNJ, "12", lateFee, "2"},
        {BoxDecimalSJ, "9", paid, "2"},
        {BoxRefreshInterval, "0", {}, ""},
        {BoxRefreshInterval, "1000", {}, ""},
        {BoxRefreshInterval, "60000", {}, ""},
        {BoxRefreshInterval, "999", refresh, "0"},
        {BoxRefreshInterval, "1", refresh, "0"},
        {BoxJFBeginDay, "1", {}, ""},
        {BoxJFEndDay, "28", {}, ""},
        {BoxJFBeginDay, "0", days, "1"},
        {BoxJFEndDay, "29", days, "1"},
        {BoxJFEndDay, "", days, "1"},
        {BoxCorpName, "99999", {}, ""},
        {BoxLateFeeRate, "-5", {}, ""},
    };
    for (const Case& c : cases) {
        const auto refusal = checkOptionsField(c.box, QString::fromUtf8(c.text));
        if (c.message.isEmpty()) {
            EXPECT_FALSE(refusal) << c.box << " " << c.text;
        } else {
            // The refusal is dereferenced below, so a missing one has to end the test here.
            ASSERT_TRUE(refusal) << c.box << " " << c.text;
            EXPECT_EQ(refusal->message, c.message);
            EXPECT_EQ(refusal->resetText, QString::fromUtf8(c.reset));
        }
    }
}

TEST(OptionsRules, SavedValuesMustFitTheirColumns)
{
    // The column type sets the limit, not the box: 2147483647 is the highest Integer and 32767 the
    // highest SmallInt. A text column takes a long row of digits, as no number is made of it.
    struct Case {
        int box;
        AdoType type;
        const char* text;
        const char* message; // empty: it fits
    } const cases[] = {
        {BoxRefreshInterval, AdoType::Integer, "2147483647", ""},
        {BoxRefreshInterval, AdoType::Integer, "2147483648", "刷新网格时间(ms)的值太大，最大为 2147483647。"},
        {BoxLateFeeRate, AdoType::Double, "-1e301", "滞纳金计算比例的值太小，最小为 -1e+300。"},
        {BoxDecimalSJ, AdoType::SmallInt, "32767", ""},
        {BoxJFEndDay, AdoType::SmallInt, "40000", "缴费截止日的值太大，最大为 32767。"},
        {BoxLateFeeRate, AdoType::Double, "0.0005", ""},
        {BoxCorpName, AdoType::VarWChar, "99999999999999999999", ""},
    };
    for (const Case& c : cases) {
        const auto refusal = checkOptionsColumnRange(c.box, c.type, QString::fromUtf8(c.text));
        // No refusal becomes an empty string, which lets accepted and refused cases share one
        // comparison.
        EXPECT_EQ(refusal.value_or(QString()), QString::fromUtf8(c.message)) << c.box << " " << c.text;
    }
}

TEST(OptionsRules, TabSlotOutsideOneToTwoOpensTheFirst)
{
    for (const char* text : {"", "0", "3", "x", " 1 "})
        EXPECT_EQ(optionsTab(QString::fromLatin1(text)), 1) << text;
    // Blanks around the number are ignored. Only slot 2 can show this, because " 1 " would give 1
    // through the fallback as well.
    EXPECT_EQ(optionsTab(u" 2"_s), 2);
}

TEST(OptionsRules, SavedValuesFollowTheColumnType)
{
    EXPECT_EQ(optionsColumnValue(AdoType::SmallInt, QString()), Value(0));
    // The leading digits count and the unit after them is dropped.
    EXPECT_EQ(optionsColumnValue(AdoType::Integer, u"1500ms"_s), Value(1500));
    EXPECT_EQ(optionsColumnValue(AdoType::Double, u"0.05"_s), Value(0.05));
    EXPECT_EQ(optionsColumnValue(AdoType::Boolean, u"true"_s), Value(true));
    // The text -1 does not count as true, although true does.
    EXPECT_EQ(optionsColumnValue(AdoType::Boolean, u"-1"_s), Value(false));
    EXPECT_EQ(optionsColumnValue(AdoType::VarWChar, u"￥0.00"_s), Value(u"￥0.00"_s));
    EXPECT_EQ(optionsColumnValue(AdoType::Date, u"2024-5-1"_s).asDate().date(), QDate(2024, 5, 1));
    // An empty date is saved as null, whereas an empty number above becomes 0.
    EXPECT_TRUE(optionsColumnValue(AdoType::Date, QString()).isNull());
}
