#pragma once
// In the program a list window opens over a main window already painted, so
// the font set-up of the first paint (finding, loading and shaping the CJK
// fonts) is long done. A benchmark's fresh process paints a line of the
// program's text once before it starts its clock, so that this one-time cost
// is not counted against the window measured.
#include <QLabel>
#include <QPixmap>

namespace wy::bench {

using namespace Qt::StringLiterals;

inline void paintAsTheMainWindowHas()
{
    QLabel label(u"物业管理 收费 用户编号 0123456789.,"_s);
    label.adjustSize();
    QPixmap target(label.size());
    label.render(&target);
}

} // namespace wy::bench
