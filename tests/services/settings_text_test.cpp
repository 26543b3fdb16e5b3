#include "services/settings_text.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace wy::services;

namespace {

struct GetCase {
    const char* settings;
    const char* key;
    const char* separator;
    const char* expected; // "<default>" when the default comes back
};

void PrintTo(const GetCase& c, std::ostream* os)
{
    *os << QString::fromUtf8(c.settings).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toStdString() << " key "
        << c.key;
}

class GetItemValueTest : public ::testing::TestWithParam<GetCase> {};

TEST_P(GetItemValueTest, FindsWholeEntriesByTheCaseRules)
{
    const GetCase& c = GetParam();
    const QString dflt = QStringLiteral("<default>");
    const QString value =
        GetItemValueSep(QString::fromUtf8(c.settings), QString::fromUtf8(c.key), dflt, QString::fromUtf8(c.separator));
    EXPECT_EQ(value, QString::fromUtf8(c.expected)) << c.settings << " / " << c.key;
}

INSTANTIATE_TEST_SUITE_P(Cases, GetItemValueTest,
                         ::testing::Values(
                             // An entry after a separator is found in any case and wins over the first line.
                             GetCase{"A=1\r\na=2", "A", "\r\n", "2"}, GetCase{"A=1\r\nB=2", "b", "\r\n", "2"},
                             // The first line needs the exact case.
                             GetCase{"a=1", "A", "\r\n", "<default>"}, GetCase{"A=1", "A", "\r\n", "1"},
                             GetCase{"TOP=10\r\nLEFT=7\r\ntop=12", "top", "\r\n", "12"},
                             GetCase{"TOP=10\r\nLEFT=7\r\ntop=12", "TOP", "\r\n", "12"},
                             // A key never matches the tail of a longer key, nor its head.
                             GetCase{"AB=1\r\nB=2", "B", "\r\n", "2"}, GetCase{"AB=1", "B", "\r\n", "<default>"},
                             GetCase{"AB=1\r\nXB=2", "B", "\r\n", "<default>"},
                             GetCase{"A=1", "AB", "\r\n", "<default>"}, GetCase{"ABC=1", "AB", "\r\n", "<default>"},
                             // Empty values are values; values are not trimmed and may hold "=".
                             GetCase{"X=\r\nY=1", "X", "\r\n", ""}, GetCase{"Y=1\r\nX=", "x", "\r\n", ""},
                             GetCase{"K= a=b \r\nZ=1", "K", "\r\n", " a=b "}, GetCase{"", "A", "\r\n", "<default>"},
                             // Rights strings with ",".
                             GetCase{"ALL=T,JF=T", "ALL", ",", "T"}, GetCase{"ALL=T,JF=T", "jf", ",", "T"},
                             GetCase{"ALL=T,JF=T", "all", ",", "<default>"}, GetCase{"RP316=T,RP3=T", "RP3", ",", "T"},
                             GetCase{"XRP3=T,RP31=T", "RP3", ",", "<default>"},
                             GetCase{"方式=默认,LOGOX=100", "logox", ",", "100"}));

TEST(GetItemValueSep, ReadsParameterStringsWithParamSep)
{
    const QString params =
        QStringLiteral("A=1") + ParamSep + QStringLiteral("b=x,y") + ParamSep + QStringLiteral("C=3");
    EXPECT_EQ(GetItemValueSep(params, QStringLiteral("B"), QString(), ParamSep), QStringLiteral("x,y"));
    EXPECT_EQ(GetItemValueSep(params, QStringLiteral("A"), QString(), ParamSep), QStringLiteral("1"));
    EXPECT_EQ(GetItemValueSep(params, QStringLiteral("y"), QStringLiteral("none"), ParamSep), QStringLiteral("none"));
}

TEST(GetItemValue, UsesCarriageReturnLineFeed)
{
    EXPECT_EQ(GetItemValue(QStringLiteral("A=1,B=2\r\nC=3"), QStringLiteral("A"), QString()), QStringLiteral("1,B=2"));
    EXPECT_EQ(GetItemValue(QStringLiteral("A=1,B=2\r\nC=3"), QStringLiteral("B"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(GetItemValueSep(QStringLiteral("A=1\r\nB=2"), QStringLiteral("B"), QString(), SettingsLineSep),
              QStringLiteral("2"));
}

TEST(SetItemValue, BuildsTheTextOfTheWorkedExample)
{
    QString settings;
    settings = SetItemValue(settings, QStringLiteral("TOP"), QStringLiteral("10"));
    EXPECT_EQ(settings, QStringLiteral("TOP=10"));
    settings = SetItemValue(settings, QStringLiteral("LEFT"), QStringLiteral("5"));
    EXPECT_EQ(settings, QStringLiteral("TOP=10\r\nLEFT=5"));
    settings = SetItemValue(settings, QStringLiteral("left"), QStringLiteral("7"));
    EXPECT_EQ(settings, QStringLiteral("TOP=10\r\nLEFT=7"));
    settings = SetItemValue(settings, QStringLiteral("top"), QStringLiteral("12"));
    EXPECT_EQ(settings, QStringLiteral("TOP=10\r\nLEFT=7\r\ntop=12"));
}

TEST(SetItemValue, ReplacesOnlyTheValueAndTrimsTheWholeText)
{
    EXPECT_EQ(SetItemValue(QStringLiteral("  A=1\r\nB=old value\r\nC=3 "), QStringLiteral("b"), QStringLiteral("new")),
              QStringLiteral("A=1\r\nB=new\r\nC=3"));
    EXPECT_EQ(SetItemValue(QStringLiteral("A=1\r\nB=2"), QStringLiteral("B"), QString()), QStringLiteral("A=1\r\nB="));
    EXPECT_EQ(SetItemValue(QStringLiteral("   "), QStringLiteral("A"), QStringLiteral("1")), QStringLiteral("A=1"));
    EXPECT_EQ(SetItemValue(QStringLiteral("A=1 "), QStringLiteral("A"), QStringLiteral("2")), QStringLiteral("A=2"));
    // The key of a longer key's tail is appended, not merged.
    EXPECT_EQ(SetItemValue(QStringLiteral("AB=1"), QStringLiteral("B"), QStringLiteral("2")),
              QStringLiteral("AB=1\r\nB=2"));
    // What GetItemValue finds is what SetItemValue replaces.
    const QString text = QStringLiteral("x=1\r\nX=2\r\nY=3");
    const QString changed = SetItemValue(text, QStringLiteral("X"), QStringLiteral("9"));
    EXPECT_EQ(changed, QStringLiteral("x=1\r\nX=9\r\nY=3"));
    EXPECT_EQ(GetItemValue(changed, QStringLiteral("x"), QString()), QStringLiteral("9"));
}

TEST(SplitItems, GivesUpperCaseKeysAndWholeValues)
{
    std::vector<SettingsItem> items{{QStringLiteral("OLD"), QStringLiteral("x")}};
    ASSERT_EQ(SplitItems(QStringLiteral("A=1\r\nb=x=y"), items, SettingsLineSep), 2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, QStringLiteral("A"));
    EXPECT_EQ(items[0].value, QStringLiteral("1"));
    EXPECT_EQ(items[1].key, QStringLiteral("B"));
    EXPECT_EQ(items[1].value, QStringLiteral("x=y"));

    EXPECT_EQ(SplitItems(QStringLiteral("   "), items, SettingsLineSep), 0);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(SplitItems(QString(), items, SettingsLineSep), 0);
}

TEST(SplitItems, CountsEveryPieceAndReadsAPieceWithoutEqualsAsAKey)
{
    std::vector<SettingsItem> items;
    ASSERT_EQ(SplitItems(QStringLiteral("前缀=A\r\n\r\nlen\r\n"), items, SettingsLineSep), 4);
    EXPECT_EQ(items[0].key, QStringLiteral("前缀"));
    EXPECT_EQ(items[1].key, QString());
    EXPECT_EQ(items[1].value, QString());
    EXPECT_EQ(items[2].key, QStringLiteral("LEN"));
    EXPECT_EQ(items[2].value, QString());
    EXPECT_EQ(items[3].key, QString());
    // The separator is compared exactly.
    ASSERT_EQ(SplitItems(QStringLiteral("a=1Xb=2xc=3"), items, QStringLiteral("X")), 2);
    EXPECT_EQ(items[1].value, QStringLiteral("2xc=3"));
}

} // namespace
