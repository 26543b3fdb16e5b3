/*
 * Checks the data behind the navigation screen: the sections each state offers, the buttons a
 * section shows and where they sit. The section caption, the init flag, the charging mode and four
 * report names go into sectionButtons(), and the buttons that come out carry cell numbers. The
 * tests look buttons up by cell where a cell may stay empty, and by index where the list is known
 * to be full. chargingOval() takes the finished buttons, so the ring depends on their places.
 */
#include "mainwindow/nav_sections.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;

namespace {

const std::array<QString, 4> Undefined = {u"未定义"_s, u"未定义"_s, u"未定义"_s, u"未定义"_s};

// Gives the first button of a cell, or nullptr when the cell is empty. The pointer leads into the
// caller's vector, so that vector has to be kept in a variable while the pointer is used.
const NavButton* cell(const std::vector<NavButton>& buttons, int index)
{
    for (const NavButton& b : buttons)
        if (b.cell == index)
            return &b;
    return nullptr;
}

} // namespace

TEST(NavSections, InitStateHasOneSectionWithSixButtons)
{
    const NavSections init = navSections(true);
    ASSERT_EQ(init.sections.size(), 1u);
    EXPECT_EQ(init.sections[0].caption, InitSection);
    // Whatever label is clicked, the INIT state shows its own buttons.
    const auto buttons = sectionButtons(u"基础资料"_s, true, {}, Undefined);
    ASSERT_EQ(buttons.size(), 6u);
    EXPECT_EQ(buttons[5].command, u"启用帐套"_s);
    EXPECT_EQ(buttons[5].topLeft, designedCell(5));
}

TEST(NavSections, NormalStateOpensOnChargingWithItsReportBases)
{
    const NavSections normal = navSections(false);
    ASSERT_EQ(normal.sections.size(), 6u);
    EXPECT_EQ(normal.sections[normal.defaultSection].caption, ChargingSection);
    EXPECT_EQ(normal.sections[1].reportBase, 110);
    EXPECT_EQ(normal.sections[2].reportBase, 120);
    EXPECT_EQ(normal.sections[5].caption, CloseSection);
}

TEST(NavSections, ChargingModeChoosesThePaymentButtons)
{
    const auto sync = sectionButtons(ChargingSection, false, SyncCharging, Undefined);
    ASSERT_NE(cell(sync, 4), nullptr);
    EXPECT_EQ(cell(sync, 4)->caption, u"用户缴费开单"_s);
    EXPECT_EQ(cell(sync, 4)->topLeft, QPoint(5280, 2880));
    EXPECT_EQ(cell(sync, 5), nullptr);

    // An empty mode counts as asynchronous: both texts give a narrower cell 4 and fill cell 5,
    // which the synchronous mode leaves empty.
    for (const QString& mode : {u"异步开单收费"_s, QString()}) {
        const auto async = sectionButtons(ChargingSection, false, mode, Undefined);
        EXPECT_EQ(cell(async, 4)->caption, u"缴费开单"_s);
        EXPECT_EQ(cell(async, 4)->topLeft, QPoint(4180, 2880));
        ASSERT_NE(cell(async, 5), nullptr);
        EXPECT_EQ(cell(async, 5)->caption, u"缴费管理"_s);
    }
}

TEST(NavSections, ReportButtonsCarryTheirReportAndCommand)
{
    std::array<QString, 4> names = Undefined;
    // Index 1 belongs to report 401, the second of 400 to 403, and so labels cell 7.
    names[1] = u"月报"_s;
    const auto buttons = sectionButtons(ChargingSection, false, {}, names);
    struct Case {
        int cell, id;
        const char* command;
        QPoint at;
    };
    // Cell 3 has a report id and a command of its own; cells 6 to 9 build the command from the id,
    // as in 报表400.
    const Case cases[] = {{3, 323, "打印缴费单", {7800, 2230}},
                          {6, 400, "报表400", {2725, 3510}},
                          {7, 401, "报表401", {4380, 4210}},
                          {8, 402, "报表402", {6300, 4210}},
                          {9, 403, "报表403", {7800, 3510}}};
    for (const Case& c : cases) {
        const NavButton* b = cell(buttons, c.cell);
        ASSERT_NE(b, nullptr) << c.cell;
        EXPECT_EQ(b->reportId, c.id);
        EXPECT_EQ(b->command, QString::fromUtf8(c.command));
        EXPECT_EQ(b->topLeft, c.at) << c.cell;
    }
    EXPECT_EQ(cell(buttons, 7)->caption, u"月报"_s);
    // A button without a report carries id 0.
    EXPECT_EQ(cell(buttons, 0)->reportId, 0);
}

TEST(NavSections, OvalRingFollowsThePlacedIcons)
{
    const Oval oval = chargingOval(sectionButtons(ChargingSection, false, SyncCharging, Undefined));
    // With the width and height below, the right edge lies at 2912.5 + 5525 = 8437.5 and the
    // bottom at 1977.5 + 2845 = 4822.5.
    EXPECT_DOUBLE_EQ(oval.left, 2912.5);
    EXPECT_DOUBLE_EQ(oval.top, 1977.5);
    EXPECT_DOUBLE_EQ(oval.width, 5525);
    EXPECT_DOUBLE_EQ(oval.height, 2845);
}

TEST(NavSections, QueryButtonOfHouseholdersSitsLower)
{
    const auto buttons = sectionButtons(u"用户管理"_s, false, {}, Undefined);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[3].topLeft, designedCell(3) + QPoint(0, 200));
    EXPECT_TRUE(sectionButtons(CloseSection, false, {}, Undefined).empty());
}
