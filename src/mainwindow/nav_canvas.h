#pragma once
// The picture area of the navigation screen: its background with what was
// drawn onto it, the section dividers and the oval ring of "收费管理".
#include <QColor>
#include <QLine>
#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

namespace wy::mainwindow {

class NavCanvas : public QWidget {
public:
    explicit NavCanvas(QWidget* parent);

    struct Line {
        QLine pixels;
        QColor colour;
    };

    // The background keeps what is drawn onto it for the life of the window.
    QPixmap& background() { return background_; }
    void setLines(std::vector<Line> lines);
    void setOval(std::optional<QRectF> pixels);
    bool ovalVisible() const { return oval_.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap background_;
    std::vector<Line> lines_;
    std::optional<QRectF> oval_;
};

} // namespace wy::mainwindow
