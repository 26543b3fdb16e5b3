#pragma once
// The sections of the record editor: what each table word's fields are and
// what lies over them. A section runs after the shell has placed the labels
// and boxes and filled the boxes from SetDlgPara; it returns the description
// of a failure (a table it reads cannot be read), empty on success.
#include <QString>

namespace wy::basedata {

class dlgSet_Dlg;

using EditorSection = QString (*)(dlgSet_Dlg& editor);

// The section of a table word; nullptr for a word without one.
EditorSection editorSectionOf(const QString& tableWord);

QString buildStaffSection(dlgSet_Dlg& editor);
QString buildPrintStyleSection(dlgSet_Dlg& editor);
QString buildUnitPriceSection(dlgSet_Dlg& editor);
QString buildChargeToSection(dlgSet_Dlg& editor);
QString buildAreaSection(dlgSet_Dlg& editor);
QString buildAuxiliarySection(dlgSet_Dlg& editor);
QString buildBuildingSection(dlgSet_Dlg& editor);
QString buildHouseholderTypeSection(dlgSet_Dlg& editor);
QString buildFeeItemSection(dlgSet_Dlg& editor);

} // namespace wy::basedata
