/*
 * Checks how a grid's format text is cut at its bars into columns, each with a caption, an
 * alignment and a width, and how a caption of two lines is measured and shown.
 */
#include "widgets/format_string.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::widgets;

TEST(FormatString, ReadsAlignmentMarksCaptionsAndWidths)
{
    const auto pieces = parseFormatString(u"标志|<编号|^名称            |>金额||x"_s);
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0].caption, "标志");
    EXPECT_FALSE(pieces[0].alignment);
    EXPECT_EQ(pieces[1].caption, "编号");
    EXPECT_TRUE(pieces[1].alignment & Qt::AlignLeft);
    EXPECT_TRUE(pieces[2].alignment & Qt::AlignHCenter);
    EXPECT_EQ(pieces[2].caption, u"名称            "_s) << "blanks stay part of the caption";
    EXPECT_TRUE(pieces[3].alignment & Qt::AlignRight);
    EXPECT_EQ(pieces[4].widthTwips, 0) << "an empty piece hides its column";
    EXPECT_GT(pieces[5].widthTwips, 0);
    EXPECT_GT(pieces[2].widthTwips, pieces[1].widthTwips) << "trailing blanks widen the column";
}

TEST(FormatString, AnEmptyTextHasNoColumnsAndAMarkAloneIsAnEmptyCaption)
{
    EXPECT_TRUE(parseFormatString({}).empty());
    // The mark is taken off and leaves nothing, so the first piece counts as empty and gets width
    // 0.
    const auto pieces = parseFormatString(u"^|<"_s);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].caption, "");
    EXPECT_EQ(pieces[0].widthTwips, 0);
}

TEST(FormatString, TwoLineCaptionsAreAsWideAsTheirWidestLine)
{
    // Both lines hold two characters; a caption measured as one line would come out wider.
    EXPECT_EQ(captionWidthTwips(u"计算\r顺序"_s), captionWidthTwips(u"计算"_s));
    EXPECT_EQ(captionLines(u"计算\r顺序"_s), "计算\n顺序");
    // Here \r\n counts as one break, not two.
    EXPECT_EQ(captionLines(u"[单价1]\r\n水费"_s), "[单价1]\n水费");
}
