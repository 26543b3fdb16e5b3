#pragma once
// The keys a window's tool bar shows, its buttons' and their drop-downs'
// items', for which the window's command table holds no command.
#include "widgets/keyed_tool_bar.h"
#include "widgets/window_commands.h"

#include <QStringList>

namespace wy::test {

template <class Window>
QStringList keysWithoutCommand(const widgets::KeyedToolBar& bar, const widgets::CommandTable<Window>& table)
{
    QStringList missing;
    for (const QString& key : bar.keys()) {
        const widgets::ToolCommand<Window>* tool = table.tool(key);
        if (!tool || !tool->run)
            missing << key;
        for (const QString& item : bar.itemKeys(key))
            if (!table.handlesItem(item))
                missing << key + u'/' + item;
    }
    return missing;
}

} // namespace wy::test
