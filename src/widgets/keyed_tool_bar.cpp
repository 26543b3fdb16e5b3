/*
 * Builds the bar's buttons through place(), which records the button under its key for state and
 * menus, and the action Qt returns for it for showing and hiding. Plain and drop-down buttons send
 * their key from the button's click, two-state ones from a checkable default action, whose
 * presence later tells them from the rest. A drop-down must be added before its items. Keyed
 * separators can be hidden like buttons but stay out of keys().
 */
#include "widgets/keyed_tool_bar.h"

#include "widgets/tool_icons.h"

#include <QActionGroup>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

namespace wy::widgets {

KeyedToolBar::KeyedToolBar(QWidget* parent) : QToolBar(parent)
{
    setIconSize(QSize(20, 20));
}

QToolButton* KeyedToolBar::place(const Button& spec)
{
    Q_ASSERT(!buttons_.contains(spec.key)); // a key names one button
    auto* button = new QToolButton(this);
    button->setText(spec.caption);
    button->setToolTip(spec.tip);
    if (!spec.imageKey.isEmpty())
        showToolIcon(button, spec.imageKey);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // the keys stay with the window's boxes and grid
    buttons_.insert(spec.key, button);
    keys_ << spec.key;
    // QToolBar lays out its widgets by their actions: hiding the button itself would not take it
    // off the bar, so setButtonVisible works on this action.
    placed_.insert(spec.key, addWidget(button));
    return button;
}

QToolButton* KeyedToolBar::addButton(const Button& spec)
{
    QToolButton* button = place(spec);
    connect(button, &QToolButton::clicked, this, [this, key = spec.key] { emit buttonPressed(key); });
    return button;
}

QToolButton* KeyedToolBar::addDropDown(const Button& spec, const std::vector<Item>& items)
{
    QToolButton* button = addButton(spec);
    button->setMenu(new QMenu(button));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    for (const Item& item : items)
        addItem(spec.key, item);
    return button;
}

QAction* KeyedToolBar::addItem(const QString& buttonKey, const Item& item)
{
    // No menu means an unknown key or a button made without a drop-down; nothing is added then.
    QMenu* items = menu(buttonKey);
    if (!items)
        return nullptr;
    if (item.key.isEmpty()) {
        items->addSeparator();
        return nullptr;
    }
    QAction* action = items->addAction(item.text);
    action->setData(item.key);
    connect(action, &QAction::triggered, this, [this, key = item.key] { emit itemChosen(key); });
    return action;
}

QToolButton* KeyedToolBar::addTwoState(const Button& spec, const QString& group)
{
    QToolButton* button = place(spec);
    // setDefaultAction replaces the button's text, picture and tip with the action's, so the
    // action is given the same ones first.
    auto* action = new QAction(button->icon(), spec.caption, button);
    action->setToolTip(spec.tip);
    action->setCheckable(true);
    button->setDefaultAction(action);
    if (!group.isEmpty()) {
        // For a group name first met, operator[] enters a null pointer; through the reference the
        // new group is stored there, and later buttons of that name join it.
        QActionGroup*& members = groups_[group];
        if (!members) {
            members = new QActionGroup(this);
            members->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        members->addAction(action);
    }
    // triggered comes from a press, not from setChecked, so neither setDown nor a button raised by
    // its group sends a key.
    connect(action, &QAction::triggered, this, [this, key = spec.key] { emit buttonPressed(key); });
    return button;
}

void KeyedToolBar::addKeyedSeparator(const QString& key)
{
    placed_.insert(key, addSeparator());
}

QMenu* KeyedToolBar::menu(const QString& key) const
{
    QToolButton* found = button(key);
    return found ? found->menu() : nullptr;
}

QStringList KeyedToolBar::keys() const
{
    return keys_;
}

QStringList KeyedToolBar::itemKeys(const QString& buttonKey) const
{
    QStringList keys;
    if (QMenu* items = menu(buttonKey))
        for (const QAction* action : items->actions())
            if (!action->isSeparator())
                keys << action->data().toString();
    return keys;
}

void KeyedToolBar::setButtonVisible(const QString& key, bool visible)
{
    if (QAction* action = placed_.value(key))
        action->setVisible(visible);
}

bool KeyedToolBar::isDown(const QString& key) const
{
    QToolButton* found = button(key);
    return found && found->defaultAction() && found->defaultAction()->isChecked();
}

void KeyedToolBar::setDown(const QString& key, bool down)
{
    QToolButton* found = button(key);
    if (!found || !found->defaultAction())
        return;
    const QSignalBlocker quiet(found->defaultAction());
    found->defaultAction()->setChecked(down);
    // With its signals blocked the action cannot tell its group of the change, which would raise
    // the others, so they are raised here.
    if (QActionGroup* group = found->defaultAction()->actionGroup(); group && down)
        for (QAction* other : group->actions())
            if (other != found->defaultAction())
                other->setChecked(false);
}

} // namespace wy::widgets
