/*
 * Turns a report layout and its rows into pages of positioned items. An Engine makes one pass:
 * run() walks the rows with one row of look-ahead, flow() builds each band at the origin and
 * breaks the page when the band would reach into the page footer, and place() shifts the items
 * onto the page in progress. startPage() and finishPage() must alternate, because page_, y_,
 * bodyTop_ and footerHeight_ describe that one page. The first failure stays in error_, and from
 * then on no page reaches the sink. The public functions put a counting pass in front when one is
 * needed.
 */
#include "platform/print/layout_engine.h"

#include "platform/print/word_wrap.h"
#include "platform/text/format.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::print {

namespace {

bool holdsPageNumbers(const ReportControl& control)
{
    return control.kind == ControlKind::Label
        && (control.caption.contains(QLatin1String("%p")) || control.caption.contains(QLatin1String("%P")));
}

// Only the capital "%P" asks for the total and so for a counting pass; "%p" is known during layout
// as pagesDone_ + 1. Text boxes are not searched, since build() replaces the marks in labels only.
bool showsPageCount(const ReportLayout& layout)
{
    for (const ReportSection& section : layout.sections)
        for (const ReportControl& control : section.controls)
            if (control.visible && control.kind == ControlKind::Label && control.caption.contains(QLatin1String("%P")))
                return true;
    return false;
}

// The values one row gives the layout: one per field that a text box or a
// group names, in the order of fields(). A field the rows lack stays nullopt.
using RowValues = std::vector<std::optional<text::Value>>;

// Lives for one pass. It keeps references to the layout, rows, sink and metrics, and pointers to
// sections inside the layout, so these must outlive run() and the sections must not change
// meanwhile.
class Engine {
public:
    Engine(const ReportLayout& layout, LayoutRows& rows, int paperWidth, int paperHeight, PageSink& sink,
           const TextMetrics& metrics, int pageCount)
        : layout_(layout), rows_(rows), sink_(sink), metrics_(metrics), paperWidth_(paperWidth),
          paperHeight_(paperHeight), pageCount_(pageCount)
    {
        collectFields();
    }

    StreamedLayout run();

private:
    void collectFields();
    int fieldIndex(const QString& field) const;
    RowValues readRow() const;
    std::vector<text::Value> groupKeys(const RowValues& row) const;

    int build(const ReportSection* section, std::vector<DrawnItem>& items);
    int appendText(std::vector<DrawnItem>& items, const ReportControl& control, const QString& text) const;
    QString textBoxText(const ReportControl& control);
    void place(const std::vector<DrawnItem>& items, int top);
    void flow(const ReportSection* section);
    void startPage(bool first);
    void finishPage();
    // Keeps the first error only. An empty error, such as a successful take() returns, passes
    // through without effect.
    void fail(PrintError error)
    {
        if (!error_)
            error_ = std::move(error);
    }

    const ReportLayout& layout_;
    LayoutRows& rows_;
    PageSink& sink_;
    const TextMetrics& metrics_;
    const int paperWidth_;
    const int paperHeight_;
    const int pageCount_; // 0 while it is being counted

    QStringList fields_;
    std::vector<const ReportSection*> groupHeaders_;
    std::vector<const ReportSection*> groupFooters_;
    std::vector<int> groupFieldIndex_;
    const RowValues* row_ = nullptr; // the row the bands print; none before the first

