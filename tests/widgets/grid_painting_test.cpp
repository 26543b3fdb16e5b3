// The grid paints its cells, its scroll bars and its headers its own way
// (laid-out text kept, bars and sections in bands): what it paints must be
// what the style paints.
#include "widgets/banded_header_style.h"
#include "widgets/banded_scroll_bar.h"
#include "widgets/grid_view.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionHeaderV2>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace wy::widgets {
namespace {

struct Cell {
    QString text;
    Qt::Alignment alignment;
};

// Texts as a list shows them: names, codes, amounts, a flag centred, one
// too wide for its column, none at all.
QStandardItemModel* listModel(QObject* parent)
{
    const Cell cells[][5] = {
        {{u"程萍"_s, Qt::AlignLeft},
         {u"0010110101"_s, Qt::AlignLeft},
         {u"426.45"_s, Qt::AlignRight},
         {u"Y"_s, Qt::AlignHCenter},
         {u"001区01#楼1单元0101室，朝南的那一间"_s, Qt::AlignLeft}},
        {{u"宋海娜"_s, Qt::AlignLeft},
         {u"0010110102"_s, Qt::AlignLeft},
         {u"-0.07"_s, Qt::AlignRight},
         {u""_s, Qt::AlignHCenter},
         {u"普通住宅"_s, Qt::AlignLeft}},
        {{u"Wang Li"_s, Qt::AlignLeft},
         {u"0010110201"_s, Qt::AlignLeft},
         {u"1,633.35"_s, Qt::AlignRight},
         {u"Y"_s, Qt::AlignHCenter},
         {u"商铺 shop 1"_s, Qt::AlignRight}},
    };
    auto* model = new QStandardItemModel(0, 5, parent);
    for (const auto& row : cells) {
        QList<QStandardItem*> items;
        for (const Cell& cell : row) {
            auto* item = new QStandardItem(cell.text);
            item->setTextAlignment(cell.alignment | Qt::AlignVCenter);
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}

QImage viewportOf(GridView& grid)
{
    grid.resize(420, 160);
    grid.show();
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels whose colour differs by more than tolerance in a channel.
int differing(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

TEST(GridPainting, CellsLookAsTheStylePaintsThem)
{
    // Each row in turn current and selected, so that selected cells are compared too.
    for (int current = -1; current < 3; ++current) {
        GridView grid;
        GridView asTheStyle;
        asTheStyle.setItemDelegate(new QStyledItemDelegate(&asTheStyle));
        for (GridView* view : {&grid, &asTheStyle}) {
            view->setModel(listModel(view));
            view->setColumnWidth(4, 120); // the long address is cut
            if (current >= 0)
                view->selectRow(current);
        }
        const QImage painted = viewportOf(grid);
        const QImage expected = viewportOf(asTheStyle);
        ASSERT_EQ(painted.size(), expected.size());
        EXPECT_EQ(differing(painted, expected, 0), 0) << "current row " << current;
    }
}

TEST(GridPainting, BandedBarsLookAsTheStylePaintsThem)
{
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int value;
    };
    // Longer than a band, at either end and between, and one shorter than a band.
    for (const Case& c :
         {Case{Qt::Vertical, {16, 433}, 0}, Case{Qt::Vertical, {16, 433}, 500}, Case{Qt::Vertical, {16, 433}, 1000},
          Case{Qt::Horizontal, {768, 16}, 300}, Case{Qt::Vertical, {16, 40}, 10}}) {
        QScrollBar plain(c.orientation);
        BandedScrollBar banded(c.orientation);
        for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&banded)}) {
            bar->setRange(0, 1000);
            bar->setPageStep(40);
            bar->setValue(c.value);
            bar->resize(c.size);
        }
        const QImage expected = plain.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage painted = banded.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(painted.size(), expected.size());
        // A layer laid over rounds a shade or two apart from the same drawn in place, no more.
        EXPECT_EQ(differing(painted, expected, 8), 0)
            << (c.orientation == Qt::Vertical ? "vertical" : "horizontal") << " at " << c.value;
    }
}

TEST(GridPainting, BandedHeadersLookAsTheStylePaintsThem)
{
    // Sections narrower and wider than a band, a row header wider than one
    // (a flex grid's fixed column), the current row's section highlighted,
    // captions in the window's own font.
    GridView grid;
    QTableView plain;
    for (QTableView* view : {static_cast<QTableView*>(&grid), &plain}) {
        auto* model = listModel(view);
        model->setHorizontalHeaderLabels({u"户名"_s, u"用户编号"_s, u"应交金额"_s, u"Y"_s, u"地址"_s});
        view->setModel(model);
        QFont font = view->font();
        font.setPointSize(font.pointSize() + 4);
        font.setBold(true);
        view->setFont(font);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->horizontalHeader()->setHighlightSections(false);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        view->verticalHeader()->show();
        view->verticalHeader()->setFixedWidth(150);
        const int widths[] = {40, 64, 65, 150, 260};
        for (int column = 0; column < 5; ++column)
            view->setColumnWidth(column, widths[column]);
        view->selectRow(1);
        view->resize(760, 160);
        view->show();
    }
    for (const auto& [name, header, expected] :
         {std::tuple{"column", grid.horizontalHeader(), plain.horizontalHeader()},
          std::tuple{"row", grid.verticalHeader(), plain.verticalHeader()}}) {
        const QImage painted = header->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage asTheStyle = expected->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(painted.size(), asTheStyle.size()) << name;
        EXPECT_EQ(differing(painted, asTheStyle, 8), 0) << name << " header";
    }
}

// Fusion, noting the widest section it is asked to draw.
class WidestSection : public QProxyStyle {
public:
    WidestSection() : QProxyStyle(QStyleFactory::create(u"fusion"_s)) {}
    mutable int widest = 0;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_HeaderSection)
            widest = std::max(widest, option->rect.width());
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

TEST(GridPainting, ColumnSectionsReachFusionNoWiderThanItsEngineDrawsAlone)
{
    // Qt's raster engine hands more than 96 pixel runs at once to its thread pool.
    constexpr int EngineAlone = 96;
    auto* fusion = new WidestSection;
    const BandedHeaderStyle banded(fusion);
    const std::unique_ptr<QStyle> whole(QStyleFactory::create(u"fusion"_s));
    for (const int width : {40, 80, 81, 150, 300})
        for (const auto position : {QStyleOptionHeader::Beginning, QStyleOptionHeader::Middle, QStyleOptionHeader::End,
                                    QStyleOptionHeader::OnlyOneSection})
            for (const auto orientation : {Qt::Horizontal, Qt::Vertical}) {
                if (orientation == Qt::Vertical && width > EngineAlone)
                    continue; // a row's section is drawn whole
                QStyleOptionHeaderV2 section;
                section.rect = QRect(3, 2, width, 24);
                section.position = position;
                section.orientation = orientation;
                section.state = QStyle::State_Enabled
                    | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
                QImage painted(width + 6, 28, QImage::Format_ARGB32_Premultiplied);
                QImage asFusion = painted;
                painted.fill(Qt::white);
                asFusion.fill(Qt::white);
                fusion->widest = 0;
                QPainter onPainted(&painted);
                banded.drawControl(QStyle::CE_HeaderSection, &section, &onPainted);
                onPainted.end();
                QPainter onFusion(&asFusion);
                whole->drawControl(QStyle::CE_HeaderSection, &section, &onFusion);
                onFusion.end();
                EXPECT_LE(fusion->widest, EngineAlone) << width << " " << position << " " << orientation;
                EXPECT_EQ(differing(painted, asFusion, 0), 0) << width << " " << position << " " << orientation;
            }
}

// Counts the paints a widget gets.
class PaintsOf : public QObject {
public:
    explicit PaintsOf(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST(GridPainting, RowsSelectedLeaveTheColumnHeaderUnpainted)
{
    GridView grid;
    grid.setModel(listModel(&grid));
    grid.verticalHeader()->show();
    grid.resize(420, 160);
    int frames = 0;
    QObject::connect(&grid, &GridView::framePainted, [&frames] { ++frames; });
    // The event loop run until the grid paints its next frame, as it paints it for the operator.
    const auto nextFrame = [&frames] {
        const int before = frames;
        for (QDeadlineTimer limit(10000); frames == before && !limit.hasExpired();)
            QCoreApplication::processEvents();
        return frames > before;
    };
    grid.show();
    ASSERT_TRUE(nextFrame());
    const PaintsOf columns(grid.horizontalHeader()->viewport());
    const PaintsOf rows(grid.verticalHeader()->viewport());
    for (int row : {1, 2, 0}) {
        grid.selectRow(row);
        ASSERT_TRUE(nextFrame()) << row;
    }
    EXPECT_EQ(columns.count, 0);
    EXPECT_GT(rows.count, 0); // the row header shows the row selected
}

} // namespace
} // namespace wy::widgets
