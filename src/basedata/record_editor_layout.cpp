/*
 * Answers where the record editor's labels and boxes stand: a fixed table gives each known table
 * word its caption and grid, and arithmetic on that entry places a field by its index.
 */
#include "basedata/record_editor_layout.h"

#include <QHash>

namespace wy::basedata {

using namespace Qt::StringLiterals;

std::optional<EditorHead> editorHead(const QString& tableWord)
{
    const QPoint printStyleShift{100, 100};
    // Entries follow EditorHead's member order: caption, fields, rows, gap, column, label shift,
    // box shift; {} leaves a shift at zero.
    static const QHash<QString, EditorHead> heads = {
        {u"MMEMPLOYEE"_s, {u"员工资料"_s, 12, 7, 250, 4700, {}, {}}},
        {u"GY_SYSTEM"_s, {u"系统操作员设置"_s, 13, 7, 250, 4700, {}, {}}},
        {u"GY_QT"_s, {u"其他工作人员设置"_s, 12, 7, 250, 4700, {}, {}}},
        {u"MM单价项目"_s, {u"单价项目设置"_s, 3, 7, 200, 3700, {}, {}}},
        {u"系统设置-FOtherHJItem"_s, {u"辅助收费项目记入合计项目设置"_s, 2, 7, 200, 3700, {}, {}}},
        {u"MM区域"_s, {u"区域设置"_s, 5, 7, 200, 3700, {}, {}}},
        {u"MM辅助收费项目"_s, {u"辅助收费项目定义"_s, 4, 4, 300, 4500, {}, {}}},
        {u"MM楼座"_s, {u"楼座设置"_s, 10, 5, 250, 3700, {}, {}}},
        {u"MMHOUSETYPE"_s, {u"用户类型及单价设置"_s, 11, 6, 300, 3700, {}, {}}},
        {u"MM收费项目"_s, {u"收费项目定义"_s, 14, 7, 300, 4500, {200, 0}, {450, 0}}},
        {u"MM打印样式"_s, {u"打印样式定义"_s, 11, 6, 300, 4700, printStyleShift, printStyleShift}},
        {u"MM打印样式主体"_s, {u"主体打印项目设置"_s, 9, 9, 270, 4700, printStyleShift, printStyleShift}},
    };
    const auto found = heads.find(tableWord);
    if (found == heads.end())
        return std::nullopt;
    return found.value();
}

// For MM收费项目, field 8 is row 1 of the second column: the offset is 4500 across and 1 * (300 + 300)
// = 600 down, so its label lands at 180 + 200 + 4500 = 4880, 285 + 600 = 885.
FieldPlace fieldPlace(const EditorHead& head, int i)
{
    const bool second = i >= head.rows;
    const int row = second ? i - head.rows : i;
    const QPoint offset(second ? head.column : 0, row * (head.gap + kBoxHeight));
    return {kLabelDesign + head.labelShift + offset, kBoxDesign + head.boxShift + offset};
}

} // namespace wy::basedata