    PrintError error_;
    Page page_;
    int pagesDone_ = 0;
    int y_ = 0;
    int bodyTop_ = 0;
    int footerHeight_ = 0;
};

// Fixes the field order that readRow(), groupKeys() and textBoxText() share. Group levels follow
// the order of the header sections, outermost first, and the three group vectors run parallel, one
// entry per level.
void Engine::collectFields()
{
    const auto add = [&](const QString& field) {
        if (!field.isEmpty() && fieldIndex(field) < 0)
            fields_ << field;
    };
    for (const ReportSection& section : layout_.sections) {
        for (const ReportControl& control : section.controls)
            if (control.visible && control.kind == ControlKind::TextBox)
                add(control.dataField);
        if (section.role == BandRole::GroupHeader) {
            add(section.groupField);
            groupHeaders_.push_back(&section);
        }
    }
    for (const ReportSection* header : groupHeaders_) {
        groupFieldIndex_.push_back(fieldIndex(header->groupField));
        // Stays null for a group without a footer, which flow() then skips; of several footers
        // naming the same field the last one is used.
        const ReportSection* footer = nullptr;
        for (const ReportSection& section : layout_.sections)
            if (section.role == BandRole::GroupFooter
                && section.groupField.compare(header->groupField, Qt::CaseInsensitive) == 0)
                footer = &section;
        groupFooters_.push_back(footer);
    }
}

int Engine::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Copies the values out of the row source, because run() moves on to the next row while the
// footers of this one are still to print.
RowValues Engine::readRow() const
{
    RowValues values;
    values.reserve(fields_.size());
    for (const QString& field : fields_)
        values.push_back(rows_.value(field));
    return values;
}

std::vector<text::Value> Engine::groupKeys(const RowValues& row) const
{
    std::vector<text::Value> keys;
    // An index of -1 belongs to a header without a group field; its key is null for every row.
    for (int index : groupFieldIndex_)
        keys.push_back(index >= 0 ? row[index].value_or(text::Value::null()) : text::Value::null());
    return keys;
}

PrintFont fontOf(const ReportLayout& layout, const ReportControl& control)
{
    return control.font.value_or(layout.defaultFont);
}

// Adds one item per printed line and returns the bottom edge the control needs. With top 100,
// height 500 and three lines of 220, a growing control returns 100 + 660 = 760; a fixed one prints
// 500 / 220 = 2 lines and returns 600.
int Engine::appendText(std::vector<DrawnItem>& items, const ReportControl& control, const QString& text) const
{
    const PrintFont font = fontOf(layout_, control);
    const QStringList lines = wrapText(text, control.width, font, metrics_);
    // At least 1, because the height is divided by it below.
    const int lineHeight = std::max(1, metrics_.lineHeight(font));
    // A fixed control shows at least one line even when it is lower than the line height. The
    // inner max keeps the clamp's bounds in order when there are no lines, and the loop's second
    // condition then prints nothing.
    const int shown = control.canGrow ? int(lines.size())
                                      : std::clamp(control.height / lineHeight, 1, std::max(1, int(lines.size())));
    for (int i = 0; i < shown && i < lines.size(); ++i) {
        // An empty line gives no item but keeps its place, since the offset comes from i.
        if (lines[i].isEmpty())
            continue;
        int x = control.left;
        if (control.align != TextAlign::Left) {
            const int spare = control.width - metrics_.width(lines[i], font);
            x += control.align == TextAlign::Right ? spare : spare / 2;
        }
        items.push_back(DrawnItem::textAt(x, control.top + i * lineHeight, lines[i], font));
    }
    const int grown = control.canGrow ? shown * lineHeight : 0;
    return control.top + std::max(control.height, grown);
}

QString Engine::textBoxText(const ReportControl& control)
{
    if (control.dataField.isEmpty() || !row_)
        return {};
    // The index is valid because collectFields() registered the field of every visible text box
    // and build() skips the invisible ones before calling here.
    const std::optional<text::Value>& value = (*row_)[fieldIndex(control.dataField)];
    if (!value) {
        fail(PrintError::failed(u"数据字段“%1”不存在。"_s.arg(control.dataField)));
        return {};
    }
    if (value->isNull() || value->isEmpty())
        return {};
    // The control's format applies to values other than text; text prints as it is.
    if (value->kind() == text::Value::Kind::Text || control.format.isEmpty())
        return value->toText();
    return text::format(*value, control.format).toText();
}

// What the band prints for the current row, placed at (0, 0); its height.
int Engine::build(const ReportSection* section, std::vector<DrawnItem>& items)
{
    if (!section)
        return 0;
    // The designed height is the minimum; a control that reaches lower stretches the band.
    int height = section->height;
    for (const ReportControl& control : section->controls) {
        if (!control.visible)
            continue;
        int bottom = control.top + control.height;
        switch (control.kind) {
        case ControlKind::Line:
            items.push_back(
                DrawnItem::line(control.left, control.top, control.left + control.width, control.top + control.height));
            break;
        case ControlKind::Box:
            items.push_back(
                DrawnItem::box(control.left, control.top, control.left + control.width, control.top + control.height));
            break;
        case ControlKind::Label:
            if (holdsPageNumbers(control)) {
                // bottom keeps the designed height here, so the counting pass, which prints 0 for
                // "%P", breaks its pages where the printing pass does.
                QString caption = control.caption;
                caption.replace(QLatin1String("%P"), QString::number(pageCount_))
                    .replace(QLatin1String("%p"), QString::number(pagesDone_ + 1));
                // A page number does not grow its band.
                appendText(items, control, caption);
            } else {
                bottom = appendText(items, control, control.caption);
            }
            break;
        case ControlKind::TextBox: bottom = appendText(items, control, textBoxText(control)); break;
        }
        height = std::max(height, bottom);
    }
    return height;
}

void Engine::place(const std::vector<DrawnItem>& items, int top)
{
    const int left = layout_.leftMargin;
    for (DrawnItem item : items) {
        item.x += left;
        item.y += top;
        // A text item has no second point, so its x2 and y2 stay 0.
        if (item.kind != DrawnItem::Kind::Text) {
            item.x2 += left;
            item.y2 += top;
        }
        page_.items.push_back(std::move(item));
    }
}

void Engine::flow(const ReportSection* section)
{
    if (!section || error_)
        return;
    std::vector<DrawnItem> items;
    const int height = build(section, items);
    const int limit = paperHeight_ - layout_.bottomMargin - footerHeight_;
    // With paper height 16838, bottom margin 720 and a footer of 400 the limit is 15718: a band of
    // 300 at 15500 would end at 15800 and moves on. The second condition lets a band taller than
    // the whole body print on a fresh page, where another break would gain no room.
    if (y_ + height > limit && y_ > bodyTop_) {
        finishPage();
        startPage(false);
    }
    place(items, y_);
    y_ += height;
}

void Engine::startPage(bool first)
{
    page_ = Page();
    y_ = layout_.topMargin;
    std::vector<DrawnItem> measured;
    // Built only for its height, which flow() needs to find its limit; finishPage() builds the
    // footer again to print it.
    footerHeight_ = build(layout_.section(BandRole::PageFooter), measured);
    std::vector<DrawnItem> items;
    if (first) {
        y_ += build(layout_.section(BandRole::ReportHeader), items);
        place(items, layout_.topMargin);
        items.clear();
    }
    const int top = y_;
    y_ += build(layout_.section(BandRole::PageHeader), items);
    place(items, top);
    // Marks the page as still without body bands, which is how flow() recognises a fresh page.
    bodyTop_ = y_;
}

void Engine::finishPage()
{
    std::vector<DrawnItem> items;
    const int height = build(layout_.section(BandRole::PageFooter), items);
    // The footer is set by its lower edge, so it ends at the bottom margin whatever its height.
    place(items, paperHeight_ - layout_.bottomMargin - height);
    if (!error_)
        fail(sink_.take(std::move(page_)));
    // Comes after the footer is built, which prints pagesDone_ + 1 as the number of this page.
    ++pagesDone_;
}

StreamedLayout Engine::run()
{
    if (PrintError narrow = checkPaperWidth(layout_, paperWidth_))
        return {narrow, 0};
    // The outermost group level whose key differs between two rows; the level count when none does.
    const auto changedLevel = [](const std::vector<text::Value>& a, const std::vector<text::Value>& b) {
        // Keys (A, 1) and (A, 2) give level 1, so only the inner group closes and reopens. Both
        // vectors have one key per level, as mismatch() needs.
        return int(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
    };

    RowValues current;
    bool have = rows_.next();
    if (have) {
        current = readRow();
        // The pointer stays valid for the whole pass, because later rows are moved into the same
        // variable. Without rows it stays null, and the headers and the report footer print with
        // empty text boxes.
        row_ = &current;
    }
    startPage(true);
    const ReportSection* detail = layout_.section(BandRole::Detail);
    std::vector<text::Value> previousKeys;
    bool first = true;
    while (have && !error_) {
        const std::vector<text::Value> keys = groupKeys(current);
        for (int level = first ? 0 : changedLevel(previousKeys, keys); level < int(groupHeaders_.size()); ++level)
            flow(groupHeaders_[level]);
        flow(detail);
        // The next row decides which groups close; their footers still print this row's values.
        RowValues following;
        const bool haveNext = rows_.next();
        if (haveNext)
            following = readRow();
        // After the last row every level closes. Footers run from the innermost level outwards,
        // the reverse of the headers.
        const int closed = haveNext ? changedLevel(keys, groupKeys(following)) : 0;
        for (int level = int(groupFooters_.size()) - 1; level >= closed; --level)
            flow(groupFooters_[level]);
        // After the last row current is left alone, so the report footer still prints that row's
        // values.
        if (haveNext)
            current = std::move(following);
        previousKeys = keys;
        have = haveNext;
        first = false;
    }
    // next() returns false both at the end and on a failure, so only error() tells them apart.
    // Checked before the report footer, so that a broken read does not end as a complete report.
    if (!rows_.error().isEmpty())
        fail(PrintError::failed(rows_.error()));
    flow(layout_.section(BandRole::ReportFooter));
    finishPage();
    return {error_, pagesDone_};
}

} // namespace

PrintError checkPaperWidth(const ReportLayout& layout, int paperWidth)
{
    if (layout.width + layout.leftMargin + layout.rightMargin > paperWidth)
        return {PrintError::Kind::PaperTooNarrow, u"纸张宽度容纳不下报表宽度与左右边距。"_s};
    return {};
}

StreamedLayout layOutReport(const ReportLayout& layout, LayoutRows& rows, int paperWidth, int paperHeight,
                            PageSink& sink, const TextMetrics& metrics)
{
    int pageCount = 0;
    if (showsPageCount(layout)) {
        PageCounter counter;
        const StreamedLayout counted = Engine(layout, rows, paperWidth, paperHeight, counter, metrics, 0).run();
        if (counted.error)
            return counted;
        // The counting pass has used up the rows. A layout without "%P" never gets here, so its
        // source need not be able to rewind.
        if (!rows.rewind())
            return {PrintError::failed(rows.error()), 0};
        pageCount = counter.pages();
    }
    return Engine(layout, rows, paperWidth, paperHeight, sink, metrics, pageCount).run();
}

LayoutResult layOutReport(const ReportLayout& layout, LayoutRows& rows, int paperWidth, int paperHeight,
                          const TextMetrics& metrics)
{
    LayoutResult result;
    result.model.paperWidth = paperWidth;
    result.model.paperHeight = paperHeight;
    PageCollector collector(result.model);
    result.error = layOutReport(layout, rows, paperWidth, paperHeight, collector, metrics).error;
    // Pages collected before the failure are dropped, while the paper size stays set.
    if (result.error)
        result.model.pages.clear();
    return result;
}

} // namespace wy::print
