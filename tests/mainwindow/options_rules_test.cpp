#include "mainwindow/options_rules.h"
#include <gtest/gtest.h>

using namespace wy::mainwindow;
using wy::db::AdoType;
using wy::text::Value;

TEST(OptionsRules, ChangedFieldsAreCheckedByTheirRanges)
{
    const QString paid = QStringLiteral("实缴金额最多可保留4位小数。");
    const QString money = QStringLiteral("金额项最多可保留4位小数。");
    const QString lateFee = QStringLiteral("滞纳金最多可保留4位小数。");
    const QString days = QStringLiteral("缴费起始日和截止日期必须设置在1 - 28范围内。");
    const QString refresh = QStringLiteral("刷新网格时间间隔取值在等于0或大于等于1000。");
    struct Case {
        int box;
        const char* text;
        QString message; // empty: accepted
        const char* reset;
    };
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
            ASSERT_TRUE(refusal) << c.box << " " << c.text;
            EXPECT_EQ(refusal->message, c.message);
            EXPECT_EQ(refusal->resetText, QString::fromUtf8(c.reset));
        }
    }
}

TEST(OptionsRules, SavedValuesMustFitTheirColumns)
{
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
        EXPECT_EQ(refusal.value_or(QString()), QString::fromUtf8(c.message)) << c.box << " " << c.text;
    }
}

TEST(OptionsRules, TabSlotOutsideOneToTwoOpensTheFirst)
{
    for (const char* text : {"", "0", "3", "x", " 1 "})
        EXPECT_EQ(optionsTab(QString::fromLatin1(text)), 1) << text;
    EXPECT_EQ(optionsTab(QStringLiteral(" 2")), 2);
}

TEST(OptionsRules, SavedValuesFollowTheColumnType)
{
    EXPECT_EQ(optionsColumnValue(AdoType::SmallInt, QString()), Value(0));
    EXPECT_EQ(optionsColumnValue(AdoType::Integer, QStringLiteral("1500ms")), Value(1500));
    EXPECT_EQ(optionsColumnValue(AdoType::Double, QStringLiteral("0.05")), Value(0.05));
    EXPECT_EQ(optionsColumnValue(AdoType::Boolean, QStringLiteral("true")), Value(true));
    EXPECT_EQ(optionsColumnValue(AdoType::Boolean, QStringLiteral("-1")), Value(false));
    EXPECT_EQ(optionsColumnValue(AdoType::VarWChar, QStringLiteral("￥0.00")), Value(QStringLiteral("￥0.00")));
    EXPECT_EQ(optionsColumnValue(AdoType::Date, QStringLiteral("2024-5-1")).asDate().date(), QDate(2024, 5, 1));
    EXPECT_TRUE(optionsColumnValue(AdoType::Date, QString()).isNull());
}
