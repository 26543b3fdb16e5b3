#include "widgets/wrapped_rows.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace wy::widgets {

namespace {

// The view asks a row's height with no width to wrap at: the column's is given here.
class WrappedTextDelegate : public QStyledItemDelegate {
public:
    explicit WrappedTextDelegate(QTreeView& view) : QStyledItemDelegate(&view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem wrapped = option;
        initStyleOption(&wrapped, index);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        // The style wraps within a valid rectangle only.
        wrapped.rect = QRect(0, 0, view_.columnWidth(index.column()), QWIDGETSIZE_MAX);
        const QStyle* style = view_.style() ? view_.style() : QApplication::style();
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &wrapped, QSize(), &view_);
    }

private:
    QTreeView& view_;
};

} // namespace

void wrapRowsToColumns(QTreeView& view)
{
    view.setWordWrap(true);
    view.setUniformRowHeights(false);
    view.setItemDelegate(new WrappedTextDelegate(view));
    // Queued: a column's width changes while the view lays itself out, which
    // would pass over a layout asked for then.
    QObject::connect(
        view.header(), &QHeaderView::sectionResized, &view, [&view] { view.doItemsLayout(); }, Qt::QueuedConnection);
}

} // namespace wy::widgets
