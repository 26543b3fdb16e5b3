/*
 * Checks texts made of KEY=value entries joined by a separator: GetItemValueSep and GetItemValue
 * read one entry, SetItemValue changes or appends one, and SplitItems breaks the text into a list.
 * Reading and changing share one rule for finding a key: an entry after a separator matches in any
 * letter case and wins, and the first entry of the text counts only when none does, and then in
 * its exact case. A change to that lookup must keep both sides in step.
 */
#include "services/settings_text.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::services;

namespace {

struct GetCase {
    const char* settings;
    const char* key;
    const char* separator;
    const char* expected; // "<default>" when the default comes back
};

// Line breaks are shown as | so that a failing case stays on one line.
void PrintTo(const GetCase& c, std::ostream* os)
{
    *os << QString::fromUtf8(c.settings).replace(u"\r\n"_s, u"|"_s).toStdString() << " key " << c.key;
}

class GetItemValueTest : public ::testing::TestWithParam<GetCase> {};

TEST_P(GetItemValueTest, FindsWholeEntriesByTheCaseRules)
{
    const GetCase& c = GetParam();
    // A default that no case holds as a value tells a missing key from an entry whose value is
    // empty.
    const QString dflt = u"<default>"_s;
    const QString value =
        GetItemValueSep(QString::fromUtf8(c.settings), QString::fromUtf8(c.key), dflt, QString::fromUtf8(c.separator));
    EXPECT_EQ(value, QString::fromUtf8(c.expected)) << c.settings << " / " << c.key;
}

// In the text TOP=10, LEFT=7, top=12 the key TOP gives 12 although the first entry matches it
// exactly, because a match after a separator wins. A value runs from the first = after its key to
// the next separator, so the entry for K keeps its spaces and its second =.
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
    const QString params = u"A=1"_s + ParamSep + u"b=x,y"_s + ParamSep + u"C=3"_s;
    EXPECT_EQ(GetItemValueSep(params, u"B"_s, QString(), ParamSep), u"x,y"_s);
    EXPECT_EQ(GetItemValueSep(params, u"A"_s, QString(), ParamSep), u"1"_s);
    // The comma is plain text under ParamSep, so y is part of the value of b and not a key.
    EXPECT_EQ(GetItemValueSep(params, u"y"_s, u"none"_s, ParamSep), u"none"_s);
}

TEST(GetItemValue, UsesCarriageReturnLineFeed)
{
    EXPECT_EQ(GetItemValue(u"A=1,B=2\r\nC=3"_s, u"A"_s, QString()), u"1,B=2"_s);
    EXPECT_EQ(GetItemValue(u"A=1,B=2\r\nC=3"_s, u"B"_s, u"d"_s), u"d"_s);
    EXPECT_EQ(GetItemValueSep(u"A=1\r\nB=2"_s, u"B"_s, QString(), SettingsLineSep), u"2"_s);
}

TEST(SetItemValue, BuildsTheTextOfTheWorkedExample)
{
    QString settings;
    settings = SetItemValue(settings, u"TOP"_s, u"10"_s);
    EXPECT_EQ(settings, u"TOP=10"_s);
    settings = SetItemValue(settings, u"LEFT"_s, u"5"_s);
    EXPECT_EQ(settings, u"TOP=10\r\nLEFT=5"_s);
    // The key left matches LEFT because that entry follows a separator; the value changes and the
    // key keeps its old spelling.
    settings = SetItemValue(settings, u"left"_s, u"7"_s);
    EXPECT_EQ(settings, u"TOP=10\r\nLEFT=7"_s);
    // The key top differs in case from the first entry, where case counts, so nothing matches and
    // a new entry is appended.
    settings = SetItemValue(settings, u"top"_s, u"12"_s);
    EXPECT_EQ(settings, u"TOP=10\r\nLEFT=7\r\ntop=12"_s);
}

TEST(SetItemValue, ReplacesOnlyTheValueAndTrimsTheWholeText)
{
    EXPECT_EQ(SetItemValue(u"  A=1\r\nB=old value\r\nC=3 "_s, u"b"_s, u"new"_s), u"A=1\r\nB=new\r\nC=3"_s);
    // An empty value leaves the entry in place as B= and does not remove it.
    EXPECT_EQ(SetItemValue(u"A=1\r\nB=2"_s, u"B"_s, QString()), u"A=1\r\nB="_s);
    // A blank text trims to nothing, so the new entry gets no separator before it.
    EXPECT_EQ(SetItemValue(u"   "_s, u"A"_s, u"1"_s), u"A=1"_s);
    EXPECT_EQ(SetItemValue(u"A=1 "_s, u"A"_s, u"2"_s), u"A=2"_s);
    // The key of a longer key's tail is appended, not merged.
    EXPECT_EQ(SetItemValue(u"AB=1"_s, u"B"_s, u"2"_s), u"AB=1\r\nB=2"_s);
    // What GetItemValue finds is what SetItemValue replaces.
    const QString text = u"x=1\r\nX=2\r\nY=3"_s;
    const QString changed = SetItemValue(text, u"X"_s, u"9"_s);
    EXPECT_EQ(changed, u"x=1\r\nX=9\r\nY=3"_s);
    // The lower-case x finds X=9 as well, since a match after a separator wins over x=1 at the
    // start.
    EXPECT_EQ(GetItemValue(changed, u"x"_s, QString()), u"9"_s);
}

TEST(SplitItems, GivesUpperCaseKeysAndWholeValues)
{
    // The old item is there to show that the list is replaced, not added to.
    std::vector<SettingsItem> items{{u"OLD"_s, u"x"_s}};
    ASSERT_EQ(SplitItems(u"A=1\r\nb=x=y"_s, items, SettingsLineSep), 2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, u"A"_s);
    EXPECT_EQ(items[0].value, u"1"_s);
    EXPECT_EQ(items[1].key, u"B"_s);
    EXPECT_EQ(items[1].value, u"x=y"_s);

    EXPECT_EQ(SplitItems(u"   "_s, items, SettingsLineSep), 0);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(SplitItems(QString(), items, SettingsLineSep), 0);
}

TEST(SplitItems, CountsEveryPieceAndReadsAPieceWithoutEqualsAsAKey)
{
    std::vector<SettingsItem> items;
    // The four pieces are 前缀=A, the empty one between two line breaks, len, and the empty one
    // after the last break.
    ASSERT_EQ(SplitItems(u"前缀=A\r\n\r\nlen\r\n"_s, items, SettingsLineSep), 4);
    EXPECT_EQ(items[0].key, u"前缀"_s);
    EXPECT_EQ(items[1].key, QString());
    EXPECT_EQ(items[1].value, QString());
    EXPECT_EQ(items[2].key, u"LEN"_s);
    EXPECT_EQ(items[2].value, QString());
    EXPECT_EQ(items[3].key, QString());
    // The separator is compared exactly.
    ASSERT_EQ(SplitItems(u"a=1Xb=2xc=3"_s, items, u"X"_s), 2);
    // The small x does not separate, so b=2xc=3 stays one piece and is split at its first = only.
    EXPECT_EQ(items[1].value, u"2xc=3"_s);
}

} // namespace
