#include "billprint/standard_bill_layout.h"

using namespace Qt::StringLiterals;

namespace wy::billprint {

namespace {

using print::ControlKind;
using print::PrintFont;
using print::ReportControl;
using print::TextAlign;

const PrintFont SongTi105{u"宋体"_s, 10.5};

struct Fixed {
    ControlKind kind;
    const char* name;
    const char16_t* text; // caption of a label, column of a text box
    int left, top, width, height;
    TextAlign align = TextAlign::Left;
    bool visible = true;
    const char* format = "";
};

constexpr auto L = ControlKind::Label;
constexpr auto T = ControlKind::TextBox;
constexpr auto Ln = ControlKind::Line;
constexpr auto Right = TextAlign::Right;
constexpr auto Centre = TextAlign::Centre;
constexpr const char* Money = "0.00####";

const Fixed DetailControls[] = {
    {L, "LblBT", u"收费单", 2235, 15, 6240, 360, Centre},
    {L, "lblName", u"名称：", 225, 495, 690, 225},
    {T, "txtName", u"用户名称", 795, 495, 1215, 225},
    {L, "lblWYNo", u"编号：", 2070, 510, 675, 225},
    {T, "txtWYNo", u"用户编号", 2595, 495, 990, 225},
    {L, "lblWY", u"地址：", 3915, 495, 690, 225, TextAlign::Left, false},
    {T, "txtWY", u"通讯地址", 4455, 495, 1005, 225, TextAlign::Left, false},
    {L, "lblPeriod", u"费用期间：", 5670, 495, 1095, 225},
    // The period prints as one text (PeriodTextColumn, bound below) where year, "年", number and "期" stood,
    // reaching on to 单据编号: a font whose digits are wider than the design's would cut "期" off; their own
    // boxes stay, unseen.
    {T, "txtPeriod", u"", 6585, 495, 8415 - 6585, 225},
    {L, "lblPeriod1", u"年", 7005, 495, 255, 225, TextAlign::Left, false},
    {T, "txtPeriod1", u"月份", 7170, 495, 255, 225, Right, false},
    {L, "lblPeriod2", u"期", 7425, 495, 255, 225, TextAlign::Left, false},
    {L, "lblBillNo", u"单据编号：", 8415, 495, 1095, 225},
    {T, "txtBillNo", u"单据编号", 9330, 495, 1095, 225, TextAlign::Left, true, "0000000000"},
    {Ln, "Line1", u"", 45, 795, 10740, 0},
    {L, "lblCol1", u"数值项目", 225, 855, 1650, 225},
    {L, "lblCol2", u"数值", 1920, 855, 885, 225},
    {L, "lblCol3", u"单位", 2820, 855, 480, 225, Centre, false},
    {L, "lblCol4", u"收费项目", 3330, 855, 1680, 225},
    {L, "lblCol5", u"单价", 5055, 855, 630, 225},
    {L, "lblCol6", u"数量", 5685, 855, 765, 225},
    {L, "lblCol7", u"金额", 6525, 855, 825, 225},
    {L, "lblCol8", u"单位", 7380, 855, 480, 225, Centre},
    {L, "lblCol9", u"备       注", 7980, 855, 1215, 225},
    {Ln, "Line3", u"", 45, 1125, 10740, 0},
    {L, "lblNote", u"", 7980, 1200, 2880, 675},
    {L, "lblFZSF", u"其他费用明细：", 7950, 1980, 1545, 225},
    {T, "txtBZ", u"备注信息", 8160, 2265, 2490, 915},
    {L, "lblQC", u"期初结余:", 240, 3420, 990, 225},
    {T, "txtQC", u"期初结余", 1170, 3420, 795, 210, TextAlign::Left, true, Money},
    {L, "lblBQ", u"本期金额:", 1980, 3420, 1005, 225},
    {T, "txtBQ", u"本期金额", 2895, 3435, 795, 210, TextAlign::Left, true, Money},
    {L, "lblZNJ", u"违约金:", 3765, 3435, 780, 225},
    {T, "txtZNJ", u"滞纳金", 4485, 3435, 795, 210, TextAlign::Left, true, Money},
    {L, "lblYJ", u"应缴金额:", 5340, 3435, 1020, 225},
    {T, "txtYJ", u"应缴金额", 6285, 3435, 795, 210, TextAlign::Left, true, Money},
    {L, "lblSJ", u"实缴金额:", 7155, 3420, 990, 225},
    {T, "txtSJ", u"实缴金额", 8085, 3420, 795, 210, TextAlign::Left, true, Money},
    {L, "lblQM", u"期末结余:", 8970, 3405, 990, 225},
    {T, "txtQM", u"期末结余", 9915, 3405, 795, 210, TextAlign::Left, true, Money},
    {Ln, "Line2", u"", 60, 3750, 10710, 0},
    {L, "lblJFDate", u"开单日期：", 255, 3855, 1155, 225},
    {T, "txtJFDate", u"缴费日期", 1215, 3855, 1095, 225, TextAlign::Left, true, "yyyy-MM-dd"},
    {L, "lblUser", u"操作员：", 8970, 3885, 915, 225},
    {T, "txtUser", u"收费操作人", 9735, 3885, 1095, 225, TextAlign::Left, true, "yyyy-MM-dd"},
};

const Fixed PageFooterControls[] = {
    {L, "lblPage1", u"第", 7530, 45, 255, 195},     {L, "lblCurrPage", u"%p", 7845, 45, 465, 195, Centre},
    {L, "lblPage2", u"页  共", 8370, 45, 585, 195}, {L, "lblTotalPage", u"%P", 8970, 45, 615, 195, Centre},
    {L, "lblPage3", u"页", 9600, 45, 255, 195},
};

ReportControl controlOf(const Fixed& fixed)
{
    ReportControl control;
    control.kind = fixed.kind;
    control.name = QString::fromLatin1(fixed.name);
    control.left = fixed.left;
    control.top = fixed.top;
    control.width = fixed.width;
    control.height = fixed.height;
    control.visible = fixed.visible;
    control.align = fixed.align;
    control.format = QString::fromLatin1(fixed.format);
    if (fixed.kind == ControlKind::TextBox)
        control.dataField = QString::fromUtf16(fixed.text);
    else
        control.caption = QString::fromUtf16(fixed.text);
    return control;
}

print::ReportSection emptySection(const char* name, print::BandRole role)
{
    return {QString::fromLatin1(name), role, 0, {}, {}};
}

} // namespace

print::ReportLayout standardBillLayout()
{
    print::ReportLayout layout;
    layout.name = u"DataReport3"_s;
    layout.width = 10950;
    layout.defaultFont = {u"宋体"_s, 9};
    layout.previewCaption = u"报表预览"_s;
    layout.previewWidth = 11610;
    layout.previewHeight = 6315;

    print::ReportSection detail{u"Section1"_s, print::BandRole::Detail, 4125, {}, {}};
    for (const Fixed& fixed : DetailControls) {
        ReportControl control = controlOf(fixed);
        if (control.name == QLatin1String("txtPeriod"))
            control.dataField = PeriodTextColumn;
        if (control.kind != ControlKind::Line)
            control.font = SongTi105;
        detail.controls.push_back(control);
    }
    detail.control(u"LblBT"_s)->font = PrintFont{u"黑体"_s, 15.75, true};
    for (int i = 1; i <= 60; ++i) {
        ReportControl spare = controlOf({L, "", u"Label", i == 60 ? 495 : 525, 1545, 900, 225, TextAlign::Left, false});
        spare.name = u"Label%1"_s.arg(i);
        spare.font = SongTi105;
        detail.controls.push_back(spare);
    }
    for (int i = 1; i <= 60; ++i) {
        ReportControl spare = controlOf({T, "", u"", 2220, 1500, 855, 210, Right, false});
        spare.name = u"Text%1"_s.arg(i);
        spare.font = PrintFont{u"楷体_GB2312"_s, 10.5};
        detail.controls.push_back(spare);
    }

    print::ReportSection footer{u"Section3"_s, print::BandRole::PageFooter, 330, {}, {}};
    for (const Fixed& fixed : PageFooterControls)
        footer.controls.push_back(controlOf(fixed));

    layout.sections = {emptySection("Section4", print::BandRole::ReportHeader),
                       emptySection("Section2", print::BandRole::PageHeader), std::move(detail), std::move(footer),
                       emptySection("Section5", print::BandRole::ReportFooter)};
    return layout;
}

} // namespace wy::billprint
