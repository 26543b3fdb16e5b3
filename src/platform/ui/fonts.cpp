/*
 * Maps Windows font names to one installed CJK family through Qt's process-wide substitution
 * table, which windowsFont then reads. A font built before installFontSubstitutions has run keeps
 * its Windows name.
 */
#include "platform/ui/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <fontconfig/fontconfig.h>

using namespace Qt::StringLiterals;

namespace wy::ui {

// What Qt's font database calls first; done once, the later call returns at once.
FontsReadAhead::FontsReadAhead() : reading_([] { FcInit(); })
{
}

// Can be called again, as the destructor does: after a join the thread is no longer joinable.
void FontsReadAhead::finish()
{
    if (reading_.joinable())
        reading_.join();
}

QString installFontSubstitutions()
{
    // In order of preference: the first one installed takes all the Windows names, so 宋体 and 黑体
    // end up as the same family.
    static const char* const installedCandidates[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "WenQuanYi Zen Hei"};
    static const char* const windowsFamilies[] = {"宋体",   "SimSun",      "新宋体",       "NSimSun", "黑体",
                                                  "SimHei", "楷体_GB2312", "KaiTi_GB2312", "隶书",    "LiSu"};
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : installedCandidates) {
        const QString family = QString::fromUtf8(candidate);
        if (!families.contains(family))
            continue;
        for (const char* windowsFamily : windowsFamilies)
            QFont::insertSubstitution(QString::fromUtf8(windowsFamily), family);
        return family;
    }
    return {};
}

QFont windowsFont(const QString& family)
{
    // substitute returns the name unchanged when the table has no entry for it.
    return QFont(QFont::substitute(family));
}

QFont songTi(double points, bool bold)
{
    QFont font = windowsFont(u"宋体"_s);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont heiTi(double points)
{
    QFont font = windowsFont(u"黑体"_s);
    font.setPointSizeF(points);
    return font;
}

} // namespace wy::ui
