#include "platform/print/layout_engine.h"

#include "platform/print/word_wrap.h"
#include "platform/text/format.h"

#include <algorithm>

namespace wy::print {

namespace {

bool holdsPageNumbers(const ReportControl& control)
{
    return control.kind == ControlKind::Label
        && (control.caption.contains(QLatin1String("%p")) || control.caption.contains(QLatin1String("%P")));
}

// What a band prints for the current row, placed at (0, 0).
struct BandContent {
    int height = 0;
    std::vector<DrawnItem> items;
    std::vector<const ReportControl*> pageNumberLabels; // filled in once the pages are counted
};

struct PageNumberLabel {
    int page;
    int x;
    int y;
    const ReportControl* control;
};

class Engine {
public:
    Engine(const ReportLayout& layout, LayoutRows& rows, int paperWidth, int paperHeight, const TextMetrics& metrics)
        : layout_(layout), rows_(rows), metrics_(metrics)
    {
        result_.model.paperWidth = paperWidth;
        result_.model.paperHeight = paperHeight;
    }

    LayoutResult run();

private:
    BandContent build(const ReportSection* section);
    int appendText(std::vector<DrawnItem>& items, const ReportControl& control, const QString& text) const;
    QString textBoxText(const ReportControl& control);
    void place(const BandContent& content, int page, int top);
    void flow(const ReportSection* section);
    void startPage(bool first);
    void finishPage();
    std::vector<std::vector<text::Value>> groupKeys(const std::vector<const ReportSection*>& headers);
    void fillPageNumbers();

