#include "reports/report_print_layout.h"

#include "billprint/print_settings.h"
#include "platform/text/numbers.h"
#include "reports/report_layouts.h"
#include "services/measurement.h"
#include "services/settings_text.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

using print::PrintFont;
using print::ReportControl;
using print::ReportSection;
using print::TextAlign;

const QString SongTi = u"宋体"_s;

// A font with the height of the row or gap it prints in.
struct RowStyle {
    int height = 0; // twips
    PrintFont font;
};

// The print settings block as the printers read it.
class PrintBlock {
public:
    explicit PrintBlock(const QString& settings) : settings_(settings) {}

    QString text(const char* key, const char16_t* fallback) const
    {
        return services::GetItemValue(settings_, QString::fromLatin1(key), QString::fromUtf16(fallback));
    }
    double number(const char* key, const char16_t* fallback) const
    {
        return billprint::settingNumber(text(key, fallback));
    }
    int twips(const char* key, const char16_t* fallback) const
    {
        return services::MMToTwips(float(number(key, fallback)));
    }
    // A margin or the body row height, with the report printers' default.
    int layoutTwips(const char16_t* key) const
    {
        return twips(QString::fromUtf16(key).toLatin1().constData(), billprint::reportLayoutDefault(key));
    }
    bool on(const char* key) const { return text(key, u"打印") == u"打印"_s; }
    PrintFont font(const char* nameKey, const char* sizeKey, const char16_t* sizeFallback) const
    {
        return {text(nameKey, u"宋体"), number(sizeKey, sizeFallback)};
    }

private:
    const QString& settings_;
};

int mm(float millimetres)
{
    return services::MMToTwips(millimetres);
}

int halfEven(double twips)
{
    return int(text::roundHalfEven(twips));
}

// The layout with the controls addressed by name.
class LayoutEditor {
public:
    LayoutEditor(print::ReportLayout& layout, const print::TextMetrics& metrics) : layout_(layout), metrics_(metrics) {}

    ReportSection& section(print::BandRole role) { return *layout_.section(role); }
    ReportControl& control(print::BandRole role, const char* name)
    {
        return *section(role).control(QString::fromLatin1(name));
    }
    ReportControl& slot(print::BandRole role, SlotRole slotRole, int column)
    {
        return *section(role).control(slotName(slotRole, column));
    }

    int width(const QString& text, const PrintFont& font) const { return metrics_.width(text, font); }
    int lineHeight(const PrintFont& font) const { return metrics_.lineHeight(font); }

    // A label with its font and caption, as wide and high as its text (plus extra width).
    void fitLabel(ReportControl& label, const PrintFont& font, const QString& caption, int extraWidth = 0) const
    {
        label.font = font;
        label.caption = caption;
        label.height = lineHeight(font);
        label.width = width(caption, font) + extraWidth;
    }

    // The lowest bottom of a section's visible controls.
    static int fittedHeight(const ReportSection& section)
    {
        int height = 0;
        for (const ReportControl& control : section.controls)
            if (control.visible)
                height = std::max(height, control.top + control.height);
        return height;
    }

private:
    print::ReportLayout& layout_;
    const print::TextMetrics& metrics_;
};

void place(ReportControl& control, int left, int top, int width, int height, bool visible = true)
{
    control.left = left;
    control.top = top;
    control.width = width;
    control.height = height;
    control.visible = visible;
}

void setMargins(print::ReportLayout& layout, const PrintBlock& block)
{
    layout.leftMargin = std::max(0, block.layoutTwips(u"L"));
    layout.rightMargin = std::max(0, block.layoutTwips(u"R"));
    layout.topMargin = std::max(0, block.layoutTwips(u"T"));
    layout.bottomMargin = std::max(0, block.layoutTwips(u"B"));
}

QString unitCaption(const PrintedReport& report)
{
    return u"编制单位："_s + report.unitName;
}

// The page-number line, 第 %p 页 共 %P 页, ending at the right edge of the table.
void chainPageNumbers(LayoutEditor& editor, double tableWidth)
{
    const auto label = [&editor](const char* name) -> ReportControl& {
        return editor.control(print::BandRole::PageHeader, name);
    };
    double left = tableWidth;
    for (const char* name : {"Label37", "Label35", "Label36", "Label33", "lblPage"}) {
        ReportControl& control = label(name);
        left -= control.width;
        control.left = int(std::floor(left));
    }
}

