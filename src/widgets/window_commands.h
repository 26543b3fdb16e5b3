#pragma once
// A window's tool bar and menu commands as one table: each button and each
// item of a button's drop-down with its key, its text and what it runs, so the
// tool bar is built from the table and a key cannot lack its command. Each
// command runs on the window and returns whether the steps that end the
// window's commands follow (a refresh of its tool bar, the status bar's
// "就绪"): what those are is the window's own. A key the table does not hold
// is a fault of the caller: it is logged and runs nothing.
//
//     static const widgets::CommandTable<MyWindow> table{{
//         {{u"刷新"_s, u"刷新"_s, u"刷新网格数据"_s, u"Refresh"_s}, widgets::step(&MyWindow::reread)},
//         {{u"排序"_s, u"排序"_s, {}, u"sort_des"_s}, widgets::withKey(&MyWindow::menuCommand, u"SORT_NO"_s),
//          {{u"SORT_NO"_s, u"按用户编号"_s, order(u"用户编号"_s)}}},
//     }};
//     table.addTo(*toolBar);
//     if (table.runTool(*this, key)) refreshToolBar();
#include "widgets/keyed_tool_bar.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

namespace wy::widgets {

template <class Window>
using WindowCommand = std::function<bool(Window&)>;

// An item of a button's drop-down; an item without a key is a separator line.
template <class Window>
struct MenuCommand {
    QString key;
    QString text;
    WindowCommand<Window> run;
};

// Items made at run time (a period each) share a key prefix; their command
// reads the rest of the key.
template <class Window>
struct MenuCommandFamily {
    QString prefix;
    std::function<bool(Window&, const QString& rest)> run;
};

// Marks a tool bar button that stays down until pressed again: alone, or in
// a group of which at most one is down.
struct TwoState {
    QString group;
};

// Marks a drop-down button whose items are all made at run time.
struct ItemsMadeLater {};

// A separator line that the window shows and hides by its key, as a button.
struct KeyedSeparator {
    QString key;
};

// A tool bar button: a plain one, a drop-down where it has items (or is
// marked to get them later), or a two-state one. The one made without a
// button is a separator line, as is the one made from a KeyedSeparator.
template <class Window>
struct ToolCommand {
    ToolCommand() = default;
    ToolCommand(KeyedToolBar::Button button, WindowCommand<Window> run, std::vector<MenuCommand<Window>> items = {})
        : button(std::move(button)), run(std::move(run)), items(std::move(items)), dropDown(!this->items.empty())
    {
    }
    ToolCommand(KeyedToolBar::Button button, WindowCommand<Window> run, ItemsMadeLater)
        : button(std::move(button)), run(std::move(run)), dropDown(true)
    {
    }
    ToolCommand(KeyedToolBar::Button button, WindowCommand<Window> run, TwoState state)
        : button(std::move(button)), run(std::move(run)), twoState(true), group(std::move(state.group))
    {
    }
    ToolCommand(KeyedSeparator line) : keyedSeparator(true) { button.key = std::move(line.key); }

    bool isSeparator() const { return keyedSeparator || button.key.isEmpty(); }

    KeyedToolBar::Button button;
    WindowCommand<Window> run;
    std::vector<MenuCommand<Window>> items;
    bool dropDown = false;
    bool twoState = false;
    QString group;
    bool keyedSeparator = false;
};

template <class Window>
class CommandTable {
public:
    // A key names one button, and one item among all the drop-downs.
    explicit CommandTable(std::vector<ToolCommand<Window>> tools, std::vector<MenuCommandFamily<Window>> families = {})
        : tools_(std::move(tools)), families_(std::move(families))
    {
        QStringList toolKeys, itemKeys;
        for (const ToolCommand<Window>& tool : tools_) {
            toolKeys << tool.button.key;
            for (const MenuCommand<Window>& item : tool.items)
                itemKeys << item.key;
        }
        toolKeys.removeAll(QString()); // the separators
        itemKeys.removeAll(QString());
        Q_ASSERT(toolKeys.removeDuplicates() == 0);
        Q_ASSERT(itemKeys.removeDuplicates() == 0);
    }

    const std::vector<ToolCommand<Window>>& tools() const { return tools_; }

    // Null for a key the table does not hold as a button's.
    const ToolCommand<Window>* tool(const QString& key) const
    {
        for (const ToolCommand<Window>& tool : tools_)
            if (!tool.isSeparator() && tool.button.key == key)
                return &tool;
        return nullptr;
    }

    const MenuCommand<Window>* item(const QString& key) const
    {
        for (const ToolCommand<Window>& tool : tools_)
            for (const MenuCommand<Window>& item : tool.items)
                if (!key.isEmpty() && item.key == key)
                    return &item;
        return nullptr;
    }

    // Whether an item with the key would run a command: the table's own, or
    // one made at run time whose key starts with a family's prefix.
    bool handlesItem(const QString& key) const
    {
        const MenuCommand<Window>* found = item(key);
        return found ? bool(found->run) : family(key) != nullptr;
    }

    bool runTool(Window& window, const QString& key) const
    {
        const ToolCommand<Window>* found = tool(key);
        if (!found || !found->run)
            return refused("tool bar button", key);
        return found->run(window);
    }

    bool runItem(Window& window, const QString& key) const
    {
        if (const MenuCommand<Window>* found = item(key); found && found->run)
            return found->run(window);
        if (const MenuCommandFamily<Window>* made = family(key))
            return made->run(window, key.mid(made->prefix.size()));
        return refused("menu item", key);
    }

    // Places the buttons and their items on the tool bar in the table's order.
    void addTo(KeyedToolBar& bar) const
    {
        for (const ToolCommand<Window>& tool : tools_) {
            if (tool.keyedSeparator) {
                bar.addKeyedSeparator(tool.button.key);
            } else if (tool.isSeparator()) {
                bar.addSeparator();
            } else if (tool.dropDown) {
                std::vector<KeyedToolBar::Item> items;
                for (const MenuCommand<Window>& item : tool.items)
                    items.push_back({item.text, item.key});
                bar.addDropDown(tool.button, items);
            } else if (tool.twoState) {
                bar.addTwoState(tool.button, tool.group);
            } else {
                bar.addButton(tool.button);
            }
        }
    }

private:
    const MenuCommandFamily<Window>* family(const QString& key) const
    {
        for (const MenuCommandFamily<Window>& made : families_)
            if (key.size() > made.prefix.size() && key.startsWith(made.prefix))
                return &made;
        return nullptr;
    }

    static bool refused(const char* what, const QString& key)
    {
        qCritical("The %s \"%s\" has no command.", what, qUtf8Printable(key));
        return false;
    }

    std::vector<ToolCommand<Window>> tools_;
    std::vector<MenuCommandFamily<Window>> families_;
};

// A command that runs one of the window's steps taking no key, then the end
// steps, or without them where the step ends the command its own way.
template <class Window>
WindowCommand<Window> step(void (Window::*run)(), bool endSteps = true)
{
    return [run, endSteps](Window& window) {
        (window.*run)();
        return endSteps;
    };
}

// The command that closes the window; nothing follows it.
template <class Window>
WindowCommand<Window> closing()
{
    return [](Window& window) {
        window.close();
        return false;
    };
}

// A command that passes a fixed key to one of the window's steps (a tool bar
// button that runs a menu item), then the end steps.
template <class Window>
WindowCommand<Window> withKey(void (Window::*run)(const QString&), QString key)
{
    return [run, key = std::move(key)](Window& window) {
        (window.*run)(key);
        return true;
    };
}

} // namespace wy::widgets
