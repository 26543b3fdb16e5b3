// Every build checks its asserts, whatever its type: an assert that does not
// run its condition is compiled out.
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

TEST(AssertsKept, AnAssertRunsItsCondition)
{
    int checked = 0;
    Q_ASSERT(++checked == 1);
    EXPECT_EQ(checked, 1);
}

} // namespace
