// The drawing surface records what the printer object would draw.
#include "platform/print/fixed_metrics.h"
#include "platform/print/print_surface.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

TEST(PrintSurface, RecordsTextsAndLinesPageByPage)
{
    testing::FixedMetrics metrics;
    PrintSurface surface(11906, 16838, metrics);
    surface.font = {u"黑体"_s, 20, true};
    surface.currentX = 100.4;
    // 7 * 298.125 is 2086.875, so y starts at 3583.875; the recorded item holds whole twips,
    // rounded to 3584, and x goes from 100.4 to 100.
    surface.currentY = 1497 + 7 * 298.125;
    surface.print("标题");
    // Print leaves the position at the left edge, one line lower.
    EXPECT_EQ(surface.currentX, 0);
    // The position itself stays unrounded: the 500 added for a 20-point line goes onto 3583.875,
    // not onto the recorded 3584.
    EXPECT_DOUBLE_EQ(surface.currentY, 1497 + 7 * 298.125 + 500);
    // Two characters at 20 points, 400 twips each.
    EXPECT_EQ(surface.textWidth("标题"), 800);
    surface.line(0, 1050, 8505, 1050);
    surface.newPage();
    // Changed after the title was printed: the title must still read 20 points below, so each item
    // keeps the font it was drawn with.
    surface.font.points = 10;
    surface.print("次页");

    const PageModel model = surface.endDoc();
    ASSERT_EQ(model.pages.size(), 2u);
    ASSERT_EQ(model.pages[0].items.size(), 2u);
    const DrawnItem& title = model.pages[0].items[0];
    EXPECT_EQ(std::make_tuple(title.text, title.x, title.y, title.font.family, title.font.points, title.font.bold),
              std::make_tuple(QString("标题"), 100, 3584, QString("黑体"), 20.0, true));
    const DrawnItem& rule = model.pages[0].items[1];
    EXPECT_EQ(std::make_tuple(rule.kind, rule.x, rule.y, rule.x2, rule.y2),
              std::make_tuple(DrawnItem::Kind::Line, 0, 1050, 8505, 1050));
    EXPECT_EQ(model.pages[1].items.at(0).text, "次页");
    // The title left y at 4083.875, so the zero here comes from newPage.
    EXPECT_EQ(std::make_tuple(model.pages[1].items[0].x, model.pages[1].items[0].y), std::make_tuple(0, 0));
    EXPECT_FALSE(surface.hasPendingDocument());
}

TEST(PrintSurface, AKilledOrEmptyDocumentHasNoPage)
{
    const testing::FixedMetrics metrics;
    PrintSurface surface(11906, 16838, metrics);
    // Ending with nothing drawn gives no page, not one blank page.
    EXPECT_TRUE(surface.endDoc().pages.empty());
    surface.print("作废");
    EXPECT_TRUE(surface.hasPendingDocument());
    surface.killDoc();
    EXPECT_TRUE(surface.endDoc().pages.empty());
}

} // namespace
} // namespace wy::print
