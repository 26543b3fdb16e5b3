#pragma once
// A window's tool bar whose buttons and menu items are known by keys, as the
// windows' command handlers name them: plain buttons, drop-down buttons with
// keyed items, and two-state buttons, alone or in a group of which at most
// one is down. Pressing a button sends its key (buttonPressed); choosing an
// item of a drop-down sends the item's key (itemChosen). Captions sit under
// the pictures (toolIcon keys).
//
//     auto* bar = new widgets::KeyedToolBar(this);
//     bar->addButton({u"刷新"_s, u"刷新"_s, u"刷新网格数据"_s, u"Refresh"_s});
//     bar->addDropDown({u"排序"_s, u"排序"_s, u"设置显示顺序"_s, u"sort_des"_s},
//                      {{u"按用户编号"_s, u"SORT_NO"_s}, {u"按用户名称"_s, u"SORT_NAME"_s}});
//     bar->addTwoState({u"现金"_s, u"现金"_s, {}, u"new"_s}, u"付款方式"_s);
//     connect(bar, &widgets::KeyedToolBar::buttonPressed, this, &MyWindow::toolCommand);
//     connect(bar, &widgets::KeyedToolBar::itemChosen, this, &MyWindow::menuCommand);
#include <QMap>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <vector>

class QActionGroup;
class QMenu;
class QToolButton;

namespace wy::widgets {

class KeyedToolBar : public QToolBar {
    Q_OBJECT
public:
    struct Button {
        QString key;
        QString caption;
        QString tip;
        QString imageKey; // toolIcon's key; empty: no picture
    };
    struct Item {
        QString text;
        QString key;
    };

    explicit KeyedToolBar(QWidget* parent);

    QToolButton* addButton(const Button& button);
    // The button itself sends its key; its arrow opens the items. A
    // drop-down without items yet is filled later with addItem. An item
    // without a key is a separator line.
    QToolButton* addDropDown(const Button& button, const std::vector<Item>& items);
    QAction* addItem(const QString& buttonKey, const Item& item); // null for a separator
    // A button that stays down until pressed again; within a non-empty group
    // pressing one button raises the others.
    QToolButton* addTwoState(const Button& button, const QString& group = {});

    // A separator that is shown and hidden by its key, as a button is.
    void addKeyedSeparator(const QString& key);

    // Null for an unknown key.
    QToolButton* button(const QString& key) const { return buttons_.value(key); }
    QMenu* menu(const QString& key) const;
    // The keys of the buttons, and of a drop-down's items, in their order.
    QStringList keys() const;
    QStringList itemKeys(const QString& buttonKey) const;
    // A button or keyed separator is shown and hidden through its action.
    void setButtonVisible(const QString& key, bool visible);
    bool isDown(const QString& key) const;
    // Sets a two-state button without sending its key.
    void setDown(const QString& key, bool down);

signals:
    void buttonPressed(const QString& key);
    void itemChosen(const QString& key);

private:
    QToolButton* place(const Button& button);

    QMap<QString, QToolButton*> buttons_;
    QStringList keys_;
    QMap<QString, QAction*> placed_;
    QMap<QString, QActionGroup*> groups_;
};

} // namespace wy::widgets
