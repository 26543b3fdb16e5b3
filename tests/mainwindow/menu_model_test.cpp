/*
 * Checks two rules of the menu model without a window: which command word an item sends, and which
 * menus each account-set state shows.
 */
#include "mainwindow/menu_model.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::mainwindow;

TEST(MenuModel, ReportItemsOfTheChargingPadSendReportWords)
{
    const MenuPad& charging = functionPads().at(2);
    ASSERT_EQ(charging.caption, ChargingPad);
    ASSERT_EQ(charging.items.size(), FirstReportItem + ReportItemCount);
    // The caption 未定义 is the same for each item, so the word must come from the index: the first
    // report item gives 报表400, the second 报表401.
    for (int i = 0; i < ReportItemCount; ++i)
        EXPECT_EQ(functionItemCommand(ChargingPad, FirstReportItem + i, u"未定义"_s), u"报表%1"_s.arg(400 + i));
    EXPECT_EQ(functionItemCommand(ChargingPad, 6, u"打印缴费单"_s), u"打印缴费单"_s);
    // Other pads pass the caption, whatever the index.
    EXPECT_EQ(functionItemCommand(u"维    护"_s, 8, u"x"_s), u"x"_s);
}

TEST(MenuModel, VisibilityPerAccountSetState)
{
    struct Case {
        AccountSetView view;
        bool file, functions, tools, navigation;
    };
    // AtLoad differs from NotStarted only in lacking navigation, and only Started shows the
    // function menus. Closed hides even the account file items.
    const Case cases[] = {
        {AccountSetView::AtLoad, true, false, true, false},
        {AccountSetView::Closed, false, false, false, false},
        {AccountSetView::NotStarted, true, false, true, true},
        {AccountSetView::Started, true, true, true, true},
    };
    for (const Case& c : cases) {
        const MenuVisibility v = menuVisibility(c.view);
        EXPECT_EQ(v.accountFileItems, c.file) << int(c.view);
        EXPECT_EQ(v.functionMenus, c.functions) << int(c.view);
        EXPECT_EQ(v.toolsAndWindow, c.tools) << int(c.view);
        EXPECT_EQ(v.navigation, c.navigation) << int(c.view);
    }
}
