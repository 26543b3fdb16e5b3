/*
 * Builds the two print layouts, DataReport1 for ordinary reports and DataReport2 for fee slips, as
 * sections filled with controls. Fixed labels come from the tables below through addStored; the
 * columns get hidden slots from addSlots, for each role at least StoredColumnSlots of them. A slot
 * is known by its name alone, so code that fills or shows one has to get that name from slotName.
 */
#include "reports/report_layouts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

using print::BandRole;
using print::ControlKind;
using print::ReportControl;
using print::ReportSection;
using print::TextAlign;

// One fixed control as the tables list it. Entries that end early take left alignment and width 0.
struct StoredControl {
    ControlKind kind;
    const char* name;
    const char16_t* caption;
    bool visible;
    TextAlign align = TextAlign::Left;
    int width = 0;
};

constexpr auto Lbl = ControlKind::Label;
constexpr auto Centred = TextAlign::Centre;

// The page header of DataReport1 after its column slotCount.
const StoredControl OrdinaryHeading[] = {
    {Lbl, "txtBT", u"报表标题", true, Centred},
    {Lbl, "Label31", u"编制单位：", true},
    {Lbl, "lblPage", u"第", false},
    {Lbl, "Label36", u"页 共", false},
    {Lbl, "Label37", u"页", false},
    {Lbl, "Label33", u"%p", false, Centred},
    {Lbl, "Label35", u"%P", false, Centred},
};

// The report footer of DataReport1 after its column slotCount.
const StoredControl OrdinaryFooterLines[] = {
    {Lbl, "Label32", u"操作员：", true},
    {Lbl, "Label34", u"打印日期：", true},
};

// The page header of DataReport2: the title stays hidden, the page-number
// placeholders keep their designed widths.
const StoredControl SlipHeading[] = {
    {Lbl, "txtBT", u"报表标题", false, Centred},
    {Lbl, "Label31", u"编制单位：", true},
    {Lbl, "lblPage", u"第", true},
    {Lbl, "Label36", u"页  共", true},
    {Lbl, "Label37", u"页", true},
    {Lbl, "Label33", u"%p", true, Centred, 615},
    {Lbl, "Label35", u"%P", true, Centred, 630},
};

// Both lines start hidden here, while the ordinary report's footer shows them.
const StoredControl SlipPageFooter[] = {
    {Lbl, "Label32", u"操作员：", false},
    {Lbl, "Label34", u"打印日期：", false},
};

// Columns up to StoredColumnSlots use the first prefix with the offset, later ones ownPrefix. The
// Shape ranges start 30 apart, so they stay distinct for up to 30 stored slots. Label31 to Label37
// are taken by the fixed lines, and the total labels begin after them at Label38.
struct SlotNaming {
    const char* storedPrefix;
    int storedOffset; // stored name = prefix + (offset + column)
    const char* ownPrefix;
};

SlotNaming naming(SlotRole role)
{
    switch (role) {
    case SlotRole::HeadLabel: return {"Label", 0, "HeadLabel"};
    case SlotRole::HeadBox: return {"Shape", 30, "HeadBox"};
    case SlotRole::Field: return {"Text", 0, "Field"};
    case SlotRole::BodyBox: return {"Shape", 0, "BodyBox"};
    case SlotRole::TotalLabel: return {"Label", 37, "TotalLabel"};
    case SlotRole::BlankBox: return {"Shape", 60, "BlankBox"};
    case SlotRole::TotalBox: return {"Shape", 90, "TotalBox"};
    }
    // Reached only for a value outside the listed roles, and gives null prefixes. A new role needs
    // a case of its own above.
    return {};
}

ReportControl storedControl(const StoredControl& stored)
{
    ReportControl control;
    control.kind = stored.kind;
    control.name = QString::fromLatin1(stored.name);
    // Reads up to the terminating zero and copies, so the control owns its text.
    control.caption = QString::fromUtf16(stored.caption);
    control.visible = stored.visible;
    control.align = stored.align;
    control.width = stored.width;
    return control;
}

// The table is taken by reference to keep its array type; as a pointer it would lose the length
// the loop needs.
void addStored(ReportSection& section, const auto& table)
{
    for (const StoredControl& stored : table)
        section.controls.push_back(storedControl(stored));
}

// One hidden slot of the role for each column.
void addSlots(ReportSection& section, SlotRole role, int columns)
{
    // Columns count from 1, as slotName expects.
    for (int column = 1; column <= columns; ++column) {
        ReportControl control;
        control.name = slotName(role, column);
        control.visible = false;
        // The default case covers the four box roles. Every label slot starts with the same
        // placeholder caption, whatever its column.
        switch (role) {
        case SlotRole::HeadLabel:
        case SlotRole::TotalLabel:
            control.kind = ControlKind::Label;
            control.caption = u"Label1"_s;
            control.align = TextAlign::Centre;
            break;
        case SlotRole::Field: control.kind = ControlKind::TextBox; break;
        default: control.kind = ControlKind::Box; break;
        }
        section.controls.push_back(control);
    }
}

