#include "platform/print/text_metrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <cmath>

namespace wy::print {

namespace {

// A paint device whose pixels are twips: 1440 dots per inch.
const QImage& twipsDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = int(std::lround(1440 / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

} // namespace

QFont toQFont(const PrintFont& font)
{
    QFont qfont(font.family);
    qfont.setPointSizeF(font.points > 0 ? font.points : 9);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setKerning(false);
    return qfont;
}

int QtTextMetrics::width(const QString& text, const PrintFont& font) const
{
    const QFontMetricsF metrics(toQFont(font), &twipsDevice());
    return int(std::lround(metrics.horizontalAdvance(text)));
}

int QtTextMetrics::lineHeight(const PrintFont& font) const
{
    // The layouts were designed for Chinese fonts whose line is one em high;
    // the installed stand-in has more leading, which would lose lines.
    return int(std::lround((font.points > 0 ? font.points : 9) * 20));
}

const TextMetrics& qtTextMetrics()
{
    static const QtTextMetrics metrics;
    return metrics;
}

} // namespace wy::print
