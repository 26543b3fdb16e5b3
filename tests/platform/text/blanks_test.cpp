/*
 * Checks that trimming takes spaces off both ends but keeps inner spaces, tabs and line breaks;
 * blank text becomes empty.
 */
#include "platform/text/blanks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::text {
namespace {

TEST(TrimBlanks, DropsOnlySpacesAtTheEnds)
{
    EXPECT_EQ(trimBlanks(u"  a b  "_s), u"a b"_s);
    EXPECT_EQ(trimBlanks(u"\t a \r\n"_s), u"\t a \r\n"_s);
    EXPECT_EQ(trimBlanks(u"   "_s), QString());
    EXPECT_EQ(trimBlanks(QString()), QString());
}

} // namespace
} // namespace wy::text
