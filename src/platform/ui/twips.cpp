/*
 * Converts between twips, in which windows are designed, and the pixels of a screen. Each helper
 * asks for the scale of the widget's screen at the time of the call and keeps nothing.
 */
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace wy::ui {

TwipsScale::TwipsScale(double logicalDpi, double devicePixelRatio) : dpi_(logicalDpi), ratio_(devicePixelRatio)
{
}

TwipsScale TwipsScale::of(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    // Without a screen the scale falls back to 96 dpi and a ratio of 1.
    if (!screen)
        return TwipsScale();
    return TwipsScale(screen->logicalDotsPerInch(), screen->devicePixelRatio());
}

int TwipsScale::toPixels(double twips) const
{
    // Rounds to the nearest pixel: at 96 dpi 100 twips / 15 = 6.67 gives 7.
    return int(std::lround(twips / twipsPerPixel()));
}

int TwipsScale::toDevicePixels(double twips) const
{
    return int(std::lround(twips / twipsPerPixel() * ratio_));
}

// Rounds the four numbers separately, so edges can shift by a pixel: at 96 dpi left 8 and width 8
// give 1 + 1 = 2, though 16 twips alone give 1.
QRect TwipsScale::toPixels(const QRect& twips) const
{
    return QRect(toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()), toPixels(twips.height()));
}

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsScale::of(widget).toPixels(QRect(left, top, width, height)));
}

QLabel* labelTwips(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    // A height of 255 twips is 17 pixels at 96 dpi.
    placeTwips(label, left, top, width, 255);
    return label;
}

QSize innerSizeTwips(const QWidget* window)
{
    const TwipsScale scale = TwipsScale::of(window);
    return QSize(int(scale.toTwips(window->width())), int(scale.toTwips(window->height())));
}

} // namespace wy::ui
