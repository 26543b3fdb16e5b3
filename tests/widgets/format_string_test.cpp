#include "widgets/format_string.h"

#include <gtest/gtest.h>

using namespace wy::widgets;

TEST(FormatString, ReadsAlignmentMarksCaptionsAndWidths)
{
    const auto pieces = parseFormatString(QStringLiteral("标志|<编号|^名称            |>金额||x"));
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0].caption, "标志");
    EXPECT_FALSE(pieces[0].alignment);
    EXPECT_EQ(pieces[1].caption, "编号");
    EXPECT_TRUE(pieces[1].alignment & Qt::AlignLeft);
    EXPECT_TRUE(pieces[2].alignment & Qt::AlignHCenter);
    EXPECT_EQ(pieces[2].caption, QStringLiteral("名称            ")) << "blanks stay part of the caption";
    EXPECT_TRUE(pieces[3].alignment & Qt::AlignRight);
    EXPECT_EQ(pieces[4].widthTwips, 0) << "an empty piece hides its column";
    EXPECT_GT(pieces[5].widthTwips, 0);
    EXPECT_GT(pieces[2].widthTwips, pieces[1].widthTwips) << "trailing blanks widen the column";
}

TEST(FormatString, AnEmptyTextHasNoColumnsAndAMarkAloneIsAnEmptyCaption)
{
    EXPECT_TRUE(parseFormatString({}).empty());
    const auto pieces = parseFormatString(QStringLiteral("^|<"));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].caption, "");
    EXPECT_EQ(pieces[0].widthTwips, 0);
}

TEST(FormatString, TwoLineCaptionsAreAsWideAsTheirWidestLine)
{
    EXPECT_EQ(captionWidthTwips(QStringLiteral("计算\r顺序")), captionWidthTwips(QStringLiteral("计算")));
    EXPECT_EQ(captionLines(QStringLiteral("计算\r顺序")), "计算\n顺序");
    EXPECT_EQ(captionLines(QStringLiteral("[单价1]\r\n水费")), "[单价1]\n水费");
}