// The parts both layouts share; the caller still has to set the sections.
print::ReportLayout baseLayout(const char* name, const char16_t* previewCaption)
{
    print::ReportLayout layout;
    layout.name = QString::fromLatin1(name);
    layout.defaultFont = {u"宋体"_s, 9};
    layout.previewCaption = QString::fromUtf16(previewCaption);
    return layout;
}

} // namespace

// Column 5 of HeadBox is "Shape35" while it is within the stored slots. Past them the offset is
// dropped and the role's own prefix is used, because going on counting would collide: 30 + 31
// gives Shape61, which is also column 1 of BlankBox.
QString slotName(SlotRole role, int column)
{
    const SlotNaming names = naming(role);
    if (column <= StoredColumnSlots)
        return QString::fromLatin1(names.storedPrefix) + QString::number(names.storedOffset + column);
    return QString::fromLatin1(names.ownPrefix) + QString::number(column);
}

print::ReportLayout ordinaryReportLayout(int columns)
{
    // A report with fewer columns still gets the full stored set, so the stored names exist in any
    // case; the spare slots simply stay hidden.
    const int slotCount = std::max(columns, StoredColumnSlots);
    print::ReportLayout layout = baseLayout("DataReport1", u"报表打印");
    ReportSection pageHeader{u"Section2"_s, BandRole::PageHeader, 1035, {}, {}};
    addSlots(pageHeader, SlotRole::HeadLabel, slotCount);
    addSlots(pageHeader, SlotRole::HeadBox, slotCount);
    // The fixed labels follow the column slots in the section, so their index depends on
    // slotCount; find them by name.
    addStored(pageHeader, OrdinaryHeading);
    ReportSection detail{u"Section1"_s, BandRole::Detail, 255, {}, {}};
    addSlots(detail, SlotRole::Field, slotCount);
    addSlots(detail, SlotRole::BodyBox, slotCount);
    ReportSection reportFooter{u"Section5"_s, BandRole::ReportFooter, 705, {}, {}};
    addSlots(reportFooter, SlotRole::TotalLabel, slotCount);
    addSlots(reportFooter, SlotRole::BlankBox, slotCount);
    addSlots(reportFooter, SlotRole::TotalBox, slotCount);
    addStored(reportFooter, OrdinaryFooterLines);
    // Section4 and Section3 are kept as empty bands. The other sections are moved from here and
    // must not be used afterwards.
    layout.sections = {{u"Section4"_s, BandRole::ReportHeader, 0, {}, {}},
                       std::move(pageHeader),
                       std::move(detail),
                       {u"Section3"_s, BandRole::PageFooter, 0, {}, {}},
                       std::move(reportFooter)};
    return layout;
}

print::ReportLayout feeSlipLayout(int columns)
{
    const int slotCount = std::max(columns, StoredColumnSlots);
    print::ReportLayout layout = baseLayout("DataReport2", u"报表预览");
    ReportSection pageHeader{u"Section2"_s, BandRole::PageHeader, 780, {}, {}};
    addStored(pageHeader, SlipHeading);
    ReportSection detail{u"Section1"_s, BandRole::Detail, 675, {}, {}};
    // A slip carries its column headings in the detail band, beside the values, so they repeat
    // with each record. In the ordinary layout the same two heading roles sit in the page header.
    addSlots(detail, SlotRole::Field, slotCount);
    addSlots(detail, SlotRole::BodyBox, slotCount);
    addSlots(detail, SlotRole::HeadLabel, slotCount);
    addSlots(detail, SlotRole::HeadBox, slotCount);
    ReportSection pageFooter{u"Section3"_s, BandRole::PageFooter, 495, {}, {}};
    // The operator and print date lines belong to the page footer here, not to the report footer
    // as in the ordinary layout.
    addStored(pageFooter, SlipPageFooter);
    ReportSection reportFooter{u"Section5"_s, BandRole::ReportFooter, 375, {}, {}};
    addSlots(reportFooter, SlotRole::TotalLabel, slotCount);
    addSlots(reportFooter, SlotRole::BlankBox, slotCount);
    addSlots(reportFooter, SlotRole::TotalBox, slotCount);
    // The bands are listed in the same order as in ordinaryReportLayout, and the roles match
    // section for section.
    layout.sections = {{u"Section4"_s, BandRole::ReportHeader, 0, {}, {}},
                       std::move(pageHeader),
                       std::move(detail),
                       std::move(pageFooter),
                       std::move(reportFooter)};
    return layout;
}

} // namespace wy::reports