    const ReportLayout& layout_;
    LayoutRows& rows_;
    const TextMetrics& metrics_;
    LayoutResult result_;
    std::vector<PageNumberLabel> pageNumberLabels_;
    int y_ = 0;
    int bodyTop_ = 0;
    int footerHeight_ = 0;
};

PrintFont fontOf(const ReportLayout& layout, const ReportControl& control)
{
    return control.font.value_or(layout.defaultFont);
}

int Engine::appendText(std::vector<DrawnItem>& items, const ReportControl& control, const QString& text) const
{
    const PrintFont font = fontOf(layout_, control);
    const QStringList lines = wrapText(text, control.width, font, metrics_);
    const int lineHeight = std::max(1, metrics_.lineHeight(font));
    const int shown = control.canGrow ? int(lines.size())
                                      : std::clamp(control.height / lineHeight, 1, std::max(1, int(lines.size())));
    for (int i = 0; i < shown && i < lines.size(); ++i) {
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
    if (control.dataField.isEmpty())
        return {};
    const std::optional<text::Value> value = rows_.value(control.dataField);
    if (!value) {
        if (!result_.error)
            result_.error = PrintError::failed(QStringLiteral("数据字段“%1”不存在。").arg(control.dataField));
        return {};
    }
    if (value->isNull() || value->isEmpty())
        return {};
    if (value->kind() == text::Value::Kind::Text || control.format.isEmpty())
        return value->toText();
    return text::format(*value, control.format).toText();
}

BandContent Engine::build(const ReportSection* section)
{
    BandContent content;
    if (!section)
        return content;
    content.height = section->height;
    for (const ReportControl& control : section->controls) {
        if (!control.visible)
            continue;
        int bottom = control.top + control.height;
        switch (control.kind) {
        case ControlKind::Line:
            content.items.push_back(
                DrawnItem::line(control.left, control.top, control.left + control.width, control.top + control.height));
            break;
        case ControlKind::Box:
            content.items.push_back(
                DrawnItem::box(control.left, control.top, control.left + control.width, control.top + control.height));
            break;
        case ControlKind::Label:
            if (holdsPageNumbers(control))
                content.pageNumberLabels.push_back(&control);
            else
                bottom = appendText(content.items, control, control.caption);
            break;
        case ControlKind::TextBox: bottom = appendText(content.items, control, textBoxText(control)); break;
        }
        content.height = std::max(content.height, bottom);
    }
    return content;
}

void Engine::place(const BandContent& content, int page, int top)
{
    std::vector<DrawnItem>& items = result_.model.pages[page].items;
    const int left = layout_.leftMargin;
    for (DrawnItem item : content.items) {
        item.x += left;
        item.y += top;
        if (item.kind != DrawnItem::Kind::Text) {
            item.x2 += left;
            item.y2 += top;
        }
        items.push_back(std::move(item));
    }
    for (const ReportControl* control : content.pageNumberLabels)
        pageNumberLabels_.push_back({page, left, top, control});
}

void Engine::flow(const ReportSection* section)
{
    if (!section)
        return;
    const BandContent content = build(section);
    const int limit = result_.model.paperHeight - layout_.bottomMargin - footerHeight_;
    if (y_ + content.height > limit && y_ > bodyTop_) {
        finishPage();
        startPage(false);
    }
    place(content, int(result_.model.pages.size()) - 1, y_);
    y_ += content.height;
}

void Engine::startPage(bool first)
{
    result_.model.pages.emplace_back();
    y_ = layout_.topMargin;
    footerHeight_ = build(layout_.section(BandRole::PageFooter)).height;
    if (first) {
        const BandContent header = build(layout_.section(BandRole::ReportHeader));
        place(header, 0, y_);
        y_ += header.height;
    }
    const BandContent pageHeader = build(layout_.section(BandRole::PageHeader));
    place(pageHeader, int(result_.model.pages.size()) - 1, y_);
    y_ += pageHeader.height;
    bodyTop_ = y_;
}

void Engine::finishPage()
{
    const BandContent footer = build(layout_.section(BandRole::PageFooter));
    place(footer, int(result_.model.pages.size()) - 1,
          result_.model.paperHeight - layout_.bottomMargin - footer.height);
}

std::vector<std::vector<text::Value>> Engine::groupKeys(const std::vector<const ReportSection*>& headers)
{
    std::vector<std::vector<text::Value>> keys(rows_.rowCount());
    for (int row = 0; row < int(keys.size()); ++row) {
        rows_.moveTo(row);
        for (const ReportSection* header : headers)
            keys[row].push_back(rows_.value(header->groupField).value_or(text::Value::null()));
    }
    return keys;
}

void Engine::fillPageNumbers()
{
    const QString count = QString::number(result_.model.pages.size());
    for (const PageNumberLabel& label : pageNumberLabels_) {
        QString caption = label.control->caption;
        caption.replace(QLatin1String("%P"), count).replace(QLatin1String("%p"), QString::number(label.page + 1));
        BandContent content;
        appendText(content.items, *label.control, caption);
        const int top = label.y;
        std::vector<DrawnItem>& items = result_.model.pages[label.page].items;
        for (DrawnItem item : content.items) {
            item.x += label.x;
            item.y += top;
            items.push_back(std::move(item));
        }
    }
}

LayoutResult Engine::run()
{
    if (layout_.width + layout_.leftMargin + layout_.rightMargin > result_.model.paperWidth) {
        result_.error = {PrintError::Kind::PaperTooNarrow, QStringLiteral("纸张宽度容纳不下报表宽度与左右边距。")};
        return std::move(result_);
    }
    std::vector<const ReportSection*> groupHeaders;
    for (const ReportSection& section : layout_.sections)
        if (section.role == BandRole::GroupHeader)
            groupHeaders.push_back(&section);
    std::vector<const ReportSection*> groupFooters;
    for (const ReportSection* header : groupHeaders) {
        const ReportSection* footer = nullptr;
        for (const ReportSection& section : layout_.sections)
            if (section.role == BandRole::GroupFooter
                && section.groupField.compare(header->groupField, Qt::CaseInsensitive) == 0)
                footer = &section;
        groupFooters.push_back(footer);
    }
    const std::vector<std::vector<text::Value>> keys = groupKeys(groupHeaders);
    // The outermost group level whose key differs between two rows; the level count when none does.
    const auto changedLevel = [&](int a, int b) {
        const auto mismatch = std::mismatch(keys[a].begin(), keys[a].end(), keys[b].begin());
        return int(mismatch.first - keys[a].begin());
    };

    const int rowCount = rows_.rowCount();
    if (rowCount > 0)
        rows_.moveTo(0);
    startPage(true);
    const ReportSection* detail = layout_.section(BandRole::Detail);
    for (int row = 0; row < rowCount && !result_.error; ++row) {
        rows_.moveTo(row);
        const int opened = row == 0 ? 0 : changedLevel(row - 1, row);
        for (int level = opened; level < int(groupHeaders.size()); ++level)
            flow(groupHeaders[level]);
        flow(detail);
        const int closed = row + 1 < rowCount ? changedLevel(row, row + 1) : 0;
        for (int level = int(groupFooters.size()) - 1; level >= closed; --level)
            flow(groupFooters[level]);
    }
    flow(layout_.section(BandRole::ReportFooter));
    finishPage();
    if (result_.error) {
        result_.model.pages.clear();
        return std::move(result_);
    }
    fillPageNumbers();
    return std::move(result_);
}

} // namespace

LayoutResult layOutReport(const ReportLayout& layout, LayoutRows& rows, int paperWidth, int paperHeight,
                          const TextMetrics& metrics)
{
    return Engine(layout, rows, paperWidth, paperHeight, metrics).run();
}

} // namespace wy::print
