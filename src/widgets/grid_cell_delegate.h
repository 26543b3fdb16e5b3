#pragma once
// How the grid paints a cell: a cell of one line of text, the most a grid
// shows, has its text laid out once and kept by its text, so that a frame
// lays out only the values it has not shown lately; the style's own paint
// lays out a cell's text three times (its place, its eliding, its drawing),
// every frame. A text wider than its cell is cut as the style cuts it, and
// the cut kept too. A cell whose text wraps, or that shows a check or an
// icon, is painted by the style as ever.
#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace wy::widgets {

class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The text laid out in font, aligned in width; kept while that font is the cells'.
    const QStaticText& laidOut(const QString& text, const QFont& font, int width = 0,
                               Qt::Alignment horizontal = Qt::AlignLeft) const;
    // The text cut to width as the style cuts it; kept likewise.
    QString elided(const QString& text, const QFont& font, Qt::TextElideMode mode, int width) const;

    // Texts a few screens of cells show.
    static constexpr int KeptTexts = 4096;
    mutable QCache<QString, QStaticText> laidOut_{KeptTexts};
    mutable QCache<QString, QString> elided_{KeptTexts};
    mutable QFont font_;
};

} // namespace wy::widgets