int headRowHeight(const PrintedReport& report)
{
    return report.headRowTwips > 0 ? report.headRowTwips : mm(7);
}

// A column head in its box of the head row (whose top is boxTop): centred when
// it fits, else across the column 1 mm in and 1 mm down, as high as the row
// less 3 mm (room for a wrapped head). A fee slip's head sits 1 mm lower and
// treats a font taller than the row as a head too wide.
void placeHead(const LayoutEditor& editor, ReportControl& label, const QString& caption, const RowStyle& head, int left,
               int boxTop, int columnWidth, bool slip)
{
    label.font = head.font;
    label.caption = caption;
    const int textWidth = editor.width(caption, head.font);
    const int spare = columnWidth - textWidth;
    const int textHeight = editor.lineHeight(head.font);
    const int room = head.height - textHeight;
    if (spare < 0 || (slip && room < 0))
        place(label, spare < 0 ? left + mm(1) : left + spare / 2, boxTop + mm(1),
              spare < 0 ? columnWidth : textWidth + mm(1), head.height - mm(3));
    else if (room < 0)
        place(label, left + spare / 2, boxTop, textWidth + mm(1), head.height);
    else
        place(label, left + spare / 2, boxTop + room / 2 + (slip ? mm(1) : 0), textWidth + mm(1), textHeight);
}

TextAlign alignmentOf(int type, bool wideNumbers)
{
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return TextAlign::Right;
    case 7: return TextAlign::Centre;
    case 17:
    case 20:
    case 131: return wideNumbers ? TextAlign::Right : TextAlign::Left;
    default: return TextAlign::Left;
    }
}

// A column's field: its value in the body font, numbers right (numeric types
// beyond 2 to 6 too when wideNumbers), dates centred, the rest left.
ReportControl& boundField(ReportControl& field, const ReportColumn& column, const RowStyle& body, bool wideNumbers)
{
    field.dataField = column.name;
    field.align = alignmentOf(column.type, wideNumbers);
    field.font = body.font;
    return field;
}

// A total in the second of two rows of the given height: centred "合计",
// right-aligned totals, vertically centred in its box.
void placeTotal(const LayoutEditor& editor, ReportControl& label, const QString& caption, const RowStyle& body,
                int left, int columnWidth)
{
    label.font = body.font;
    label.caption = caption;
    label.align = caption == u"合计"_s ? TextAlign::Centre : TextAlign::Right;
    const int textHeight = editor.lineHeight(body.font);
    const int spare = body.height - textHeight;
    if (spare >= 0)
        place(label, left + mm(1), body.height + spare / 2, columnWidth - mm(2), textHeight);
    else
        place(label, left + mm(1), body.height, columnWidth - mm(2), body.height);
}

// The rows of the table and the printed width of each column (0 for one not
// printed), with their sum, the table's width.
struct TableStyle {
    RowStyle head;
    RowStyle body;
    std::vector<double> widths;
    double width = 0;
};

TableStyle tableStyle(const PrintedReport& report, const PrintBlock& block)
{
    TableStyle table{{headRowHeight(report), block.font("YBT2", "YBT3", u"12")},
                     {block.layoutTwips(u"XJ1"), block.font("XJ2", "XJ3", u"12")},
                     printedWidths(report.widthRatios, block.number("YBT3", u"12")),
                     0};
    for (double width : table.widths)
        table.width += width;
    return table;
}

// The totals block of a column in the report footer: an empty ruled row,
// then the row with the column's total.
void placeTotals(LayoutEditor& editor, const PrintedReport& report, int column, int left, int width,
                 const RowStyle& body, bool ruled)
{
    using print::BandRole;
    place(editor.slot(BandRole::ReportFooter, SlotRole::BlankBox, column), left, 0, width, body.height, ruled);
    place(editor.slot(BandRole::ReportFooter, SlotRole::TotalBox, column), left, body.height, width, body.height,
          ruled);
    placeTotal(editor, editor.slot(BandRole::ReportFooter, SlotRole::TotalLabel, column),
               report.totals[size_t(column - 1)], body, left, width);
}

