#include "widgets/grid_cell_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

namespace wy::widgets {

namespace {

// A cell the short way paints as the style would: one line of text, nothing beside it.
bool plainTextCell(const QStyleOptionViewItem& cell)
{
    constexpr auto others =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    return cell.features & QStyleOptionViewItem::HasDisplay && !(cell.features & others)
        && !(cell.state & QStyle::State_Editing) && !cell.text.contains(u'\n')
        && !cell.text.contains(QChar::LineSeparator);
}

QPalette::ColorGroup colourGroup(const QStyleOptionViewItem& cell)
{
    if (!(cell.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return cell.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style's margins beside the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = cell.rect.adjusted(margin, 0, -margin, 0);
    if (!plainTextCell(cell)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Cut as the style cuts it where it does not fit.
    const QString shown = laidOut(cell.text, cell.font).size().width() > box.width()
        ? elided(cell.text, cell.font, cell.textElideMode, box.width())
        : cell.text;
    const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
    const QStaticText& text = laidOut(shown, cell.font, box.width(), alignment & Qt::AlignHorizontal_Mask);
    const QSizeF size = text.size();
    // The background, the selection and the focus, as the style paints them.
    const bool selected = cell.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = colourGroup(cell);
    const QColor pen = cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QFont font = cell.font;
    // A cell neither selected, current nor coloured has nothing under its text.
    if (selected || cell.state & QStyle::State_HasFocus || cell.backgroundBrush.style() != Qt::NoBrush) {
        cell.text.clear();
        cell.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }
    // The line centred down the box as a rectangle of whole pixels, as the style places it.
    const QRect line = QStyle::alignedRect(cell.direction, alignment & Qt::AlignVertical_Mask,
                                           QSize(box.width(), int(size.height())), box);
    // A whole state saved and restored costs more than the cell's text: a
    // cell drawn unclipped gives the painter back its pen and font alone.
    const bool clipped = size.width() > box.width() || size.height() > box.height(); // a row lower, a text uncut
    const QPen penBefore = painter->pen();
    const QFont fontBefore = painter->font();
    if (clipped) {
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
    }
    painter->setFont(font);
    painter->setPen(pen);
    painter->drawStaticText(QPointF(box.left(), line.top()), text);
    if (clipped) {
        painter->restore();
        return;
    }
    painter->setPen(penBefore);
    painter->setFont(fontBefore);
}

QString GridCellDelegate::elided(const QString& text, const QFont& font, Qt::TextElideMode mode, int width) const
{
    const QString key = text + u'\x1f' + QString::number(width) + u'\x1f' + QString::number(int(mode));
    if (const QString* kept = elided_.object(key))
        return *kept;
    const QString cut = QFontMetrics(font).elidedText(text, mode, width);
    elided_.insert(key, new QString(cut));
    return cut;
}

const QStaticText& GridCellDelegate::laidOut(const QString& text, const QFont& font, int width,
                                             Qt::Alignment horizontal) const
{
    if (font != font_) {
        laidOut_.clear();
        elided_.clear();
        font_ = font;
    }
    // Aligned other than left, the line is laid out in the box's width, as the style lays it out.
    const bool inWidth = horizontal & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
    const QString key =
        inWidth ? text + u'\x1f' + QString::number(width) + u'\x1f' + QString::number(int(horizontal)) : text;
    if (const QStaticText* kept = laidOut_.object(key))
        return *kept;
    auto* made = new QStaticText(text);
    made->setTextFormat(Qt::PlainText);
    if (inWidth) {
        QTextOption option(horizontal);
        option.setWrapMode(QTextOption::ManualWrap);
        made->setTextOption(option);
        made->setTextWidth(width);
    }
    made->prepare(QTransform(), font);
    laidOut_.insert(key, made);
    return *made;
}

} // namespace wy::widgets
