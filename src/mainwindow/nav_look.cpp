/*
 * Turns the settings texts into a NavLook and supplies the geometry and text colour that go with
 * it. Values are read by key from a comma-separated text, each with a default to fall back on.
 * navLayoutOf picks the layout first; the matching apply function then fills in the look, changing
 * only the fields its settings cover. The company line's colour is chosen separately, from the
 * pixels behind it.
 */
#include "mainwindow/nav_look.h"

#include "platform/text/numbers.h"
#include "services/settings_text.h"
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

namespace {

QString item(const QString& settings, const QString& key, const QString& defaultValue)
{
    return wy::services::GetItemValueSep(settings, key, defaultValue, u","_s);
}

// Rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
qint64 number(const QString& settings, const QString& key, const QString& defaultValue)
{
    return qint64(wy::text::roundHalfEven(wy::text::val(item(settings, key, defaultValue))));
}

// Only an exact capital T counts as on; the default handed in is F.
bool flag(const QString& settings, const QString& key)
{
    return item(settings, key, u"F"_s) == QLatin1String("T");
}

} // namespace

NavLayout navLayoutOf(const QString& navSet)
{
    const QString mode = item(navSet, u"方式"_s, u"默认"_s);
    if (mode == u"自定义图片"_s)
        return NavLayout::CustomPicture;
    if (mode == u"自定义800"_s)
        return NavLayout::Custom800;
    if (mode == u"自定义640"_s)
        return NavLayout::Custom640;
    return NavLayout::Default;
}

// Sets no position, so the logo keeps the rectangle NavLook starts with.
void applyDefaultLogo(NavLook& look, const QString& logoSet, bool hasLogoPicture)
{
    look.drawLogo = hasLogoPicture && item(logoSet, u"方式"_s, u"默认"_s) == u"自定义图片"_s;
}

void applyCustomLook(NavLook& look, const QString& navSet, bool hasNavPicture, bool hasLogoPicture)
{
    const QString zero = u"0"_s;
    look.storedBackground = hasNavPicture;
    if (flag(navSet, u"LOGO显示否"_s) && hasLogoPicture) {
        look.drawLogo = true;
        look.logoPixels = QRect(int(number(navSet, u"LOGOX"_s, zero)), int(number(navSet, u"LOGOY"_s, zero)),
                                int(number(navSet, u"LOGOW"_s, zero)), int(number(navSet, u"LOGOH"_s, zero)));
    }
    // Visibility is overwritten here, so a custom look without this key hides the title, although
    // NavLook starts with it shown. The company line below follows the same rule.
    look.titleVisible = flag(navSet, u"SN显示否"_s);
    if (look.titleVisible) {
        look.titlePixels = QPoint(int(number(navSet, u"SNX"_s, zero)), int(number(navSet, u"SNY"_s, zero)));
        look.titleColor = number(navSet, u"SNC"_s, zero);
    }
    look.companyVisible = flag(navSet, u"CORP显示否"_s);
    if (look.companyVisible)
        look.companyTopPixels = int(number(navSet, u"CORPY"_s, zero));
    look.darkDivider = number(navSet, u"分割线C0"_s, zero);
    // The default 16777215 is 0xFFFFFF, so a custom look without this key does not keep NavLook's
    // own 0xFFC0C0.
    look.lightDivider = number(navSet, u"分割线C"_s, u"16777215"_s);
}

NavGeometry navGeometry(NavLayout layout)
{
    switch (layout) {
    case NavLayout::Default:
    case NavLayout::Custom640: return {9600, 7020, 105, 1820, 2010, 2025, 200};
    case NavLayout::CustomPicture: return {9600, 7020, 0, 1700, 2010, 2025, 200};
    case NavLayout::Custom800:
    // These two take the defaults written in NavGeometry, with the wider area of 11760 and no
    // title shift.
    case NavLayout::None: return {};
    }
    return {};
}

namespace {

double channelLight(double channel)
{
    // Undoes the sRGB encoding, since luminance is a weighted sum of linear light.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Relative luminance, as contrast ratios are reckoned.
double luminance(const QColor& colour)
{
    return 0.2126 * channelLight(colour.redF()) + 0.7152 * channelLight(colour.greenF())
        + 0.0722 * channelLight(colour.blueF());
}

double contrast(double a, double b)
{
    // The larger value goes on top, so argument order does not matter and the ratio is at least 1.
    // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

QColor companyLineColour(const QImage& behind)
{
    const QColor red(255, 0, 0);
    if (behind.isNull())
        return red;
    double sum = 0;
    for (int y = 0; y < behind.height(); ++y)
        for (int x = 0; x < behind.width(); ++x)
            sum += luminance(behind.pixelColor(x, y));
    const double background = sum / (double(behind.width()) * behind.height());
    const QColor gold(255, 204, 102);
    // On black, gold reaches about 14 against 5.3 for red and wins; on white, red reaches 4
    // against about 1.5. A tie stays red.
    return contrast(luminance(gold), background) > contrast(luminance(red), background) ? gold : red;
}

} // namespace wy::mainwindow
