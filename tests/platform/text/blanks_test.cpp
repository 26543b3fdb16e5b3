#include "platform/text/blanks.h"

#include <gtest/gtest.h>

namespace wy::text {
namespace {

TEST(TrimBlanks, DropsOnlySpacesAtTheEnds)
{
    EXPECT_EQ(trimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\t a \r\n")), QStringLiteral("\t a \r\n"));
    EXPECT_EQ(trimBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(trimBlanks(QString()), QString());
}

} // namespace
} // namespace wy::text
