/*
 * Builds the standard bill's layout from tables of fixed controls, with sizes and places in twips.
 * standardBillLayout turns each table entry into a control, adds the hidden spare labels and text
 * boxes to the detail band, and joins the bands in a fixed order. The result is a starting point:
 * adaptStandardBill later finds controls by name, places the spares, and changes fonts, formats
 * and heights. Names, name prefixes and band order are therefore relied on outside this code, and
 * a change here must be matched there.
 */
#include "billprint/standard_bill_layout.h"

using namespace Qt::StringLiterals;

namespace wy::billprint {

namespace {

using print::ControlKind;
using print::PrintFont;
using print::ReportControl;
using print::TextAlign;

const PrintFont SongTi105{u"宋体"_s, 10.5};

// One table entry. The defaults at the end let most entries stop after the height; a hidden or
// formatted control must spell out the alignment before it.
struct Fixed {
    ControlKind kind;
    QString name;
    QString text; // caption of a label, column of a text box
    int left, top, width, height;
    TextAlign align = TextAlign::Left;
    bool visible = true;
    QString format = {};
};

constexpr auto L = ControlKind::Label;
constexpr auto T = ControlKind::TextBox;
constexpr auto Ln = ControlKind::Line;
constexpr auto Right = TextAlign::Right;
constexpr auto Centre = TextAlign::Centre;
// The design's format for the six balances; adaptStandardBill overwrites it with the account set's
// currency format.
const QString Money = u"0.00####"_s;

// The set-up looks many of these up by name and fails the bill when one is missing. lblCol1 to
// lblCol9 also give the fee item columns their left edge and width, and the tops of Line3 and
// Line2 bound the item rows, so these numbers steer more than their own control.
const Fixed DetailControls[] = {
    {L, u"LblBT"_s, u"收费单"_s, 2235, 15, 6240, 360, Centre},
    {L, u"lblName"_s, u"名称："_s, 225, 495, 690, 225},
    {T, u"txtName"_s, u"用户名称"_s, 795, 495, 1215, 225},
    {L, u"lblWYNo"_s, u"编号："_s, 2070, 510, 675, 225},
    {T, u"txtWYNo"_s, u"用户编号"_s, 2595, 495, 990, 225},
    {L, u"lblWY"_s, u"地址："_s, 3915, 495, 690, 225, TextAlign::Left, false},
    {T, u"txtWY"_s, u"通讯地址"_s, 4455, 495, 1005, 225, TextAlign::Left, false},
    {L, u"lblPeriod"_s, u"费用期间："_s, 5670, 495, 1095, 225},
    // The period prints as one text (PeriodTextColumn, bound below) where year, "年", number and "期" stood,
    // reaching on to 单据编号: a font whose digits are wider than the design's would cut "期" off; their own
    // boxes stay, unseen.
    {T, u"txtPeriod"_s, u""_s, 6585, 495, 8415 - 6585, 225},
    {L, u"lblPeriod1"_s, u"年"_s, 7005, 495, 255, 225, TextAlign::Left, false},
    {T, u"txtPeriod1"_s, u"月份"_s, 7170, 495, 255, 225, Right, false},
    {L, u"lblPeriod2"_s, u"期"_s, 7425, 495, 255, 225, TextAlign::Left, false},
    {L, u"lblBillNo"_s, u"单据编号："_s, 8415, 495, 1095, 225},
    {T, u"txtBillNo"_s, u"单据编号"_s, 9330, 495, 1095, 225, TextAlign::Left, true, u"0000000000"_s},
    {Ln, u"Line1"_s, u""_s, 45, 795, 10740, 0},
    {L, u"lblCol1"_s, u"数值项目"_s, 225, 855, 1650, 225},
    {L, u"lblCol2"_s, u"数值"_s, 1920, 855, 885, 225},
    {L, u"lblCol3"_s, u"单位"_s, 2820, 855, 480, 225, Centre, false},
    {L, u"lblCol4"_s, u"收费项目"_s, 3330, 855, 1680, 225},
    {L, u"lblCol5"_s, u"单价"_s, 5055, 855, 630, 225},
    {L, u"lblCol6"_s, u"数量"_s, 5685, 855, 765, 225},
    {L, u"lblCol7"_s, u"金额"_s, 6525, 855, 825, 225},
    {L, u"lblCol8"_s, u"单位"_s, 7380, 855, 480, 225, Centre},
    {L, u"lblCol9"_s, u"备       注"_s, 7980, 855, 1215, 225},
    {Ln, u"Line3"_s, u""_s, 45, 1125, 10740, 0},
    {L, u"lblNote"_s, u""_s, 7980, 1200, 2880, 675},
    {L, u"lblFZSF"_s, u"其他费用明细："_s, 7950, 1980, 1545, 225},
    {T, u"txtBZ"_s, u"备注信息"_s, 8160, 2265, 2490, 915},
    {L, u"lblQC"_s, u"期初结余:"_s, 240, 3420, 990, 225},
    {T, u"txtQC"_s, u"期初结余"_s, 1170, 3420, 795, 210, TextAlign::Left, true, Money},
    {L, u"lblBQ"_s, u"本期金额:"_s, 1980, 3420, 1005, 225},
    {T, u"txtBQ"_s, u"本期金额"_s, 2895, 3435, 795, 210, TextAlign::Left, true, Money},
    {L, u"lblZNJ"_s, u"违约金:"_s, 3765, 3435, 780, 225},
    {T, u"txtZNJ"_s, u"滞纳金"_s, 4485, 3435, 795, 210, TextAlign::Left, true, Money},
    {L, u"lblYJ"_s, u"应缴金额:"_s, 5340, 3435, 1020, 225},
    {T, u"txtYJ"_s, u"应缴金额"_s, 6285, 3435, 795, 210, TextAlign::Left, true, Money},
    {L, u"lblSJ"_s, u"实缴金额:"_s, 7155, 3420, 990, 225},
    {T, u"txtSJ"_s, u"实缴金额"_s, 8085, 3420, 795, 210, TextAlign::Left, true, Money},
    {L, u"lblQM"_s, u"期末结余:"_s, 8970, 3405, 990, 225},
    {T, u"txtQM"_s, u"期末结余"_s, 9915, 3405, 795, 210, TextAlign::Left, true, Money},
    {Ln, u"Line2"_s, u""_s, 60, 3750, 10710, 0},
    {L, u"lblJFDate"_s, u"开单日期："_s, 255, 3855, 1155, 225},
    {T, u"txtJFDate"_s, u"缴费日期"_s, 1215, 3855, 1095, 225, TextAlign::Left, true, u"yyyy-MM-dd"_s},
    {L, u"lblUser"_s, u"操作员："_s, 8970, 3885, 915, 225},
    {T, u"txtUser"_s, u"收费操作人"_s, 9735, 3885, 1095, 225, TextAlign::Left, true, u"yyyy-MM-dd"_s},
};

// Read together the labels print 第 %p 页 共 %P 页, where %p stands for the current page and %P for
// the number of pages.
const Fixed PageFooterControls[] = {
    {L, u"lblPage1"_s, u"第"_s, 7530, 45, 255, 195},     {L, u"lblCurrPage"_s, u"%p"_s, 7845, 45, 465, 195, Centre},
    {L, u"lblPage2"_s, u"页  共"_s, 8370, 45, 585, 195}, {L, u"lblTotalPage"_s, u"%P"_s, 8970, 45, 615, 195, Centre},
    {L, u"lblPage3"_s, u"页"_s, 9600, 45, 255, 195},
};

// The font is left unset: the detail loop gives one to each control but the lines, while the
// footer's controls keep none of their own.
ReportControl controlOf(const Fixed& fixed)
{
    ReportControl control;
    control.kind = fixed.kind;
    control.name = fixed.name;
    control.left = fixed.left;
    control.top = fixed.top;
    control.width = fixed.width;
    control.height = fixed.height;
    control.visible = fixed.visible;
    control.align = fixed.align;
    control.format = fixed.format;
    // The entry's text means a column for a text box and a caption for anything else.
    if (fixed.kind == ControlKind::TextBox)
        control.dataField = fixed.text;
    else
        control.caption = fixed.text;
    return control;
}

// A band of height 0 without controls, which keeps its place in the order of bands.
print::ReportSection emptySection(const QString& name, print::BandRole role)
{
    return {name, role, 0, {}, {}};
}

} // namespace

print::ReportLayout standardBillLayout()
{
    print::ReportLayout layout;
    layout.name = u"DataReport3"_s;
    // About 193 mm. A4 paper, 210 mm wide, leaves 208 mm between the default side margins of 1 mm,
    // so the layout fits there.
    layout.width = 10950;
    layout.defaultFont = {u"宋体"_s, 9};
    layout.previewCaption = u"报表预览"_s;
    layout.previewWidth = 11610;
    layout.previewHeight = 6315;

    // The height is the design's; adaptStandardBill replaces it with the height of the visible
    // controls plus the spacing.
    print::ReportSection detail{u"Section1"_s, print::BandRole::Detail, 4125, {}, {}};
    for (const Fixed& fixed : DetailControls) {
        ReportControl control = controlOf(fixed);
        // Bound through the constant that standardBillQuery uses as alias, so box and query cannot
        // drift apart.
        if (control.name == u"txtPeriod"_s)
            control.dataField = PeriodTextColumn;
        // Lines carry no text. The labels and boxes need a font of their own because the set-up
        // writes the family straight into it.
        if (control.kind != ControlKind::Line)
            control.font = SongTi105;
        detail.controls.push_back(control);
    }
    // Must follow the loop, which has just given the title the common font.
    detail.control(u"LblBT"_s)->font = PrintFont{u"黑体"_s, 15.75, true};
    // Place and size here are stand-by values: a spare stays hidden until the set-up gives it a
    // column, a top and a width. The prefix Label in the name is what marks it as spare.
    for (int i = 1; i <= 60; ++i) {
        ReportControl spare =
            controlOf({L, u""_s, u"Label"_s, i == 60 ? 495 : 525, 1545, 900, 225, TextAlign::Left, false});
        spare.name = u"Label%1"_s.arg(i);
        spare.font = SongTi105;
        detail.controls.push_back(spare);
    }
    for (int i = 1; i <= 60; ++i) {
        // Right alignment matters, since quantities and amounts keep it when placed. Of the font
        // only the size lasts, as the family is replaced by the block's body font.
        ReportControl spare = controlOf({T, u""_s, u""_s, 2220, 1500, 855, 210, Right, false});
        spare.name = u"Text%1"_s.arg(i);
        spare.font = PrintFont{u"楷体_GB2312"_s, 10.5};
        detail.controls.push_back(spare);
    }

    print::ReportSection footer{u"Section3"_s, print::BandRole::PageFooter, 330, {}, {}};
    for (const Fixed& fixed : PageFooterControls)
        footer.controls.push_back(controlOf(fixed));

    // The set-up fetches bands by number, the detail as 3 and the page footer as 4, so the order
    // must stay although the band names suggest another. detail and footer are moved from here and
    // must not be used afterwards.
    layout.sections = {emptySection(u"Section4"_s, print::BandRole::ReportHeader),
                       emptySection(u"Section2"_s, print::BandRole::PageHeader), std::move(detail), std::move(footer),
                       emptySection(u"Section5"_s, print::BandRole::ReportFooter)};
    return layout;
}

} // namespace wy::billprint
