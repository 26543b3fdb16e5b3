#pragma once
// Lines and tables laid down a page from the top, the page handed to its sink
// as soon as the next line does not fit: a statement or a run of notices
// keeps one page in memory whatever its length. Positions in twips.
#include "platform/print/page_sink.h"
#include "platform/print/text_metrics.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace wy::payments {

struct FlowPaper {
    int width = 11906; // A4 portrait
    int height = 16838;
    int margin = 720;
};

// A line at the foot of every page: its text at the left margin and
// "第 n 页 共 m 页" at the right.
struct PageFoot {
    QString text;
    print::PrintFont font;
    int pages = 0; // m: laid out once to count the pages, then again with their count
};

struct TableColumn {
    QString heading;
    bool alignRight = false; // amounts
};

class PageFlow {
public:
    PageFlow(const FlowPaper& paper, print::PageSink& sink, const print::TextMetrics& metrics);

    int left() const { return paper_.margin; }
    int right() const { return paper_.width - paper_.margin; }
    int top() const { return paper_.margin; }
    int bottom() const { return paper_.height - paper_.margin - footRoom_; }
    int y() const { return y_; }
    int roomLeft() const { return bottom() - y_; }
    int lineHeight(const print::PrintFont& font) const { return metrics_.lineHeight(font); }
    int textWidth(const QString& text, const print::PrintFont& font) const { return metrics_.width(text, font); }

    // Puts the foot on every page from here on, its room kept clear of the lines.
    void setFoot(const PageFoot& foot);

    // Starts a new page when fewer than height twips are left on this one.
    print::PrintError needRoom(int height);
    print::PrintError newPage();
    // Moves down to y on the current page (a notice's slot).
    void moveTo(int y) { y_ = y; }

    // One line of text at the left margin (or centred), moving down by its height.
    print::PrintError line(const QString& text, const print::PrintFont& font, bool centred = false);
    void rule(int width = 1, bool dashed = false);
    // A table of texts under its headings, each column as wide as its widest
    // text; the headings again on each page it continues on.
    print::PrintError table(const std::vector<TableColumn>& columns, const std::vector<QStringList>& rows,
                            const print::PrintFont& font);
    void space(int height) { y_ += height; }

    // Hands the last page over; none when nothing was drawn on it.
    print::PrintError finish();
    int pagesTaken() const { return pages_; }
    bool pageStarted() const { return !page_.items.empty(); }

private:
    void rowOf(const QStringList& cells, const std::vector<int>& widths, const std::vector<TableColumn>& columns,
               const print::PrintFont& font);
    std::vector<int> widthsOf(const std::vector<TableColumn>& columns, const std::vector<QStringList>& rows,
                              const print::PrintFont& font) const;

    const FlowPaper paper_;
    std::optional<PageFoot> foot_;
    int footRoom_ = 0;
    print::PageSink& sink_;
    const print::TextMetrics& metrics_;
    print::Page page_;
    int y_;
    int pages_ = 0;
};

} // namespace wy::payments
