// The pages a preview reads one at a time: spooled to a file as a run lays
// them out and read back as they were taken, in any order.
#include "platform/print/page_source.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

// A page of every kind of item, its values told apart by the page's number.
Page pageNumbered(int n)
{
    Page page;
    page.items.push_back(
        DrawnItem::textAt(720 + n, 1440, u"第%1页 催缴通知单"_s.arg(n), {u"黑体"_s, 14.5, true, n % 2 == 0}));
    page.items.push_back(DrawnItem::line(720, 2000 + n, 11000, 2000 + n, 2));
    page.items.push_back(DrawnItem::box(720, 3000, 5000 + n, 4000, 3));
    page.items.push_back(DrawnItem::textAt(720, 5000, QString(), {}));
    return page;
}

void expectSamePage(const Page& read, const Page& taken)
{
    ASSERT_EQ(read.items.size(), taken.items.size());
    for (std::size_t i = 0; i < taken.items.size(); ++i) {
        const DrawnItem& a = read.items[i];
        const DrawnItem& b = taken.items[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(std::make_tuple(a.x, a.y, a.x2, a.y2, a.lineWidth),
                  std::make_tuple(b.x, b.y, b.x2, b.y2, b.lineWidth));
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.font, b.font);
    }
}

TEST(SpooledPages, ReadsBackEachPageAsTakenInAnyOrder)
{
    SpooledPages spool(11906, 16838);
    EXPECT_EQ(spool.pageCount(), 0);
    EXPECT_TRUE(spool.page(0).items.empty());
    for (int n = 1; n <= 5; ++n)
        ASSERT_FALSE(spool.take(pageNumbered(n)));
    ASSERT_FALSE(spool.take(Page()));
    EXPECT_EQ(spool.pageCount(), 6);
    EXPECT_EQ(std::make_pair(spool.paperWidth(), spool.paperHeight()), std::make_pair(11906, 16838));
    for (int index : {4, 0, 2, 2, 3, 1})
        expectSamePage(spool.page(index), pageNumbered(index + 1));
    EXPECT_TRUE(spool.page(5).items.empty());
    // Taking more after reading appends after the last page.
    ASSERT_FALSE(spool.take(pageNumbered(7)));
    expectSamePage(spool.page(6), pageNumbered(7));
    expectSamePage(spool.page(0), pageNumbered(1));
    for (int outside : {-1, 7})
        EXPECT_TRUE(spool.page(outside).items.empty());
}

TEST(ModelPages, GivesTheModelsPages)
{
    PageModel model{16838, 11906, {pageNumbered(1), pageNumbered(2)}};
    const ModelPages pages(model);
    EXPECT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(std::make_pair(pages.paperWidth(), pages.paperHeight()), std::make_pair(16838, 11906));
    expectSamePage(pages.page(1), model.pages[1]);
    EXPECT_TRUE(pages.page(2).items.empty());
}

} // namespace
} // namespace wy::print
