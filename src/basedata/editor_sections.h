#pragma once
// The sections of the record editor: what each table word's fields are and
// what lies over them. A section runs after the shell has placed the labels
// and boxes and filled the boxes from SetDlgPara; it returns the description
// of a failure (a table it reads cannot be read), empty on success.
#include <QString>

namespace wy::basedata {

class DlgSetDlg;

using EditorSection = QString (*)(DlgSetDlg& editor);

// The section of a table word; nullptr for a word without one.
EditorSection editorSectionOf(const QString& tableWord);

QString buildStaffSection(DlgSetDlg& editor);
QString buildPrintStyleSection(DlgSetDlg& editor);
QString buildUnitPriceSection(DlgSetDlg& editor);
QString buildChargeToSection(DlgSetDlg& editor);
QString buildAreaSection(DlgSetDlg& editor);
QString buildAuxiliarySection(DlgSetDlg& editor);
QString buildBuildingSection(DlgSetDlg& editor);
QString buildHouseholderTypeSection(DlgSetDlg& editor);
QString buildFeeItemSection(DlgSetDlg& editor);

} // namespace wy::basedata
