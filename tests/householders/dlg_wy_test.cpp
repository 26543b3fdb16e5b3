#include "householder_window_fixture.h"
#include "householders/dlg_wy.h"
#include "householders/householder_pick_query.h"
#include "platform/db/bound_statement.h"
#include "support/shown_window.h"
#include "widgets/area_building_items.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QApplication>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace wy::householders;
using wy::householders::testing::HouseholderWindowTest;

namespace {

class PickerTest : public HouseholderWindowTest {
protected:
    wy::ui::ArgArray& para() { return wy::session::argArray(u"WYPara"); }
    std::unique_ptr<dlgWY> open(const QString& namePattern, const QString& code = {})
    {
        para()[1] = QStringLiteral(" 获取编码 ");
        para()[2] = QStringLiteral("用户");
        para()[3] = code;
        para()[7] = namePattern;
        auto window = std::make_unique<dlgWY>();
        window->load();
        return window;
    }
};

TEST_F(PickerTest, ANamePatternNarrowsTheListAndAPickHandsBackTheCode)
{
    const QString count = scalar(QStringLiteral("SELECT Count(*) FROM MM用户 WHERE 用户名称 Like '王%'"));
    ASSERT_GT(count.toInt(), 0);
    auto window = open(QStringLiteral("王%"));
    ASSERT_EQ(window->resultSlot(), QStringLiteral("获取编码"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("交费用户基本信息"));
    EXPECT_EQ(window->gridModel()->recordCount(), count.toInt());
    EXPECT_EQ(window->gridModel()->rowCount(), std::max(count.toInt(), dlgWY::RowsKept + 1));
    EXPECT_TRUE(window->grid()->isColumnHidden(HiddenCodeColumn) || window->grid()->columnWidth(HiddenCodeColumn) == 0);

    window->grid()->setCurrentRow(count.toInt() - 1);
    emit window->grid()->enterPressed(count.toInt() - 1);
    EXPECT_EQ(para().value(1), QStringLiteral("OK"));
    const QString code = para().value(3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT 用户名称 FROM MM用户 WHERE 用户编号='%1'").arg(code)), para().value(4));
    EXPECT_TRUE(para().value(4).startsWith(u'王'));

    // The next opening makes the picked householder current again.
    window = open(QStringLiteral("王%"), code);
    EXPECT_EQ(window->gridModel()->text(window->grid()->currentRow(), CodeColumn), code);
}

// Every column fits the values in view, those of the first rows when the list opens and those scrolled in
// later: a phone column wide enough for mobile numbers widens to the landline and extension at the list's end.
TEST_F(PickerTest, ColumnsFitTheValuesInViewAlsoAfterAScroll)
{
    const QString last = scalar(QStringLiteral("SELECT Max(用户编号) FROM MM用户"));
    {
        wy::db::Connection file;
        ASSERT_FALSE(file.openFile(dir.filePath(QStringLiteral("DEMO.ZQ"))).isError());
        ASSERT_FALSE(wy::db::executeBound(file, QStringLiteral("UPDATE MM用户 SET 联系电话=? WHERE 用户编号=?"),
                                          {QStringLiteral("0571-88886666-80120"), last})
                         .isError());
    }
    auto window = open(QString());
    wy::showAndPaint(*window);
    wy::widgets::GridView* grid = window->grid();
    const auto fits = [&](int row, int column) {
        QStyleOptionViewItem option;
        option.initFrom(grid);
        const QModelIndex index = grid->model()->index(row, column);
        return grid->columnWidth(column) >= grid->itemDelegateForIndex(index)->sizeHint(option, index).width();
    };
    for (int column = CodeColumn; column < window->gridModel()->columnCount(); ++column)
        EXPECT_TRUE(fits(0, column)) << column;
    const int phone = 8;
    ASSERT_EQ(window->gridModel()->headerData(phone, Qt::Horizontal).toString(), QStringLiteral("联系电话"));
    EXPECT_FALSE(fits(window->gridModel()->recordCount() - 1, phone)) << "not in view yet";
    grid->scrollToBottom();
    QApplication::processEvents();
    const int lastRow = window->gridModel()->recordCount() - 1;
    ASSERT_EQ(window->gridModel()->text(lastRow, CodeColumn), last);
    EXPECT_TRUE(fits(lastRow, phone));
}

TEST_F(PickerTest, TheListHasTheFocusSoThatDownAndEnterPickTheSecondRow)
{
    auto window = open(QStringLiteral("%王%"));
    ASSERT_GT(window->gridModel()->recordCount(), 1);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(window->grid()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(para().value(1), QStringLiteral("OK"));
    EXPECT_EQ(para().value(3), window->gridModel()->text(1, CodeColumn));
}

TEST_F(PickerTest, AnAreaChoiceAndAnApostropheInThePatternReachTheQuery)
{
    // A name nobody bears is said instead of an empty list; the apostrophe
    // stays part of the name.
    dialogs.answerMessage(wy::ui::vbOK);
    auto window = open(QStringLiteral("欧'%"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("指定的用户不存在。"));
    EXPECT_EQ(window->gridModel()->recordCount(), 0);
    EXPECT_EQ(window->resultSlot(), QStringLiteral("获取编码")) << "closed without a pick";
    EXPECT_EQ(para().value(3), QString());

    window = open(QString());
    EXPECT_EQ(window->areaList()->itemText(0), QStringLiteral("    |全部区域"));
    window->areaList()->setCurrentIndex(1);
    emit window->areaList()->activated(1);
    EXPECT_EQ(window->buildingList()->itemText(0), QStringLiteral("    |全部楼座"));
    ASSERT_GT(window->buildingList()->count(), 1);
    window->buildingList()->setCurrentIndex(1);
    window->query();
    const QString area = wy::widgets::CodeItem::codeOf(window->areaList()->itemText(1));
    const QString building = wy::widgets::CodeItem::codeOf(window->buildingList()->itemText(1));
    EXPECT_EQ(para().value(5), area);
    EXPECT_EQ(para().value(6), building);
    EXPECT_EQ(window->gridModel()->recordCount(),
              scalar(QStringLiteral("SELECT Count(*) FROM MM用户 WHERE 区号='%1' AND 楼号='%2'").arg(area, building))
                  .toInt());

    // Esc leaves no pick behind.
    window->reject();
    EXPECT_EQ(para().value(1), QStringLiteral("获取编码"));

    // Within the area kept from before, a name without a match opens the
    // list empty, so that the area can be widened.
    window = open(QStringLiteral("欧'%"));
    EXPECT_EQ(window->gridModel()->recordCount(), 0);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(para().value(5), area);
}

TEST_F(PickerTest, AnUnknownKindRefusesToOpen)
{
    para()[1] = QStringLiteral("获取编码");
    para()[2] = QStringLiteral("房间");
    dialogs.answerMessage(wy::ui::vbOK);
    dlgWY window;
    window.load();
    EXPECT_EQ(window.resultSlot(), QStringLiteral("ERROR"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("未指定选项"));
}

} // namespace
