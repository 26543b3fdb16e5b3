#pragma once
// Windows and printouts name Chinese Windows fonts ("宋体", "黑体", …); they are mapped to
// the installed CJK font. Call once at start, after the application exists.
#include <QFont>
#include <QString>

namespace wy::ui {

// Returns the family the Windows fonts now stand for, or an empty text when
// no CJK font is installed (Qt then falls back on its own).
QString installFontSubstitutions();

// A Windows font by its name, asked for by the installed family it stands for:
// Qt then finds it at once, without first matching the Windows name against
// every installed font.
QFont windowsFont(const QString& family);
// 宋体, the font of the program's windows, at a size in points.
QFont songTi(double points, bool bold = false);
// 黑体, the font of headings, at a size in points.
QFont heiTi(double points);

} // namespace wy::ui
