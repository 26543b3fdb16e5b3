#pragma once
// The bills of the windows that take payments and enter fees, printed by the
// style their print settings name (key "DR"): "标准单据" (also when the key is
// missing) through the standard bill without page numbers, "自定义单据"
// through the custom bill, "特定单据" not at all; any other style is refused
// with "指定报表打印模式不存在！". The title is the office's name (FCorpName,
// trimmed) followed by "收费收据".
#include <QString>

class QWidget;

namespace wy::billprint {

QString billTitle();

// mode "打印" or "预览"; condition over 交费 without WHERE. The window, when
// given, is out of the way (minimised) while a preview is open.
void PrintBillByStyle(const QString& mode, const QString& condition, const QString& settings,
                      QWidget* window = nullptr);

} // namespace wy::billprint
