// What the standard bill prints as a charged item's quantity, read from its expression.
#include "billprint/bill_quantity.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::billprint {
namespace {

TEST(BillQuantity, IsTheSourceNamedOrThePartThatWorksTheQuantityOut)
{
    const QStringList sources = {u"建筑面积"_s, u"01"_s, u"02"_s, u"04"_s};
    const struct {
        const char* expression;
        const char* column;
        const char* worked;
    } cases[] = {
        {"[04]*[单价2]", "04", ""},
        {"IIF([06]=1,[建筑面积]*[单价3]*0.5,[建筑面积]*[单价3])", "建筑面积", ""},
        // The difference of two readings is the quantity used, never a reading.
        {"([02]-[01])*[单价1]", "", "([02]-[01])"},
        {"[单价1] * ( [02] - [01] ) * 0.9", "", "( [02] - [01] )"},
        {"[单价4]", "", ""},
        {"建筑面积*[单价1]", "", ""},
        // No one factor holds the sources apart from the price: no quantity.
        {"IIF([06]=1,([02]-[01])*[单价1]*0.5,([02]-[01])*[单价1])", "", ""},
        {"[建筑面积]*[04]*[单价1]", "", ""},
        {"([02]-[01])*[单价1]+[04]", "", ""},
    };
    for (const auto& c : cases) {
        const BillQuantity quantity = billQuantity(QString::fromUtf8(c.expression), sources);
        EXPECT_EQ(quantity.column, QString::fromUtf8(c.column)) << c.expression;
        EXPECT_EQ(quantity.expression, QString::fromUtf8(c.worked)) << c.expression;
    }
}

TEST(BillQuantity, FactorsAreSplitOutsideNamesStringsAndParentheses)
{
    EXPECT_EQ(productFactors(u"[a*b] * 'x*y'*(c*d)*\"*\""_s),
              (QStringList{u"[a*b]"_s, u"'x*y'"_s, u"(c*d)"_s, u"\"*\""_s}));
    EXPECT_EQ(productFactors(u"IIF([06]=1,[建筑面积]*2,0)"_s), QStringList{u"IIF([06]=1,[建筑面积]*2,0)"_s});
}

} // namespace
} // namespace wy::billprint
