/*
 * Lays out the fixed table of rights boxes at compile time and answers lookups on it. The
 * constexpr helpers fill in the fields that one kind of box shares, so a table line states just
 * what differs. An entry's index is its box number: rightsBoxOf turns a key into that index, and
 * the same index selects the entry in rightsBoxes(). The two report functions look at the key's
 * text alone. Nothing here changes at run time, so the calls need no order.
 */
#include "startup/rights_boxes.h"

namespace wy::startup {
namespace {

using G = RightsGroup;

// An ordinary box: no row label, first slot, visible, normal size. Of the helpers, this one and
// panelBox take a look; the others leave it Plain.
constexpr RightsBox box(const char16_t* key, const char16_t* caption, G group, int column, int row,
                        BoxLook look = BoxLook::Plain)
{
    return {key, caption, u"", group, column, row, 0, false, look, false};
}

// Two boxes can share a row of the left column. Both table lines name the row label, but only slot
// 0 keeps it: JFD-SEE passes its label with slot 1 and stores an empty one, so the text stands
// once per row.
constexpr RightsBox rowBox(const char16_t* key, const char16_t* caption, const char16_t* rowLabel, G group, int row,
                           int slot)
{
    return {key, caption, slot == 0 ? rowLabel : u"", group, 0, row, slot, false, BoxLook::Plain, false};
}

// Hidden changes nothing but the display flag: the box keeps its index and group, so its right is
// still loaded, saved and reached by setGroupTicked.
constexpr RightsBox hiddenBox(const char16_t* key, const char16_t* caption, G group, int row)
{
    return {key, caption, u"", group, 0, row, 0, true, BoxLook::Plain, false};
}

constexpr RightsBox panelBox(const char16_t* key, const char16_t* caption, int row, BoxLook look)
{
    return {key, caption, u"", G::OperatorPanel, 0, row, 0, false, look, true};
}

// Without a caption the box holds an empty string, not a null pointer.
constexpr RightsBox report(const char16_t* key, G group, int column, int row, const char16_t* caption = u"")
{
    return box(key, caption, group, column, row);
}

// Placing on the screen comes from column, row and slot, not from the order here: JFD-SEE stands
// far below JFD-SET, yet both are in row 2 of Charging. Moving an entry changes box numbers and
// the order of saved strings. RightsBoxCount must change with the table: one entry too many does
// not compile, but one too few does, and leaves a last box with a null key.
constexpr std::array<RightsBox, RightsBoxCount> Boxes{{
    panelBox(u"ALL", u"完全权限", 0, BoxLook::Green),
    box(u"XQ", u"小区设置", G::BaseData, 0, 0),
    box(u"LZ", u"楼座设置", G::BaseData, 0, 1),
    hiddenBox(u"FJ-SET", u"房间设置", G::BaseData, 5),
    box(u"FJ&DJ-SET", u"房间类型及单价设置", G::BaseData, 0, 2),
    box(u"SFXM", u"收费项目设置", G::BaseData, 0, 3),
    rowBox(u"CLIENT-SET", u"修改", u"用户管理", G::Householders, 0, 0),
    box(u"CLIENT-ADD", u"用户立户", G::Householders, 0, 1),
    box(u"CLIENT-DEL", u"用户注销", G::Householders, 0, 2),
    report(u"RP316", G::Householders, 1, 0, u"用户资料查询"),
    report(u"RP110", G::Householders, 1, 1),
    report(u"RP111", G::Householders, 1, 2),
    report(u"RP112", G::Householders, 1, 3),
    report(u"RP113", G::Householders, 1, 4),
    report(u"RP114", G::Householders, 1, 5),
    report(u"RP115", G::Householders, 1, 6),
    report(u"RP116", G::Householders, 1, 7),
    report(u"RP117", G::Householders, 1, 8),
    report(u"RP118", G::Householders, 1, 9),
    rowBox(u"DATA-SET", u"录入", u"用户数据", G::Charging, 0, 0),
    rowBox(u"JFD-SET", u"开单", u"缴 费 单", G::Charging, 2, 0),
    box(u"JNGL", u"缴纳管理", G::Charging, 0, 3),
    box(u"FYCXJS", u"费用综合计算", G::Charging, 0, 4),
    report(u"RP323", G::Charging, 1, 0, u"打印缴费单"),
    report(u"RP120", G::Charging, 1, 1),
    report(u"RP121", G::Charging, 1, 2),
    report(u"RP122", G::Charging, 1, 3),
    report(u"RP123", G::Charging, 1, 4),
    report(u"RP124", G::Charging, 1, 5),
    report(u"RP125", G::Charging, 1, 6),
    report(u"RP126", G::Charging, 1, 7),
    report(u"RP127", G::Charging, 1, 8),
    report(u"RP128", G::Charging, 1, 9),
    report(u"RP400", G::Charging, 0, 5),
    report(u"RP401", G::Charging, 0, 6),
    report(u"RP402", G::Charging, 0, 7),
    report(u"RP403", G::Charging, 0, 8),
    report(u"RP410", G::ReportCentre, 0, 0),
    report(u"RP411", G::ReportCentre, 0, 1),
    report(u"RP412", G::ReportCentre, 0, 2),
    report(u"RP413", G::ReportCentre, 0, 3),
    report(u"RP414", G::ReportCentre, 0, 4),
    report(u"RP415", G::ReportCentre, 0, 5),
    report(u"RP416", G::ReportCentre, 0, 6),
    report(u"RP417", G::ReportCentre, 0, 7),
    report(u"RP140", G::ReportCentre, 1, 0),
    report(u"RP141", G::ReportCentre, 1, 1),
    report(u"RP142", G::ReportCentre, 1, 2),
    report(u"RP143", G::ReportCentre, 1, 3),
    report(u"RP144", G::ReportCentre, 1, 4),
    report(u"RP145", G::ReportCentre, 1, 5),
    report(u"RP146", G::ReportCentre, 1, 6),
    report(u"RP147", G::ReportCentre, 1, 7),
    report(u"RP148", G::ReportCentre, 1, 8),
    box(u"XTSZ", u"系统设置", G::Maintenance, 0, 0),
    box(u"ZTSX", u"帐套属性", G::Maintenance, 0, 1),
    box(u"EMPLOYEE-SET", u"操作员管理", G::Maintenance, 0, 2),
    box(u"QXSZ", u"权限设置", G::Maintenance, 0, 3, BoxLook::Red),
    box(u"BF", u"备    份", G::Maintenance, 0, 4),
    box(u"HF", u"恢    复", G::Maintenance, 1, 0, BoxLook::Red),
    box(u"QMJZ", u"期末结帐", G::Maintenance, 1, 1, BoxLook::Red),
    box(u"ZT-INIT", u"帐务初始化", G::Maintenance, 1, 2, BoxLook::Red),
    box(u"QYZT", u"启用帐套", G::Maintenance, 1, 3),
    hiddenBox(u"OPEN-ZT", u"打开帐套", G::Maintenance, 5),
    hiddenBox(u"ZTSJWH", u"帐套数据维护", G::Maintenance, 6),
    box(u"SJBB", u"设计报表", G::Maintenance, 1, 4),
    box(u"YMSZ", u"页面设置", G::Maintenance, 1, 5),
    box(u"打印样式", u"打印样式定义", G::BaseData, 0, 4),
    rowBox(u"JFD-SEE", u"查看", u"缴 费 单", G::Charging, 2, 1),
    rowBox(u"DATA-SEE", u"查看", u"用户数据", G::Charging, 0, 1),
    rowBox(u"DATAFT-SET", u"录入", u"分摊数据", G::Charging, 1, 0),
    rowBox(u"DATAFT-SEE", u"查看", u"分摊数据", G::Charging, 1, 1),
    panelBox(u"SERVER", u"登陆权限", 1, BoxLook::Plain),
    rowBox(u"CLIENT-SEE", u"查看", u"用户管理", G::Householders, 0, 1),
}};

} // namespace

const std::array<RightsBox, RightsBoxCount>& rightsBoxes()
{
    return Boxes;
}

// The whole key must match: "client-set" gives 6, while "FJ" finds neither FJ-SET nor FJ&DJ-SET
// and gives -1, as an empty key does.
int rightsBoxOf(const QString& key)
{
    for (int i = 0; i < RightsBoxCount; ++i)
        if (key.compare(QString::fromUtf16(Boxes[std::size_t(i)].key), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Case counts here, unlike in rightsBoxOf; the table writes its report keys in capitals.
bool isReportRight(const RightsBox& box)
{
    return QString::fromUtf16(box.key).startsWith(u"RP");
}

// Drops the two-letter prefix, so RP316 gives 316. Meant for report rights: for XQ nothing is left
// to convert and the result is 0.
int reportIdOf(const RightsBox& box)
{
    return QString::fromUtf16(box.key).mid(2).toInt();
}

} // namespace wy::startup
