// The layout engine's page model: for a layout and its rows, the drawn texts
// with their page, position in twips and font size.
#include "platform/print/fixed_metrics.h"
#include "platform/print/layout_engine.h"
#include "platform/print/table_rows.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::print {
namespace {

using testing::FixedMetrics;
using testing::TableRows;
using text::Value;

// Left and top are counted from the band's own corner. The page position adds the left margin and
// the place where the band landed.
ReportControl label(QString name, QString caption, int left, int top, int width, int height,
                    TextAlign align = TextAlign::Left)
{
    ReportControl c;
    c.kind = ControlKind::Label;
    c.name = std::move(name);
    c.caption = std::move(caption);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.align = align;
    return c;
}

// The field also serves as the control's name, and the caption stays empty because the text comes
// from the row.
ReportControl textBox(QString field, int left, int top, int width, int height, QString format = {})
{
    ReportControl c = label(field, {}, left, top, width, height);
    c.kind = ControlKind::TextBox;
    c.dataField = std::move(field);
    c.format = std::move(format);
    return c;
}

// Only group bands need groupField. The header and the footer of one group state the same column,
// and a change of its value closes one group and opens the next.
ReportSection band(BandRole role, int height, std::vector<ReportControl> controls, QString groupField = {})
{
    return {u"band"_s, role, height, std::move(groupField), std::move(controls)};
}

// The expected positions below include these margins: a control at left 2000 in the first band of
// a page lands at x 3000, y 500. The 10 point default font gives the round widths of FixedMetrics,
// 100 and 200 twips a character and 250 a line.
ReportLayout layoutOf(std::vector<ReportSection> sections)
{
    ReportLayout layout;
    layout.width = 6000;
    layout.leftMargin = 1000;
    layout.rightMargin = 500;
    layout.topMargin = 500;
    layout.bottomMargin = 500;
    layout.defaultFont = PrintFont{u"宋体"_s, 10};
    layout.sections = std::move(sections);
    return layout;
}

// The size defaults to 10, the default font of layoutOf, so an expected text states it only where
// its control has another font.
struct Drawn {
    int page; // from 1
    QString text;
    int x;
    int y;
    double points = 10;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

// GoogleTest finds this operator by the argument's type and prints a mismatch readably with it.
std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << "page " << d.page << " \"" << d.text.toStdString() << "\" at (" << d.x << ", " << d.y << ") "
               << d.points << "pt";
}

// Keeps the order in which the items were drawn, so comparing the result checks that order too.
// Lines and boxes are passed over.
std::vector<Drawn> textsOf(const PageModel& model)
{
    std::vector<Drawn> texts;
    for (int page = 0; page < int(model.pages.size()); ++page)
        for (const DrawnItem& item : model.pages[page].items)
            if (item.kind == DrawnItem::Kind::Text)
                texts.push_back({page + 1, item.text, item.x, item.y, item.font.points});
    return texts;
}

// The values of a row stand in the order of the columns. A case without fields still needs a row,
// if an empty one, for its detail band to print. The expected list must be complete, as it is
// compared whole.
struct EngineCase {
    const char* name;
    ReportLayout layout;
    QStringList columns;
    std::vector<std::vector<Value>> rows;
    int paperHeight;
    std::vector<Drawn> expected;
};

ReportControl withFont(ReportControl c, double points)
{
    c.font = PrintFont{u"宋体"_s, points};
    return c;
}

ReportControl growing(ReportControl c)
{
    c.canGrow = true;
    return c;
}

// Positions are worked out by hand. Right-aligned "AB" is 200 wide in a control from 2000 to 3000,
// so it starts at 2800; the centred character starts at 3000 + (1000 - 200) / 2 = 3400. A band 100
// high whose control ends at 200 + 300 becomes 500 high, putting the second row's text at 1200. In
// the paged case 2000 less margins of 1000 and a footer of 250 leaves 750, room for two bands of
// 300, and the footer stays at 1250 even on the last page with its single row.
std::vector<EngineCase> engineCases()
{
    // At 200 twips a character, a width of 600 takes three, so the seven wrap as 3, 3 and 1. A
    // height of 500 holds two lines only, and the last character is not drawn. In the same case a
    // full stop may not begin a line, so the character before it moves down with it, and a number
    // without a place to break stays on one line though wider than its control.
    const QString seven = u"一二三四五六七"_s;
    return {
        {"alignment and formats",
         layoutOf({band(BandRole::Detail, 300,
                        {label("a", "名称", 0, 0, 1000, 250), label("b", "AB", 1000, 0, 1000, 250, TextAlign::Right),
                         label("c", "中", 2000, 0, 1000, 250, TextAlign::Centre),
                         withFont(textBox("金额", 3000, 0, 1000, 300, "0.00####"), 12),
                         textBox("编号", 4000, 0, 1000, 250, "0000000000"),
                         textBox("操作员", 5000, 0, 1000, 250, "yyyy-MM-dd"), textBox("备注", 5000, 0, 1000, 250)})}),
         {"金额", "编号", "操作员", "备注"},
         {{Value(1234.5), Value(12), Value("王丽"), Value::null()}},
         8000,
         {{1, "名称", 1000, 500},
          {1, "AB", 2800, 500},
          {1, "中", 3400, 500},
          {1, "1234.50", 4000, 500, 12},
          {1, "0000000012", 5000, 500},
          {1, "王丽", 6000, 500}}},
        {"word wrap inside the control's height",
         layoutOf(
             {band(BandRole::Detail, 750,
                   {label("three", seven, 0, 0, 600, 750), label("two", seven, 1000, 0, 600, 500),
                    label("latin", "ab cd ef", 2000, 0, 400, 750), label("number", "0123456789", 3000, 0, 300, 750),
                    label("stop", "一二三。", 4000, 0, 600, 750)})}),
         {},
         {{}},
         8000,
         {{1, "一二三", 1000, 500},
          {1, "四五六", 1000, 750},
          {1, "七", 1000, 1000},
          {1, "一二三", 2000, 500},
          {1, "四五六", 2000, 750},
          {1, "ab", 3000, 500},
          {1, "cd", 3000, 750},
          {1, "ef", 3000, 1000},
          {1, "0123456789", 4000, 500},
          {1, "一二", 5000, 500},
          {1, "三。", 5000, 750}}},
        {"a band is made high enough for its controls",
         layoutOf({band(BandRole::Detail, 100, {label("x", "X", 0, 200, 300, 300)})}),
         {},
         {{}, {}},
         8000,
         {{1, "X", 1000, 700}, {1, "X", 1000, 1200}}},
        {"a growing text box makes its band higher",
         layoutOf({band(BandRole::Detail, 250, {growing(textBox("名称", 0, 0, 400, 250))})}),
         {"名称"},
         {{Value("一二三四五")}, {Value("短")}},
         8000,
         {{1, "一二", 1000, 500}, {1, "三四", 1000, 750}, {1, "五", 1000, 1000}, {1, "短", 1000, 1250}}},
        {"page numbers and page count over three pages",
         layoutOf({band(BandRole::Detail, 300, {textBox("名称", 0, 0, 1000, 250)}),
                   band(BandRole::PageFooter, 250, {label("n", "第%p页 共%P页", 0, 0, 2000, 250)})}),
         {"名称"},
         {{Value("r1")}, {Value("r2")}, {Value("r3")}, {Value("r4")}, {Value("r5")}},
         2000,
         {{1, "r1", 1000, 500},
          {1, "r2", 1000, 800},
          {1, "第1页 共3页", 1000, 1250},
          {2, "r3", 1000, 500},
          {2, "r4", 1000, 800},
          {2, "第2页 共3页", 1000, 1250},
          {3, "r5", 1000, 500},
          {3, "第3页 共3页", 1000, 1250}}},
        {"report, page and group bands",
         layoutOf({band(BandRole::ReportHeader, 250, {label("t", "报表", 0, 0, 1000, 250)}),
                   band(BandRole::PageHeader, 250, {label("h", "页头", 0, 0, 1000, 250)}),
                   band(BandRole::GroupHeader, 250, {textBox("区", 0, 0, 1000, 250)}, "区"),
                   band(BandRole::Detail, 250, {textBox("名称", 500, 0, 1000, 250)}),
                   band(BandRole::GroupFooter, 250, {label("s", "小计", 0, 0, 1000, 250)}, "区"),
                   band(BandRole::ReportFooter, 250, {label("e", "完", 0, 0, 1000, 250)})}),
         {"区", "名称"},
         {{Value("A"), Value("1")}, {Value("A"), Value("2")}, {Value("B"), Value("3")}},
         8000,
         {{1, "报表", 1000, 500},
          {1, "页头", 1000, 750},
          {1, "A", 1000, 1000},
          {1, "1", 1500, 1250},
          {1, "2", 1500, 1500},
          {1, "小计", 1000, 1750},
          {1, "B", 1000, 2000},
          {1, "3", 1500, 2250},
          {1, "小计", 1000, 2500},
          {1, "完", 1000, 2750}}},
    };
}

TEST(LayoutEngine, DrawsTheExpectedTextsInTwips)
{
    const FixedMetrics metrics;
    for (const EngineCase& c : engineCases()) {
        SCOPED_TRACE(c.name);
        TableRows rows(c.columns, c.rows);
        // The paper is 8000 wide for every case, above the 7500 that layoutOf needs, so no case is
        // refused for its width.
        const LayoutResult result = layOutReport(c.layout, rows, 8000, c.paperHeight, metrics);
        ASSERT_FALSE(result.error) << result.error.message.toStdString();
        EXPECT_EQ(textsOf(result.model), c.expected);
    }
}

TEST(LayoutEngine, HiddenControlsPrintNothingAndLinesAndBoxesKeepTheirPlace)
{
    ReportControl hidden = label("hidden", "看不见", 0, 0, 1000, 250);
    hidden.visible = false;
    ReportControl line = label("line", {}, 100, 300, 2000, 0);
    line.kind = ControlKind::Line;
    ReportControl box = label("box", {}, 0, 0, 500, 400);
    box.kind = ControlKind::Box;
    // One row without columns: the detail band prints once.
    TableRows rows({}, {{}});
    const LayoutResult result =
        layOutReport(layoutOf({band(BandRole::Detail, 400, {hidden, line, box})}), rows, 8000, 8000, FixedMetrics());
    ASSERT_EQ(result.model.pages.size(), 1u);
    const std::vector<DrawnItem>& items = result.model.pages[0].items;
    // Two items for three controls: the hidden one leaves no empty item behind. The check must
    // stop the test on failure, since the lines below index both items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, DrawnItem::Kind::Line);
    // The line starts at 1000 + 100, 500 + 300 and runs 2000 to the right; its height of 0 keeps
    // both ends at y 800.
    EXPECT_EQ(std::make_tuple(items[0].x, items[0].y, items[0].x2, items[0].y2), std::make_tuple(1100, 800, 3100, 800));
    EXPECT_EQ(items[1].kind, DrawnItem::Kind::Box);
    EXPECT_EQ(std::make_tuple(items[1].x, items[1].y, items[1].x2, items[1].y2), std::make_tuple(1000, 500, 1500, 900));
}

TEST(LayoutEngine, RefusesAPaperNarrowerThanTheLayoutAndItsMargins)
{
    TableRows rows({}, {{}});
    // 6000 wide with margins of 1000 and 500 needs 7500 twips.
    EXPECT_FALSE(layOutReport(layoutOf({band(BandRole::Detail, 250, {})}), rows, 7500, 8000, FixedMetrics()).error);
    // One twip less than the exact fit above is refused, which pins the limit from both sides.
    const LayoutResult narrow =
        layOutReport(layoutOf({band(BandRole::Detail, 250, {})}), rows, 7499, 8000, FixedMetrics());
    EXPECT_EQ(narrow.error.kind, PrintError::Kind::PaperTooNarrow);
    EXPECT_TRUE(narrow.model.pages.empty());
}

// Hands each page on as it is finished and reads each row once, or twice when
// the layout shows the page count, which the first pass counts.
TEST(LayoutEngine, StreamsPagesReadingTheRowsOncePerPass)
{
    // The footer is drawn after the detail bands, so the last item of each page is its page
    // number. A page without items records an empty text, which keeps one entry per page.
    class RecordingSink : public PageSink {
    public:
        PrintError take(Page&& page) override
        {
            ++pages;
            texts.push_back(page.items.empty() ? QString() : page.items.back().text);
            // An empty error tells the layout to go on with the next page.
            return {};
        }
        int pages = 0;
        QStringList texts;
    };
    std::vector<std::vector<Value>> table;
    for (int i = 1; i <= 100; ++i)
        table.push_back({Value(QString::number(i))});
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted);
        const ReportLayout layout = layoutOf({
            band(BandRole::Detail, 1000, {textBox("n", 0, 0, 1000, 250)}),
            band(BandRole::PageFooter, 250, {label("no", counted ? "%p/%P" : "%p", 0, 0, 2000, 250)}),
        });
        // Built anew for each round, so that the count of reads starts from nothing.
        TableRows rows({"n"}, table);
        RecordingSink sink;
        // 8000 high: 500 top, 500 bottom, 250 footer leaves room for 6 rows a page.
        const StreamedLayout result = layOutReport(layout, rows, 8000, 8000, sink, FixedMetrics());
        ASSERT_FALSE(result.error) << result.error.message.toStdString();
        // 100 rows at 6 a page fill 16 pages and leave 4 rows for the 17th.
        EXPECT_EQ(result.pages, 17);
        EXPECT_EQ(sink.pages, 17);
        EXPECT_EQ(sink.texts.front(), counted ? "1/17" : "1");
        EXPECT_EQ(sink.texts.back(), counted ? "17/17" : "17");
        // One pass over the 100 rows counts 101 reads, one more than there are rows. Showing "%P"
        // adds the counting pass and doubles that to 202, while the sink still gets each page
        // once.
        EXPECT_EQ(rows.reads(), counted ? 202 : 101);
    }
}

