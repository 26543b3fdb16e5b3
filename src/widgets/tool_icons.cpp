/*
 * Turns the windows' image keys into icons by way of a fixed table of theme icon names, and puts
 * them on buttons. Each button carries the key it last showed, so that asking for the same picture
 * again costs no new lookup and no new layout. The tool bar helper only prepares an empty bar for
 * such buttons.
 */
#include "widgets/tool_icons.h"

#include "platform/ui/twips.h"
#include "widgets/theme_picture.h"

#include <QAbstractButton>
#include <QToolBar>

#include <map>

using namespace Qt::StringLiterals;

namespace wy::widgets {

QIcon toolIcon(const QString& imageKey)
{
    // Pictures in colour or dark lines: a button greys its picture when disabled, so a picture light grey
    // of itself would make an enabled button look disabled.
    static const std::map<QString, QString> themeNames = {
        {u"new"_s, u"x-office-calendar"_s},
        {u"locate"_s, u"edit-find"_s},
        {u"sort_des"_s, u"view-sort-descending"_s},
        {u"SQL"_s, u"system-search"_s},
        {u"edit"_s, u"insert-text"_s},
        {u"del2"_s, u"edit-delete"_s},
        {u"insert"_s, u"list-add"_s},
        {u"delrow"_s, u"list-remove"_s},
        {u"undodelrow"_s, u"edit-redo"_s},
        {u"undo"_s, u"edit-undo"_s},
        {u"Refresh"_s, u"system-software-update"_s},
        {u"printer"_s, u"document-print"_s},
        {u"close2"_s, u"application-exit"_s},
        {u"copy"_s, u"edit-paste"_s},
        {u"calc"_s, u"accessories-calculator"_s},
        {u"save"_s, u"document-save"_s},
        {u"add"_s, u"accessories-text-editor"_s},
        {u"newstop"_s, u"accessories-text-editor"_s},
        {u"newcont"_s, u"process-stop"_s},
        {u"del"_s, u"edit-undo"_s},
        {u"all"_s, u"edit-select-all"_s},
        {u"preview"_s, u"document-print-preview"_s},
        {u"pagesetup"_s, u"document-page-setup"_s},
        {u"export"_s, u"x-office-spreadsheet"_s},
        {u"open"_s, u"document-open"_s},
    };
    // Keys match exactly, case included: "Refresh" is found, "refresh" gives a null icon.
    const auto found = themeNames.find(imageKey);
    if (found == themeNames.end())
        return {};
    return QIcon(themePicture(found->second, 24));
}

void showToolIcon(QAbstractButton* button, const QString& imageKey)
{
    static constexpr const char* shownKey = "wyToolIconKey";
    // The key alone is not enough: a button without a picture is tried again on each call, also
    // when its key was stored before.
    if (button->property(shownKey).toString() == imageKey && !button->icon().isNull())
        return;
    button->setIcon(toolIcon(imageKey));
    // Kept on the button itself, so it goes when the button does. An icon set directly leaves this
    // key unchanged, so these buttons should get their pictures through here.
    button->setProperty(shownKey, imageKey);
}

QToolBar* addTopToolBar(QWidget* dialog, int widthTwips)
{
    auto* toolBar = new QToolBar(dialog);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setIconSize(QSize(20, 20));
    // Placed by position, not by a layout; 510 twips make 34 pixels at 96 dots per inch.
    ui::placeTwips(toolBar, 0, 0, widthTwips, 510);
    return toolBar;
}

} // namespace wy::widgets
