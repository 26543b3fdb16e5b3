// A pick-only list's open list starts from the item chosen: with nothing
// chosen the first Down or Up highlights the first item, not the second.
#include "widgets/list_popup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ListPopup, TheKeysOfTheOpenListMoveFromTheItemChosen)
{
    const struct {
        const char* name;
        int chosen; // -1: nothing chosen
        Qt::Key key;
        int picked;
    } cases[] = {
        {"nothing chosen, Down", -1, Qt::Key_Down, 0},
        {"nothing chosen, Up", -1, Qt::Key_Up, 0},
        {"the second chosen, Down", 1, Qt::Key_Down, 2},
        {"the second chosen, Up", 1, Qt::Key_Up, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* list = new QComboBox(&window);
        list->addItems({u"01|住宅"_s, u"02|商铺"_s, u"03|办公"_s});
        wy::widgets::startListAtChosenItem(list);
        window.show();
        list->setCurrentIndex(c.chosen);
        list->showPopup();
        QAbstractItemView* view = list->view();
        // The open list takes the focus, which gives its view a current item.
        QFocusEvent focus(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(view, &focus);
        EXPECT_EQ(view->selectionModel()->selectedIndexes().value(0).row(), c.chosen) << "what is highlighted";
        QTest::keyClick(view, c.key);
        EXPECT_EQ(view->selectionModel()->selectedIndexes().value(0).row(), c.picked);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(list->currentIndex(), c.picked);
    }
}

} // namespace