TEST(LayoutEngine, AFailingSinkStopsTheLayout)
{
    // Refuses the very first page, so a second call would show that the layout ignored the error.
    class FailingSink : public PageSink {
    public:
        PrintError take(Page&&) override
        {
            ++pages;
            return PrintError::failed(u"打印机脱机。"_s);
        }
        int pages = 0;
    };
    // Without a footer a page has 7000 of room and takes 7 rows, so these 50 would fill 8 pages if
    // the layout ran on.
    std::vector<std::vector<Value>> table(50, {Value("x")});
    TableRows rows({"n"}, table);
    FailingSink sink;
    const StreamedLayout result =
        layOutReport(layoutOf({band(BandRole::Detail, 1000, {textBox("n", 0, 0, 1000, 250)})}), rows, 8000, 8000, sink,
                     FixedMetrics());
    // The sink's own message comes back unchanged as the error of the whole layout.
    EXPECT_EQ(result.error.message, u"打印机脱机。"_s);
    EXPECT_EQ(sink.pages, 1);
    // The first page is handed on once its 7 rows are placed and the next no longer fits. Fewer
    // than 10 reads shows that the rest of the 50 rows were left alone.
    EXPECT_LT(rows.reads(), 10);
}

TEST(LayoutEngine, AFieldTheRowsLackFailsWithItsName)
{
    // The rows have one column, and the text box below asks for another.
    TableRows rows({"名称"}, {{Value("x")}});
    const LayoutResult result = layOutReport(
        layoutOf({band(BandRole::Detail, 250, {textBox("地址", 0, 0, 1000, 250)})}), rows, 8000, 8000, FixedMetrics());
    EXPECT_EQ(result.error.kind, PrintError::Kind::Failed);
    // Only the field's name is required of the message; the rest of its wording is free to change.
    EXPECT_TRUE(result.error.message.contains("地址"));
    // A failed layout hands back no pages, not even a partly drawn one.
    EXPECT_TRUE(result.model.pages.empty());
}

} // namespace
} // namespace wy::print
