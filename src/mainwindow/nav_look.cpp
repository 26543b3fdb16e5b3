#include "mainwindow/nav_look.h"

#include "platform/text/numbers.h"
#include "services/settings_text.h"
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>

namespace wy::mainwindow {

namespace {

QString item(const QString& settings, const QString& key, const QString& defaultValue)
{
    return wy::services::GetItemValueSep(settings, key, defaultValue, QStringLiteral(","));
}

qint64 number(const QString& settings, const QString& key, const QString& defaultValue)
{
    return qint64(wy::text::roundHalfEven(wy::text::val(item(settings, key, defaultValue))));
}

bool flag(const QString& settings, const QString& key)
{
    return item(settings, key, QStringLiteral("F")) == QLatin1String("T");
}

} // namespace

NavLayout navLayoutOf(const QString& navSet)
{
    const QString mode = item(navSet, QStringLiteral("方式"), QStringLiteral("默认"));
    if (mode == QStringLiteral("自定义图片"))
        return NavLayout::CustomPicture;
    if (mode == QStringLiteral("自定义800"))
        return NavLayout::Custom800;
    if (mode == QStringLiteral("自定义640"))
        return NavLayout::Custom640;
    return NavLayout::Default;
}

void applyDefaultLogo(NavLook& look, const QString& logoSet, bool hasLogoPicture)
{
    look.drawLogo =
        hasLogoPicture && item(logoSet, QStringLiteral("方式"), QStringLiteral("默认")) == QStringLiteral("自定义图片");
}

void applyCustomLook(NavLook& look, const QString& navSet, bool hasNavPicture, bool hasLogoPicture)
{
    const QString zero = QStringLiteral("0");
    look.storedBackground = hasNavPicture;
    if (flag(navSet, QStringLiteral("LOGO显示否")) && hasLogoPicture) {
        look.drawLogo = true;
        look.logoPixels = QRect(
            int(number(navSet, QStringLiteral("LOGOX"), zero)), int(number(navSet, QStringLiteral("LOGOY"), zero)),
            int(number(navSet, QStringLiteral("LOGOW"), zero)), int(number(navSet, QStringLiteral("LOGOH"), zero)));
    }
    look.titleVisible = flag(navSet, QStringLiteral("SN显示否"));
    if (look.titleVisible) {
        look.titlePixels =
            QPoint(int(number(navSet, QStringLiteral("SNX"), zero)), int(number(navSet, QStringLiteral("SNY"), zero)));
        look.titleColor = number(navSet, QStringLiteral("SNC"), zero);
    }
    look.companyVisible = flag(navSet, QStringLiteral("CORP显示否"));
    if (look.companyVisible)
        look.companyTopPixels = int(number(navSet, QStringLiteral("CORPY"), zero));
    look.darkDivider = number(navSet, QStringLiteral("分割线C0"), zero);
    look.lightDivider = number(navSet, QStringLiteral("分割线C"), QStringLiteral("16777215"));
}

NavGeometry navGeometry(NavLayout layout)
{
    switch (layout) {
    case NavLayout::Default:
    case NavLayout::Custom640: return {9600, 7020, 105, 1820, 2010, 2025, 200};
    case NavLayout::CustomPicture: return {9600, 7020, 0, 1700, 2010, 2025, 200};
    case NavLayout::Custom800:
    case NavLayout::None: return {};
    }
    return {};
}

namespace {

double channelLight(double channel)
{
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
    return contrast(luminance(gold), background) > contrast(luminance(red), background) ? gold : red;
}

} // namespace wy::mainwindow
