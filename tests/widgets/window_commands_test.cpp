// A window's command table: the tool bar built from it, each key running its
// own command, items made at run time reaching their family's command, and a
// key the table does not hold running nothing and not counting as handled.
#include "widgets/window_commands.h"

#include "support/command_keys.h"
#include "support/qstring_printer.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wy;
using namespace wy::widgets;
using namespace Qt::StringLiterals;

namespace {

struct Window {
    QStringList ran;
    bool ends = true;
    bool run(const QString& what)
    {
        ran << what;
        return ends;
    }
};

WindowCommand<Window> running(const QString& what)
{
    return [what](Window& w) { return w.run(what); };
}

const CommandTable<Window>& table()
{
    static const CommandTable<Window> commands{
        {
            {{u"刷新"_s, u"刷新"_s, u"刷新网格数据"_s, u"Refresh"_s}, running(u"刷新"_s)},
            {},
            {{u"排序"_s, u"排序"_s, {}, u"sort_des"_s},
             running(u"排序"_s),
             {{u"SORT_NO"_s, u"按用户编号"_s, running(u"SORT_NO"_s)},
              {},
              {u"SORT_NAME"_s, u"按用户名称"_s, running(u"SORT_NAME"_s)}}},
            {{u"期间"_s, u"期间"_s, {}, {}},
             running(u"期间"_s),
             {{u"PERIOD-ALL"_s, u"全部期间"_s, running(u"PERIOD-ALL"_s)}}},
            KeyedSeparator{u"sep"_s},
            {{u"区域"_s, u"区域"_s, {}, {}}, running(u"区域"_s), ItemsMadeLater{}},
            {{u"当期"_s, u"当期"_s, {}, {}}, running(u"当期"_s), widgets::TwoState{u"范围"_s}},
            {{u"全部"_s, u"全部"_s, {}, {}}, running(u"全部"_s), widgets::TwoState{u"范围"_s}},
        },
        {{u"期间"_s, [](Window& w, const QString& period) { return w.run(u"period "_s + period); }}},
    };
    return commands;
}

TEST(WindowCommandsTest, ToolBarIsBuiltFromTheTable)
{
    QWidget owner;
    auto* bar = new KeyedToolBar(&owner);
    table().addTo(*bar);
    EXPECT_EQ(bar->keys(), QStringList({u"刷新"_s, u"排序"_s, u"期间"_s, u"区域"_s, u"当期"_s, u"全部"_s}));
    EXPECT_EQ(bar->button(u"刷新"_s)->toolTip(), u"刷新网格数据"_s);
    EXPECT_EQ(bar->itemKeys(u"排序"_s), QStringList({u"SORT_NO"_s, u"SORT_NAME"_s}));
    EXPECT_EQ(bar->menu(u"排序"_s)->actions().size(), 3) << "the separator line between the items";
    ASSERT_NE(bar->menu(u"区域"_s), nullptr) << "a drop-down whose items come later";
    EXPECT_TRUE(bar->itemKeys(u"区域"_s).isEmpty());
    const auto separators = [bar] {
        int shown = 0;
        for (const QAction* action : bar->actions())
            shown += action->isSeparator() && action->isVisible();
        return shown;
    };
    EXPECT_EQ(separators(), 2);
    bar->setButtonVisible(u"sep"_s, false);
    EXPECT_EQ(separators(), 1) << "the keyed separator is hidden by its key";
    bar->setDown(u"当期"_s, true);
    bar->setDown(u"全部"_s, true);
    EXPECT_FALSE(bar->isDown(u"当期"_s)) << "the two-state buttons of a group";
    bar->addItem(u"期间"_s, {u"202405"_s, u"期间202405"_s});
    EXPECT_EQ(test::keysWithoutCommand(*bar, table()), QStringList());
    // A button placed beside the table, and an item no family makes, have no command.
    bar->addButton({u"导出"_s, u"导出"_s, {}, {}});
    bar->addItem(u"排序"_s, {u"按面积"_s, u"SORT_AREA"_s});
    EXPECT_EQ(test::keysWithoutCommand(*bar, table()), QStringList({u"排序/SORT_AREA"_s, u"导出"_s}));
}

TEST(WindowCommandsTest, EachKeyRunsItsOwnCommandAndAnUnknownKeyRunsNothing)
{
    Window w;
    EXPECT_TRUE(table().runTool(w, u"排序"_s));
    EXPECT_TRUE(table().runItem(w, u"SORT_NAME"_s));
    EXPECT_TRUE(table().runItem(w, u"期间202405"_s));
    EXPECT_TRUE(table().runItem(w, u"PERIOD-ALL"_s)) << "the family's prefix does not hide the table's own items";
    w.ends = false;
    EXPECT_FALSE(table().runTool(w, u"刷新"_s)) << "a command that leaves out the end steps says so";
    EXPECT_EQ(w.ran, QStringList({u"排序"_s, u"SORT_NAME"_s, u"period 202405"_s, u"PERIOD-ALL"_s, u"刷新"_s}));

    w.ran.clear();
    w.ends = true;
    // A key the table does not hold, an item's key given as a button's and the
    // other way round, and the bare prefix of a family.
    for (const QString& key : {u"导出"_s, u"SORT_NO"_s, u"sep"_s, QString()})
        EXPECT_FALSE(table().runTool(w, key)) << key.toStdString();
    for (const QString& key : {u"导出"_s, u"刷新"_s, u"期间"_s, QString()})
        EXPECT_FALSE(table().runItem(w, key)) << key.toStdString();
    EXPECT_TRUE(w.ran.isEmpty()) << w.ran.join(u' ').toStdString();
}

} // namespace
