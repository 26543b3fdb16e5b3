/*
 * Drives the householder picker through the argument array it shares with its caller: command,
 * kind, code and name pattern go in, and the outcome comes back in the same array. Expected counts
 * and names are read from the database by separate SQL, so the tests follow the demo data instead
 * of fixed figures. The array outlives each window, so a second opening in one test starts from
 * what the first one left there.
 */
#include "householder_window_fixture.h"
#include "householders/householder_pick_query.h"
#include "householders/windows/dlg_wy.h"
#include "lists/area_building_items.h"
#include "platform/db/bound_statement.h"
#include "support/shown_window.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace wy::householders;
using wy::householders::testing::HouseholderWindowTest;

namespace {

class PickerTest : public HouseholderWindowTest {
protected:
    wy::session::ArgArray& para() { return wy::session::argArray(u"WYPara"); }
    // Loads the picker without showing it; a test that needs focus or painting shows it
    // afterwards. Slots 5 and 6, area and building, are not reset here, so a choice made in one
    // opening carries into the next. The default code clears a pick left in slot 3.
    std::unique_ptr<dlgWY> open(const QString& namePattern, const QString& code = {})
    {
        // The blanks around the command must not matter: the tests expect it back trimmed.
        para()[1] = u" 获取编码 "_s;
        para()[2] = u"用户"_s;
        para()[3] = code;
        para()[7] = namePattern;
        auto window = std::make_unique<dlgWY>();
        window->load();
        return window;
    }
};

TEST_F(PickerTest, ANamePatternNarrowsTheListAndAPickHandsBackTheCode)
{
    const QString count = scalar(u"SELECT Count(*) FROM MM用户 WHERE 用户名称 Like '王%'"_s);
    ASSERT_GT(count.toInt(), 0);
    auto window = open(u"王%"_s);
    ASSERT_EQ(window->resultSlot(), u"获取编码"_s);
    EXPECT_EQ(window->windowTitle(), u"交费用户基本信息"_s);
    EXPECT_EQ(window->gridModel()->recordCount(), count.toInt());
    // A short list is padded with empty rows: 3 records still give RowsShown + 1 rows. The last
    // householder is therefore found through recordCount(), not rowCount().
    EXPECT_EQ(window->gridModel()->rowCount(), std::max(count.toInt(), dlgWY::RowsShown + 1));
    EXPECT_TRUE(window->grid()->isColumnHidden(HiddenCodeColumn) || window->grid()->columnWidth(HiddenCodeColumn) == 0);

    window->grid()->setCurrentRow(count.toInt() - 1);
    emit window->grid()->enterPressed(count.toInt() - 1);
    EXPECT_EQ(para().value(1), u"OK"_s);
    const QString code = para().value(3);
    EXPECT_EQ(scalar(u"SELECT 用户名称 FROM MM用户 WHERE 用户编号='%1'"_s.arg(code)), para().value(4));
    EXPECT_TRUE(para().value(4).startsWith(u'王'));

    // The next opening makes the picked householder current again.
    window = open(u"王%"_s, code);
    EXPECT_EQ(window->gridModel()->text(window->grid()->currentRow(), CodeColumn), code);
}

// Every column fits the values in view, those of the first rows when the list opens and those scrolled in
// later: a phone column wide enough for mobile numbers widens to the landline and extension at the list's end.
TEST_F(PickerTest, ColumnsFitTheValuesInViewAlsoAfterAScroll)
{
    // The highest code is taken as the list's last record, which is checked after the scroll.
    const QString last = scalar(u"SELECT Max(用户编号) FROM MM用户"_s);
    {
        // The long number is written through a connection of its own, whose scope ends before the
        // picker reads the list.
        wy::db::Connection file;
        ASSERT_FALSE(file.openFile(dir.filePath(u"DEMO.ZQ"_s)).isError());
        ASSERT_FALSE(wy::db::executeBound(file, u"UPDATE MM用户 SET 联系电话=? WHERE 用户编号=?",
                                          {u"0571-88886666-80120"_s, last})
                         .isError());
    }
    auto window = open(QString());
    wy::showAndPaint(*window);
    wy::widgets::GridView* grid = window->grid();
    // A cell fits when its column is at least as wide as the delegate's size hint, measured with
    // the grid's own font and style.
    const auto fits = [&](int row, int column) {
        QStyleOptionViewItem option;
        option.initFrom(grid);
        const QModelIndex index = grid->model()->index(row, column);
        return grid->columnWidth(column) >= grid->itemDelegateForIndex(index)->sizeHint(option, index).width();
    };
    for (int column = CodeColumn; column < window->gridModel()->columnCount(); ++column)
        EXPECT_TRUE(fits(0, column)) << column;
    // The header check ties the number 8 to the phone column, so a changed column order fails here
    // instead of measuring other data.
    const int phone = 8;
    ASSERT_EQ(window->gridModel()->headerData(phone, Qt::Horizontal).toString(), u"联系电话"_s);
    // Without this check the last one would also pass if the column had been wide enough from the
    // start.
    EXPECT_FALSE(fits(window->gridModel()->recordCount() - 1, phone)) << "not in view yet";
    grid->scrollToBottom();
    QApplication::processEvents();
    const int lastRow = window->gridModel()->recordCount() - 1;
    ASSERT_EQ(window->gridModel()->text(lastRow, CodeColumn), last);
    EXPECT_TRUE(fits(lastRow, phone));
}

TEST_F(PickerTest, TheListHasTheFocusSoThatDownAndEnterPickTheSecondRow)
{
    auto window = open(u"%王%"_s);
    ASSERT_GT(window->gridModel()->recordCount(), 1);
    window->show();
    // Keyboard focus needs an active window. The keys then go to whichever widget has the focus,
    // so a wrong initial focus fails the test.
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(window->grid()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(para().value(1), u"OK"_s);
    EXPECT_EQ(para().value(3), window->gridModel()->text(1, CodeColumn));
}

TEST_F(PickerTest, AnAreaChoiceAndAnApostropheInThePatternReachTheQuery)
{
    // A name nobody bears is said instead of an empty list; the apostrophe
    // stays part of the name.
    dialogs.answerMessage(wy::ui::vbOK);
    auto window = open(u"欧'%"_s);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"指定的用户不存在。"_s);
    EXPECT_EQ(window->gridModel()->recordCount(), 0);
    EXPECT_EQ(window->resultSlot(), u"获取编码"_s) << "closed without a pick";
    EXPECT_EQ(para().value(3), QString());

    window = open(QString());
    EXPECT_EQ(window->areaList()->itemText(0), u"    |全部区域"_s);
    window->areaList()->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
    // signal is sent by hand to fill the building list.
    emit window->areaList()->activated(1);
    EXPECT_EQ(window->buildingList()->itemText(0), u"    |全部楼座"_s);
    ASSERT_GT(window->buildingList()->count(), 1);
    window->buildingList()->setCurrentIndex(1);
    window->query();
    const QString area = wy::lists::CodeItem::codeOf(window->areaList()->itemText(1));
    const QString building = wy::lists::CodeItem::codeOf(window->buildingList()->itemText(1));
    EXPECT_EQ(para().value(5), area);
    EXPECT_EQ(para().value(6), building);
    EXPECT_EQ(window->gridModel()->recordCount(),
              scalar(u"SELECT Count(*) FROM MM用户 WHERE 区号='%1' AND 楼号='%2'"_s.arg(area, building)).toInt());

    // Esc leaves no pick behind.
    window->reject();
    EXPECT_EQ(para().value(1), u"获取编码"_s);

    // Within the area kept from before, a name without a match opens the
    // list empty, so that the area can be widened.
    window = open(u"欧'%"_s);
    EXPECT_EQ(window->gridModel()->recordCount(), 0);
    // Still the one message from the first opening: this time nothing was said and no answer was
    // queued.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(para().value(5), area);
}

TEST_F(PickerTest, AnUnknownKindRefusesToOpen)
{
    para()[1] = u"获取编码"_s;
    para()[2] = u"房间"_s;
    dialogs.answerMessage(wy::ui::vbOK);
    // Built directly, since open() would overwrite the unknown kind with 用户.
    dlgWY window;
    window.load();
    EXPECT_EQ(window.resultSlot(), u"ERROR"_s);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, u"未指定选项"_s);
}

} // namespace
