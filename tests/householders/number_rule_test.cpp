// Cutting the number rule setting and applying it to typed numbers.
#include "householders/number_rule.h"

#include <gtest/gtest.h>

using namespace wy::householders;
using namespace Qt::StringLiterals;

namespace {

TEST(NumberRule, CutSkipsBlankAndMalformedLines)
{
    // Of these six lines three are rules: the blank one and the one without an equals sign are
    // passed over, and a length of 1.4 counts as 1.
    const auto items = cutNoRule(u"区号=2\r\n楼号=2\r\n\r\nnoise\r\n单元=1.4\r\n"_s);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, u"区号"_s);
    EXPECT_EQ(items[1].length, 2);
    EXPECT_EQ(items[2].length, 1);
    EXPECT_TRUE(cutNoRule(QString()).empty());
    EXPECT_TRUE(cutNoRule(u"\r\n"_s).empty());
}

TEST(NumberRule, PiecesAndAddress)
{
    struct Case {
        QString rule, number, area, building, unit, floor, address;
    };
    // The rule cuts the number from the left. 010320501 falls into 01, 03, 2, 05 and 01; the floor
    // is given as 5, while the address keeps 05 and joins it to the room as 0501. A number that
    // ends early gives an empty piece, not an unset one. The unknown name X still uses up its
    // three characters.
    const Case cases[] = {
        {u"区号=2\r\n楼号=2\r\n单元=1\r\n楼层=2\r\n室号=2"_s, u"010320501"_s, u"01"_s, u"03"_s, u"2"_s, u"5"_s,
         u"01区03#楼2单元0501室"_s},
        {u"区号=2\r\n楼号=2"_s, u"0103"_s, u"01"_s, u"03"_s, {}, {}, u"01区03#楼"_s},
        {u"区号=2\r\n楼号=2"_s, u"01"_s, u"01"_s, u""_s, {}, {}, u"01区#楼"_s},
        {u"单元=2"_s, u"0A"_s, {}, {}, u"0"_s, {}, u"0A单元"_s},
        {u"X=3\r\n室号=2"_s, u"99901"_s, {}, {}, {}, {}, u"01室"_s},
    };
    for (const Case& c : cases) {
        const NoRuleResult r = applyNoRule(cutNoRule(c.rule), c.number);
        // A null text in the case means the piece must be unset, while an empty text means set but
        // empty. The word unset keeps the two apart, since QString compares them as equal.
        EXPECT_EQ(r.area.value_or(u"unset"_s), c.area.isNull() ? u"unset"_s : c.area) << c.number.toStdString();
        EXPECT_EQ(r.building.value_or(u"unset"_s), c.building.isNull() ? u"unset"_s : c.building);
        EXPECT_EQ(r.unit.value_or(u"unset"_s), c.unit.isNull() ? u"unset"_s : c.unit);
        EXPECT_EQ(r.floor.value_or(u"unset"_s), c.floor.isNull() ? u"unset"_s : c.floor);
        EXPECT_EQ(r.address.value_or(u"unset"_s), c.address);
    }
    // With no rule there is no address at all, rather than an empty one.
    EXPECT_FALSE(applyNoRule({}, u"0103"_s).address.has_value());
}

} // namespace
