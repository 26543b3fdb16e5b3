/*
 * Lays text lines, rules and tables onto one page held in memory and hands each page to the sink
 * once it is full. A cursor, y_, runs down from the top margin; line() and table() ask for room
 * before they draw, and newPage() resets the cursor and counts the page. rule() and rowOf() draw
 * at the cursor without asking, so their caller has to have made room. finish() must come last, or
 * the page in progress never reaches the sink.
 */
#include "payments/page_flow.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// Twips added to a column's widest text, split evenly: 60 on each side.
constexpr int CellPadding = 120;
// A table's row is half a line higher than its text, the text in the middle,
// so that the rules above and below clear the glyphs' ascenders and descenders.
int rowHeight(int lineHeight)
{
    return lineHeight * 3 / 2;
}

} // namespace

PageFlow::PageFlow(const FlowPaper& paper, print::PageSink& sink, const print::TextMetrics& metrics)
    : paper_(paper), sink_(sink), metrics_(metrics), y_(paper.margin)
{
}

void PageFlow::setFoot(const PageFoot& foot)
{
    foot_ = foot;
    // Two lines are kept clear but the foot fills only the lower one, which leaves a blank line
    // above it.
    footRoom_ = 2 * lineHeight(foot.font);
}

print::PrintError PageFlow::newPage()
{
    if (foot_) {
        const int y = paper_.height - paper_.margin - lineHeight(foot_->font);
        // pages_ counts the pages already handed over, so the page being closed is one more.
        const QString number = u"第 %1 页 共 %2 页"_s.arg(pages_ + 1).arg(foot_->pages);
        page_.items.push_back(print::DrawnItem::textAt(left(), y, foot_->text, foot_->font));
        page_.items.push_back(
            print::DrawnItem::textAt(right() - textWidth(number, foot_->font), y, number, foot_->font));
    }
    print::PrintError error = sink_.take(std::move(page_));
    // The cursor and count move on even when the sink reports an error.
    page_ = {};
    y_ = paper_.margin;
    ++pages_;
    return error;
}

print::PrintError PageFlow::needRoom(int height)
{
    // An empty page is never turned: something taller than a page would gain no room and only send
    // out a blank one.
    if (roomLeft() >= height || !pageStarted())
        return {};
    return newPage();
}

print::PrintError PageFlow::line(const QString& text, const print::PrintFont& font, bool centred)
{
    const int height = lineHeight(font);
    // This comes before y_ is used, since turning the page moves it back to the top.
    if (print::PrintError error = needRoom(height))
        return error;
    const int x = centred ? (left() + right() - textWidth(text, font)) / 2 : left();
    page_.items.push_back(print::DrawnItem::textAt(x, y_, text, font));
    y_ += height;
    return {};
}

void PageFlow::rule(int width, bool dashed)
{
    if (!dashed) {
        page_.items.push_back(print::DrawnItem::line(left(), y_, right(), y_, width));
        return;
    }
    // Dashes of 120 twips with gaps as long, the last one cut at the right margin.
    for (int x = left(); x < right(); x += 240)
        page_.items.push_back(print::DrawnItem::line(x, y_, std::min(x + 120, right()), y_, width));
}

void PageFlow::rowOf(const QStringList& cells, const std::vector<int>& widths, const std::vector<TableColumn>& columns,
                     const print::PrintFont& font)
{
    const int textY = y_ + (rowHeight(lineHeight(font)) - lineHeight(font)) / 2;
    int x = left();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // value() gives an empty string for a row with fewer cells than columns, so short rows are
        // allowed.
        const QString text = cells.value(int(c));
        const int textX =
            columns[c].alignRight ? x + widths[c] - CellPadding / 2 - textWidth(text, font) : x + CellPadding / 2;
        if (!text.isEmpty())
            page_.items.push_back(print::DrawnItem::textAt(textX, textY, text, font));
        x += widths[c];
    }
    y_ += rowHeight(lineHeight(font));
}

std::vector<int> PageFlow::widthsOf(const std::vector<TableColumn>& columns, const std::vector<QStringList>& rows,
                                    const print::PrintFont& font) const
{
    // Headings are drawn bold, so they are measured bold.
    print::PrintFont headingFont = font;
    headingFont.bold = true;
    std::vector<int> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        int width = textWidth(columns[c].heading, headingFont);
        for (const QStringList& row : rows)
            width = std::max(width, textWidth(row.value(int(c)), font));
        widths.push_back(width + CellPadding);
    }
    return widths;
}

print::PrintError PageFlow::table(const std::vector<TableColumn>& columns, const std::vector<QStringList>& rows,
                                  const print::PrintFont& wanted)
{
    // A table wider than the paper is set in a smaller type, down to 6 points.
    print::PrintFont font = wanted;
    std::vector<int> widths = widthsOf(columns, rows, font);
    const auto total = [&] {
        int sum = 0;
        for (int w : widths)
            sum += w;
        return sum;
    };
    while (total() > right() - left() && font.points > 6) {
        font.points = std::max(6.0, font.points - 0.5);
        // Widths are measured again at each size, because the padding does not shrink with the
        // type.
        widths = widthsOf(columns, rows, font);
    }
    print::PrintFont headingFont = font;
    headingFont.bold = true;
    QStringList headings;
    for (const TableColumn& column : columns)
        headings << column.heading;
    const int height = rowHeight(lineHeight(font));
    const auto heading = [&]() -> print::PrintError {
        // Keeps the headings from standing alone at the foot of a page. With a line height of 240
        // a row is 360: of the 1080 asked for, the gap takes 120 and the headings 360, leaving 600
        // for a first row.
        if (print::PrintError error = needRoom(3 * height))
            return error;
        if (y_ > top())
            space(height - lineHeight(font)); // clear of the line above
        rule();
        rowOf(headings, widths, columns, headingFont);
        rule();
        return {};
    };
    if (print::PrintError error = heading())
        return error;
    for (const QStringList& row : rows) {
        if (roomLeft() < height) {
            if (print::PrintError error = newPage())
                return error;
            if (print::PrintError error = heading())
                return error;
        }
        rowOf(row, widths, columns, font);
    }
    rule();
    // This may take the cursor past the bottom; the next needRoom() then turns the page.
    space(height - lineHeight(font));
    return {};
}

print::PrintError PageFlow::finish()
{
    // Only drawn items count, so a page with nothing but spacing is not sent.
    if (!pageStarted())
        return {};
    return newPage();
}

} // namespace wy::payments
