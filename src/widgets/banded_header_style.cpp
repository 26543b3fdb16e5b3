#include "widgets/banded_header_style.h"

#include "widgets/banded_paint.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionHeaderV2>

using namespace Qt::StringLiterals;

namespace wy::widgets {
namespace {

// The narrowest last piece: one too narrow would leave its separator's inner line to the piece before it.
constexpr int LastPieceLeast = BandPixels / 4;

// Draws the section whose option is given a piece at a time through base, each piece no wider than a band
// and a quarter; only the pieces the painter's clip reaches.
template <typename Option>
void drawInPieces(const QStyle& base, const Option& section, QPainter* painter, const QWidget* widget)
{
    const QRect whole = section.rect;
    const QRect reached = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : whole;
    for (int from = 0; from < whole.width();) {
        const int left = whole.width() - from;
        const int extent = left <= BandPixels + LastPieceLeast ? left : BandPixels;
        Option piece = section;
        piece.rect = QRect(whole.left() + from, whole.top(), extent, whole.height());
        if (extent != left)
            piece.position = QStyleOptionHeader::End; // Fusion's sign for a section with no separator after it
        if (piece.rect.intersects(reached))
            base.drawControl(QStyle::CE_HeaderSection, &piece, painter, widget);
        from += extent;
    }
}

} // namespace

BandedHeaderStyle::BandedHeaderStyle(QStyle* base) : QProxyStyle(base)
{
}

QStyle* BandedHeaderStyle::forHeaders()
{
    static QPointer<BandedHeaderStyle> shared;
    if (QApplication::style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        return nullptr;
    if (!shared) {
        shared = new BandedHeaderStyle(QStyleFactory::create(u"fusion"_s));
        shared->setParent(qApp);
    }
    return shared;
}

void BandedHeaderStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* section = qstyleoption_cast<const QStyleOptionHeader*>(option);
    // A row's section has an edge along its length, which each piece would draw.
    if (element != CE_HeaderSection || !section || section->orientation != Qt::Horizontal
        || option->rect.width() <= BandPixels + LastPieceLeast)
        return QProxyStyle::drawControl(element, option, painter, widget);
    if (const auto* sectionV2 = qstyleoption_cast<const QStyleOptionHeaderV2*>(option))
        return drawInPieces(*baseStyle(), *sectionV2, painter, widget);
    drawInPieces(*baseStyle(), *section, painter, widget);
}

} // namespace wy::widgets
