/*
 * Describes the navigation sections and works out the buttons for whichever one is selected.
 * navSections gives the captions, and the same caption later selects the buttons in
 * sectionButtons, so the strings in both must match to the space. Most sections fill the designed
 * cells in order; the charging section shifts its icons by hand, and chargingOval derives its ring
 * from those shifted positions. All positions are in twips.
 */
#include "mainwindow/nav_sections.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

NavSections navSections(bool initState)
{
    if (initState)
        return {{{InitSection, -1}}, 0};
    // The default index counts from 0, so 2 is the charging section.
    return {{{u"基础资料"_s, -1},
             {u"用户管理"_s, 110},
             {ChargingSection, 120},
             {u"期末处理"_s, -1},
             {u"维    护"_s, -1},
             {CloseSection, -1}},
            2};
}

QPoint designedCell(int cell)
{
    // Cells 0 to 8 run in three rows of three; 9 to 11 form an extra column on the right. An index
    // outside 0 to 11 throws from at().
    static constexpr std::array<QPoint, ButtonCellCount> cells = {
        QPoint(3225, 1965), QPoint(5280, 1965), QPoint(7200, 1965), QPoint(3225, 3330),
        QPoint(5280, 3330), QPoint(7200, 3330), QPoint(3225, 4710), QPoint(5280, 4710),
        QPoint(7200, 4710), QPoint(8310, 1965), QPoint(8310, 3330), QPoint(8310, 4710)};
    return cells.at(cell);
}

namespace {

struct GridEntry {
    const char16_t* caption;
    int icon;
};

// The position in the list is the cell number, so reordering entries moves the buttons. The
// caption doubles as the command, so rewording one changes what is sent.
std::vector<NavButton> onGrid(std::initializer_list<GridEntry> entries)
{
    std::vector<NavButton> buttons;
    int cell = 0;
    for (const GridEntry& entry : entries) {
        const QString caption = QString::fromUtf16(entry.caption);
        buttons.push_back({cell, caption, entry.icon, designedCell(cell), 0, caption});
        ++cell;
    }
    return buttons;
}

QPoint moved(int cell, int dx, int dy)
{
    return designedCell(cell) + QPoint(dx, dy);
}

std::vector<NavButton> chargingButtons(const QString& chargingMode, const std::array<QString, 4>& reportNames)
{
    const bool sync = chargingMode == SyncCharging;
    const QString payment = sync ? u"用户缴费开单"_s : u"缴费开单"_s;
    // Cell 2 is left empty. The print button takes its x from cell 8 and its y from cell 3: 7200 +
    // 600 = 7800 and 3330 - 1100 = 2230. The payment button stands at x 5280 when it is alone in
    // synchronous mode, otherwise at 4180 to leave room for cell 5 at 6400.
    std::vector<NavButton> buttons = {
        {0, u"用户数据录入"_s, 1, moved(0, -500, 100), 0, u"用户数据录入"_s},
        {1, u"费用综合计算"_s, 4, moved(1, 0, -400), 0, u"费用综合计算"_s},
        {3, u"打印缴费单"_s, 36, QPoint(designedCell(8).x() + 600, designedCell(3).y() - 1100), 323, u"打印缴费单"_s},
        {4, payment, 57, moved(4, sync ? 0 : -1100, -450), 0, payment},
    };
    if (!sync)
        buttons.push_back({5, u"缴费管理"_s, 24, moved(5, -800, -450), 0, u"缴费管理"_s});
    // The last two both start from cell 8; the fourth is moved right and up from there.
    const std::array<QPoint, 4> reportCells = {moved(6, -500, -1200), moved(7, -900, -500), moved(8, -900, -500),
                                               moved(8, 600, -1200)};
    for (int i = 0; i < 4; ++i) {
        const int id = 400 + i;
        // For i = 2 this is cell 8 with report 402 and the command "报表402", the same form
        // functionItemCommand gives for the menu.
        buttons.push_back({6 + i, reportNames[i], 13, reportCells[i], id, u"报表"_s + QString::number(id)});
    }
    return buttons;
}

} // namespace

std::vector<NavButton> sectionButtons(const QString& sectionCaption, bool initState, const QString& chargingMode,
                                      const std::array<QString, 4>& reportNames)
{
    // Tested before the caption, which therefore plays no part during initialisation.
    if (initState)
        return onGrid({{u"收费项目", 66},
                       {u"打印样式定义", 9},
                       {u"用户类型及单价设置", 38},
                       {u"操作员管理", 2},
                       {u"权限设置", 2},
                       {u"启用帐套", 32}});
    if (sectionCaption == u"基础资料"_s)
        return onGrid({{u"区域设置", 67},
                       {u"楼座设置", 53},
                       {u"用户类型及单价设置", 38},
                       {u"收费项目", 66},
                       {u"打印样式定义", 9}});
    if (sectionCaption == u"用户管理"_s) {
        auto buttons = onGrid({{u"用户立户", 69}, {u"用户注销", 65}, {u"用户管理", 64}, {u"用户资料查询", 12}});
        buttons[3].topLeft.ry() += 200;
        return buttons;
    }
    if (sectionCaption == ChargingSection)
        return chargingButtons(chargingMode, reportNames);
    if (sectionCaption == u"期末处理"_s)
        return onGrid({{u"期末结帐", 8}});
    if (sectionCaption == u"维    护"_s)
        return onGrid({{u"系统设置", 46},
                       {u"帐套属性", 47},
                       {u"操作员管理", 2},
                       {u"权限设置", 6},
                       {u"操作员密码", 5},
                       {u"备    份", 39},
                       {u"恢    复", 40}});
    // The close section ends up here, as does any unknown caption, and shows no buttons.
    return {};
}

// The list must contain cells 0, 1, 8 and 9, which chargingButtons supplies in both modes; the
// lookup relies on finding them.
Oval chargingOval(const std::vector<NavButton>& buttons)
{
    auto at = [&](int cell) {
        return std::find_if(buttons.begin(), buttons.end(), [cell](const NavButton& b) { return b.cell == cell; })
            ->topLeft;
    };
    const QPoint icon0 = at(0), icon1 = at(1), icon8 = at(8), icon9 = at(9);
    // With the charging positions, icon 0 at (2725, 2065), icon 1 at y 1565, icon 8 at y 4210 and
    // icon 9 at x 7800 give left 2912.5, top 1977.5, width 5525 and height 2845. Moving any of
    // these icons reshapes the ring.
    return {icon0.x() + IconSize / 6.0 + 50, icon1.y() + IconSize / 2.0,
            icon9.x() - icon0.x() + IconSize * 4.0 / 6.0 - 100, double(icon8.y() - icon1.y() + 200)};
}

} // namespace wy::mainwindow