// Calls place(column from 1, its left edge, its width) for each printed
// column, left to right; a column that is not printed takes no room.
void forEachPrintedColumn(const std::vector<double>& widths, const std::function<void(int, int, int)>& place)
{
    int x = 0;
    for (int k = 1; k <= int(widths.size()); ++k) {
        const double width = widths[size_t(k - 1)];
        if (width == 0)
            continue;
        place(k, x, halfEven(width));
        x = halfEven(x + width);
    }
}

} // namespace

std::vector<double> printedWidths(const std::vector<double>& ratios, double headPoints)
{
    std::vector<double> widths;
    widths.reserve(ratios.size());
    for (double ratio : ratios)
        widths.push_back(ratio < 20 ? 0 : ratio * headPoints);
    return widths;
}

print::ReportLayout layOutOrdinaryReport(const PrintedReport& report, const QString& settings,
                                         const print::TextMetrics& metrics)
{
    using print::BandRole;
    const PrintBlock block(settings);
    const RowStyle title{block.twips("BT1", u"2"), block.font("BT2", "BT3", u"20")};
    const PrintFont unitFont{SongTi, block.number("YBT3", u"12")};
    const PrintFont pageFont{SongTi, block.number("YBT3", u"11")};
    const TableStyle table = tableStyle(report, block);
    const RowStyle& head = table.head;
    const RowStyle& body = table.body;
    const std::vector<double>& widths = table.widths;
    const double tableWidth = table.width;
    const RowStyle footer{mm(3), {SongTi, block.number("YBT3", u"11")}};
    const bool ruled = block.on("BGX");

    print::ReportLayout layout = ordinaryReportLayout(int(report.columns.size()));
    LayoutEditor editor(layout, metrics);
    setMargins(layout, block);

    ReportControl& titleLabel = editor.control(BandRole::PageHeader, "txtBT");
    editor.fitLabel(titleLabel, title.font, report.title);
    titleLabel.top = 0;
    const int centred = halfEven((tableWidth - titleLabel.width) / 2);
    titleLabel.left = centred < 0 ? mm(5) : centred;

    ReportControl& unit = editor.control(BandRole::PageHeader, "Label31");
    editor.fitLabel(unit, unitFont, unitCaption(report), 5);
    unit.visible = block.on("BZDW");
    unit.left = 0;
    unit.top = titleLabel.top + titleLabel.height + title.height;

    const bool pageNumbers = block.on("YM");
    for (const char* name : {"lblPage", "Label36", "Label37", "Label33", "Label35"}) {
        ReportControl& label = editor.control(BandRole::PageHeader, name);
        label.visible = pageNumbers;
        editor.fitLabel(label, pageFont, label.caption, std::string_view(name) == "Label36" ? 15 : 5);
        label.top = unit.top;
    }
    chainPageNumbers(editor, tableWidth);

    const int boxTop = unit.top + unit.height + mm(2);
    const int bodyTextHeight = editor.lineHeight(body.font);
    forEachPrintedColumn(widths, [&](int k, int x, int w) {
        const ReportColumn& column = report.columns[size_t(k - 1)];
        place(editor.slot(BandRole::PageHeader, SlotRole::HeadBox, k), x, boxTop, w, head.height, ruled);
        placeHead(editor, editor.slot(BandRole::PageHeader, SlotRole::HeadLabel, k), column.caption, head, x, boxTop, w,
                  false);

        place(editor.slot(BandRole::Detail, SlotRole::BodyBox, k), x, 0, w, body.height, ruled);
        ReportControl& field = boundField(editor.slot(BandRole::Detail, SlotRole::Field, k), column, body, true);
        // Centred in its row and ending at the row's bottom, so that the ruled rows meet.
        const int spare = body.height - bodyTextHeight;
        if (spare < 0)
            place(field, x + mm(0.5f), 0, w - mm(1), body.height);
        else
            place(field, x + mm(0.5f), spare / 2, w - mm(1), body.height - spare / 2);
        if (report.totalsRow)
            placeTotals(editor, report, k, x, w, body, ruled);
    });

    const int linesTop = footer.height + (report.totalsRow ? 2 * body.height : 0);
    ReportControl& operatorLine = editor.control(BandRole::ReportFooter, "Label32");
    editor.fitLabel(operatorLine, footer.font, u"操作员："_s + report.operatorName);
    operatorLine.visible = block.on("CZY");
    operatorLine.left = 0;
    operatorLine.top = linesTop;
    ReportControl& dateLine = editor.control(BandRole::ReportFooter, "Label34");
    const QDate date = report.printDate;
    editor.fitLabel(dateLine, footer.font,
                    u"打印日期：%1年%2月%3日"_s.arg(date.year()).arg(date.month()).arg(date.day()));
    dateLine.visible = block.on("DYSJ");
    dateLine.left = std::max(0, int(tableWidth) - dateLine.width);
    dateLine.top = linesTop;

    for (BandRole role : {BandRole::PageHeader, BandRole::Detail, BandRole::PageFooter, BandRole::ReportFooter})
        editor.section(role).height = 0;
    layout.width = int(std::ceil(tableWidth));
    return layout;
}

