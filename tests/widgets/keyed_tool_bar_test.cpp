// The keyed tool bar: every button and item sends its own key, two-state
// buttons of a group raise each other, and setting one by program sends nothing.
#include "widgets/keyed_tool_bar.h"

#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wy::widgets;
using namespace Qt::StringLiterals;

namespace {

class KeyedToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = new KeyedToolBar(&window);
        bar->addButton({u"刷新"_s, u"刷新"_s, u"刷新网格数据"_s, u"Refresh"_s});
        bar->addDropDown({u"排序"_s, u"排序"_s, u"设置显示顺序"_s, u"sort_des"_s},
                         {{u"按用户编号"_s, u"SORT_NO"_s}, {u"按用户名称"_s, u"SORT_NAME"_s}});
        bar->addDropDown({u"期间"_s, u"期间"_s, {}, u"new"_s}, {});
        bar->addTwoState({u"现金"_s, u"现金"_s, {}, {}}, u"付款"_s);
        bar->addTwoState({u"支票"_s, u"支票"_s, {}, {}}, u"付款"_s);
        bar->addKeyedSeparator(u"sep"_s);
        bar->addTwoState({u"合计"_s, u"合计"_s, {}, {}});
        QObject::connect(bar, &KeyedToolBar::buttonPressed, [this](const QString& key) { sent << key; });
        QObject::connect(bar, &KeyedToolBar::itemChosen, [this](const QString& key) { sent << u"item "_s + key; });
        window.show();
    }

    QStringList down() const
    {
        QStringList keys;
        for (const QString& key : {u"现金"_s, u"支票"_s, u"合计"_s})
            if (bar->isDown(key))
                keys << key;
        return keys;
    }

    QWidget window;
    KeyedToolBar* bar = nullptr;
    QStringList sent;
};

TEST_F(KeyedToolBarTest, ButtonsAndItemsSendTheirKeys)
{
    bar->button(u"刷新"_s)->click();
    bar->button(u"排序"_s)->click();
    bar->menu(u"排序"_s)->actions().at(1)->trigger();
    // Items added after the bar was built (the periods of the open set).
    ASSERT_NE(bar->addItem(u"期间"_s, {u"202405"_s, u"期间202405"_s}), nullptr);
    bar->menu(u"期间"_s)->actions().at(0)->trigger();
    EXPECT_EQ(sent, QStringList({u"刷新"_s, u"排序"_s, u"item SORT_NAME"_s, u"item 期间202405"_s}));

    EXPECT_EQ(bar->addItem(u"期间"_s, {}), nullptr); // a separator line, which sends nothing
    EXPECT_TRUE(bar->menu(u"期间"_s)->actions().back()->isSeparator());
    EXPECT_EQ(bar->addItem(u"刷新"_s, {u"x"_s, u"X"_s}), nullptr); // a plain button has no items
    EXPECT_EQ(bar->button(u"无"_s), nullptr);
    EXPECT_EQ(bar->button(u"排序"_s)->text(), u"排序"_s);
    EXPECT_EQ(bar->button(u"排序"_s)->toolTip(), u"设置显示顺序"_s);
}

TEST_F(KeyedToolBarTest, TwoStateButtonsOfAGroupRaiseEachOther)
{
    bar->button(u"现金"_s)->click();
    bar->button(u"合计"_s)->click();
    EXPECT_EQ(down(), QStringList({u"现金"_s, u"合计"_s}));
    bar->button(u"支票"_s)->click();
    EXPECT_EQ(down(), QStringList({u"支票"_s, u"合计"_s}));
    bar->button(u"支票"_s)->click(); // pressed again: up, the group may have none down
    bar->button(u"合计"_s)->click();
    EXPECT_EQ(down(), QStringList());
    EXPECT_EQ(sent, QStringList({u"现金"_s, u"合计"_s, u"支票"_s, u"支票"_s, u"合计"_s}));

    sent.clear();
    bar->setDown(u"现金"_s, true);
    bar->setDown(u"支票"_s, true);
    EXPECT_EQ(down(), QStringList({u"支票"_s}));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(KeyedToolBarTest, HiddenButtonOrSeparatorLeavesTheBar)
{
    const auto separator = [this] {
        for (QAction* action : bar->actions())
            if (action->isSeparator())
                return action;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(separator(), nullptr);
    bar->setButtonVisible(u"排序"_s, false);
    bar->setButtonVisible(u"sep"_s, false);
    QApplication::processEvents(); // the bar lays its buttons out on its next turn
    EXPECT_FALSE(bar->button(u"排序"_s)->isVisibleTo(&window));
    EXPECT_FALSE(separator()->isVisible());
    bar->setButtonVisible(u"排序"_s, true);
    bar->setButtonVisible(u"sep"_s, true);
    QApplication::processEvents();
    EXPECT_TRUE(bar->button(u"排序"_s)->isVisibleTo(&window));
    EXPECT_TRUE(separator()->isVisible());
}

} // namespace
