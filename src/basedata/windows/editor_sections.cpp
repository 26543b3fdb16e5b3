/*
 * Maps the word naming an edited table to the function that builds its fields, so the editor needs
 * no knowledge of single tables.
 */
#include "basedata/windows/editor_sections.h"

#include <QHash>

namespace wy::basedata {

using namespace Qt::StringLiterals;

EditorSection editorSectionOf(const QString& tableWord)
{
    // Built once, on the first call. Keys match exactly, case included; staff and bill tables
    // share builders that look at the word again.
    static const QHash<QString, EditorSection> sections = {
        {u"MMEMPLOYEE"_s, buildStaffSection},
        {u"GY_SYSTEM"_s, buildStaffSection},
        {u"GY_QT"_s, buildStaffSection},
        {u"MM单价项目"_s, buildUnitPriceSection},
        {u"系统设置-FOtherHJItem"_s, buildChargeToSection},
        {u"MM区域"_s, buildAreaSection},
        {u"MM辅助收费项目"_s, buildAuxiliarySection},
        {u"MM楼座"_s, buildBuildingSection},
        {u"MMHOUSETYPE"_s, buildHouseholderTypeSection},
        {u"MM收费项目"_s, buildFeeItemSection},
        {u"MM打印样式"_s, buildPrintStyleSection},
        {u"MM打印样式主体"_s, buildPrintStyleSection},
    };
    return sections.value(tableWord, nullptr);
}

} // namespace wy::basedata
