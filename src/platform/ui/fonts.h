#pragma once
// Windows and printouts name Chinese Windows fonts ("宋体", "黑体", …); they are mapped to
// the installed CJK font. Call once at start, after the application exists.
#include <QFont>
#include <QString>
#include <thread>

namespace wy::ui {

// The first font asked for makes fontconfig read its configuration and every
// font folder's cache, the costliest step of a start before its first window.
// Made first thing in main, this has them read on a thread of its own while
// the start goes on; finish() waits for them, before any font is asked for.
class FontsReadAhead {
public:
    FontsReadAhead();
    ~FontsReadAhead() { finish(); }
    FontsReadAhead(const FontsReadAhead&) = delete;
    FontsReadAhead& operator=(const FontsReadAhead&) = delete;

    void finish();

private:
    std::thread reading_;
};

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
