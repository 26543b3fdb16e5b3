#include "widgets/tool_icons.h"

#include "platform/ui/twips.h"
#include "widgets/theme_picture.h"

#include <QToolBar>

#include <map>

namespace wy::widgets {

QIcon toolIcon(const QString& imageKey)
{
    // Pictures in colour or dark lines: a button greys its picture when disabled, so a picture light grey
    // of itself would make an enabled button look disabled.
    static const std::map<QString, QString> themeNames = {
        {QStringLiteral("new"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("locate"), QStringLiteral("edit-find")},
        {QStringLiteral("sort_des"), QStringLiteral("view-sort-descending")},
        {QStringLiteral("SQL"), QStringLiteral("system-search")},
        {QStringLiteral("edit"), QStringLiteral("insert-text")},
        {QStringLiteral("del2"), QStringLiteral("edit-delete")},
        {QStringLiteral("insert"), QStringLiteral("list-add")},
        {QStringLiteral("delrow"), QStringLiteral("list-remove")},
        {QStringLiteral("undodelrow"), QStringLiteral("edit-redo")},
        {QStringLiteral("undo"), QStringLiteral("edit-undo")},
        {QStringLiteral("Refresh"), QStringLiteral("system-software-update")},
        {QStringLiteral("printer"), QStringLiteral("document-print")},
        {QStringLiteral("close2"), QStringLiteral("application-exit")},
        {QStringLiteral("copy"), QStringLiteral("edit-paste")},
        {QStringLiteral("calc"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("save"), QStringLiteral("document-save")},
        {QStringLiteral("add"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("newstop"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("newcont"), QStringLiteral("process-stop")},
        {QStringLiteral("del"), QStringLiteral("edit-undo")},
        {QStringLiteral("all"), QStringLiteral("edit-select-all")},
        {QStringLiteral("preview"), QStringLiteral("document-print-preview")},
        {QStringLiteral("pagesetup"), QStringLiteral("document-page-setup")},
        {QStringLiteral("export"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("open"), QStringLiteral("document-open")},
    };
    const auto found = themeNames.find(imageKey);
    if (found == themeNames.end())
        return {};
    return QIcon(themePicture(found->second, 24));
}

QToolBar* addTopToolBar(QWidget* dialog, int widthTwips)
{
    auto* toolBar = new QToolBar(dialog);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setIconSize(QSize(20, 20));
    ui::placeTwips(toolBar, 0, 0, widthTwips, 510);
    return toolBar;
}

} // namespace wy::widgets
