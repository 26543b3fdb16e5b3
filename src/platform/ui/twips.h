#pragma once
// Geometry in twips: 1440 to the inch, 15 to the pixel at 96 dpi. Windows are
// laid out in logical pixels at the screen's logical dpi; drawing into a
// pixmap needs device pixels, which the device pixel ratio gives.
#include <QRect>

class QLabel;
class QString;
class QWidget;

namespace wy::ui {

class TwipsScale {
public:
    static constexpr int TwipsPerInch = 1440;

    explicit TwipsScale(double logicalDpi = 96.0, double devicePixelRatio = 1.0);
    // The scale of the screen the widget is on (the primary screen without one).
    static TwipsScale of(const QWidget* widget = nullptr);

    double twipsPerPixel() const { return TwipsPerInch / dpi_; }
    int toPixels(double twips) const;
    int toDevicePixels(double twips) const;
    double toTwips(double pixels) const { return pixels * twipsPerPixel(); }
    QRect toPixels(const QRect& twips) const;

private:
    double dpi_;
    double ratio_;
};

// Places a widget by its designed left, top, width and height in twips.
void placeTwips(QWidget* widget, int left, int top, int width, int height);

// A one-line label placed by its designed left, top and width in twips.
QLabel* labelTwips(QWidget* parent, const QString& text, int left, int top, int width);

// The inside of a window in twips, for laying it out again as it is resized.
QSize innerSizeTwips(const QWidget* window);

} // namespace wy::ui
