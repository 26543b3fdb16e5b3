/*
 * Produces the navigation pictures at the pixel sizes the caller asks for. An icon number is first
 * mapped to a theme icon name; if no themed picture results, a numbered tile is drawn instead. The
 * background and the report panel are painted from gradients in layers, so the order of the fills
 * decides what stays visible. Nothing is cached beyond the name table, so each call makes its
 * picture anew.
 */
#include "mainwindow/nav_pictures.h"

#include "widgets/theme_picture.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <map>

namespace wy::mainwindow {

namespace {

// Theme icons that stand for the numbers of the icon set.
QString themeIconName(int number)
{
    // Not every number has an entry; 3 and 7, for instance, are absent and yield an empty name.
    // Different numbers may be added freely, but a repeated key would be ignored, as the map keeps
    // the first.
    static const std::map<int, const char*> names = {
        {0, "go-home"},
        {1, "accessories-text-editor"},
        {2, "system-users"},
        {4, "accessories-calculator"},
        {5, "dialog-password"},
        {6, "security-high"},
        {8, "x-office-calendar"},
        {9, "document-page-setup"},
        {12, "system-search"},
        {13, "x-office-spreadsheet"},
        {24, "emblem-documents"},
        {32, "media-playback-start"},
        {36, "document-print"},
        {38, "preferences-desktop-personal"},
        {39, "document-save-as"},
        {40, "document-revert"},
        {46, "preferences-system"},
        {47, "document-properties"},
        {53, "applications-engineering"},
        {57, "mail-message-new"},
        {64, "address-book-new"},
        {65, "list-remove"},
        {66, "x-office-document"},
        {67, "mark-location"},
        {69, "contact-new"},
    };
    const auto found = names.find(number);
    return found == names.end() ? QString() : QString::fromLatin1(found->second);
}

// A plain drawn icon where the theme has none: a rounded tile with the number.
QPixmap drawnIcon(int number, int pixels)
{
    QPixmap pixmap(pixels, pixels);
    // A new pixmap has undefined content, so it is cleared before the tile leaves its corners
    // uncovered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(70, 110, 170));
    painter.setPen(Qt::NoPen);
    // The tile scales with the icon inside a fixed margin of 2 pixels: at 48 pixels it is 44 wide
    // with a corner radius of 8, and the digits are 16 high.
    painter.drawRoundedRect(QRectF(2, 2, pixels - 4, pixels - 4), pixels / 6.0, pixels / 6.0);
    // The tile was drawn without a pen; text needs one, or the number would not appear.
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(pixels / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, pixels, pixels), Qt::AlignCenter, QString::number(number));
    return pixmap;
}

// A blend from one colour at the picture's top left corner to another at end.
QLinearGradient blend(QPoint end, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(QPoint(0, 0), end);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

} // namespace

QPixmap navIcon(int number, int pixels)
{
    const QPixmap themed = wy::widgets::themePicture(themeIconName(number), pixels);
    return themed.isNull() ? drawnIcon(number, pixels) : themed;
}

QPixmap builtInBackground(QSize pixels, int columnRight, int bandBottom)
{
    QPixmap pixmap(pixels);
    QPainter painter(&pixmap);
    // The light fill covers the whole area first; the opaque band and column then go over it.
    painter.fillRect(pixmap.rect(), blend(QPoint(0, pixels.height()), QColor(236, 242, 250), QColor(206, 220, 238)));

    painter.fillRect(QRect(0, 0, pixels.width(), bandBottom),
                     blend(QPoint(pixels.width(), 0), QColor(22, 58, 112), QColor(58, 110, 176)));
    // Starts at bandBottom so that the column does not paint over the band.
    painter.fillRect(QRect(0, bandBottom, columnRight, pixels.height() - bandBottom),
                     blend(QPoint(0, pixels.height()), QColor(22, 58, 112), QColor(40, 84, 146)));

    // A soft curve where the band meets the working area.
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape runs from the column's corner, sags below the band, ends 8 pixels under it at the
    // right edge and returns along the band's lower edge. Its partly transparent fill lets the
    // light area show through.
    QPainterPath curve;
    curve.moveTo(columnRight, bandBottom);
    curve.cubicTo(columnRight + 60, bandBottom, columnRight + 20, bandBottom + 40, pixels.width(), bandBottom + 8);
    curve.lineTo(pixels.width(), bandBottom);
    curve.closeSubpath();
    painter.fillPath(curve, QColor(58, 110, 176, 120));
    return pixmap;
}

QPixmap reportPanelPicture(QSize pixels)
{
    QPixmap pixmap(pixels);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), blend(QPoint(0, pixels.height()), QColor(255, 255, 255), QColor(226, 234, 246)));
    painter.setPen(QColor(150, 170, 200));
    // An outline drawn with a one-pixel pen extends one pixel past the rectangle's size, so it is
    // shrunk to keep the right and bottom edges inside the picture.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    // Drawn last, so the bar covers the top edge of the outline.
    painter.fillRect(QRect(0, 0, pixels.width(), 4), QColor(58, 110, 176));
    return pixmap;
}

} // namespace wy::mainwindow