print::ReportLayout layOutFeeSlips(const PrintedReport& report, const QString& settings, bool measuredPageNumbers,
                                   const print::TextMetrics& metrics)
{
    using print::BandRole;
    const PrintBlock block(settings);
    const int titleGap = block.twips("BT1", u"2");
    const PrintFont unitFont{SongTi, 12};
    const PrintFont pageFont{SongTi, 11};
    const TableStyle table = tableStyle(report, block);
    const RowStyle& head = table.head;
    const RowStyle& body = table.body;
    const std::vector<double>& widths = table.widths;
    const double tableWidth = table.width;

    print::ReportLayout layout = feeSlipLayout(int(report.columns.size()));
    LayoutEditor editor(layout, metrics);
    setMargins(layout, block);

    // The title stays hidden: the slips' heading is the unit and the page number.
    ReportControl& unit = editor.control(BandRole::PageHeader, "Label31");
    editor.fitLabel(unit, unitFont, unitCaption(report));
    unit.left = 0;
    unit.top = titleGap;
    for (const char* name : {"lblPage", "Label36", "Label37", "Label33", "Label35"}) {
        ReportControl& label = editor.control(BandRole::PageHeader, name);
        const int storedWidth = label.width;
        editor.fitLabel(label, pageFont, label.caption);
        if (!measuredPageNumbers && storedWidth > 0)
            label.width = storedWidth;
        label.top = unit.top;
    }
    chainPageNumbers(editor, tableWidth);

    const int bodyTextHeight = editor.lineHeight(body.font);
    forEachPrintedColumn(widths, [&](int k, int x, int w) {
        const ReportColumn& column = report.columns[size_t(k - 1)];
        place(editor.slot(BandRole::Detail, SlotRole::HeadBox, k), x, 0, w, head.height);
        placeHead(editor, editor.slot(BandRole::Detail, SlotRole::HeadLabel, k), column.caption, head, x, 0, w, true);
        place(editor.slot(BandRole::Detail, SlotRole::BodyBox, k), x, head.height, w, body.height);
        ReportControl& field = boundField(editor.slot(BandRole::Detail, SlotRole::Field, k), column, body, false);
        const int spare = body.height - bodyTextHeight;
        if (spare < 0)
            place(field, x + mm(1), head.height, w - mm(2), body.height);
        else
            place(field, x + mm(1), head.height + spare / 2, w - mm(2), bodyTextHeight + spare / 2 + 10);
        if (report.totalsRow)
            placeTotals(editor, report, k, x, w, body, true);
    });

    // Each slip and the heading keep 3 mm below their lowest control.
    for (BandRole role : {BandRole::PageHeader, BandRole::Detail})
        editor.section(role).height = LayoutEditor::fittedHeight(editor.section(role)) + mm(3);
    editor.section(BandRole::ReportFooter).height = 0;
    editor.section(BandRole::PageFooter).height = 0;
    layout.width = int(std::ceil(tableWidth));
    return layout;
}

} // namespace wy::reports
