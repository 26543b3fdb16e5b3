/*
 * Splits a FormatString into a piece per column: the alignment mark is taken off, and what is left
 * is broken into lines by captionLines and measured by its widest line.
 */
#include "widgets/format_string.h"

#include "platform/ui/twips.h"
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::widgets {

namespace {

constexpr int CellMarginPixels = 5; // each side: the view's text margin and focus frame

Qt::Alignment alignmentMark(QChar mark)
{
    switch (mark.unicode()) {
    case u'<': return Qt::AlignLeft | Qt::AlignVCenter;
    case u'^': return Qt::AlignHCenter | Qt::AlignVCenter;
    case u'>': return Qt::AlignRight | Qt::AlignVCenter;
    default: return {};
    }
}

} // namespace

QString captionLines(const QString& caption)
{
    // CR LF goes first, or each would become two line breaks.
    return QString(caption).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

int captionWidthTwips(const QString& caption, const QFont& font)
{
    // Without this the margins alone would make an empty caption 10 pixels wide.
    if (caption.isEmpty())
        return 0;
    const QFontMetrics metrics(font);
    int widest = 0; // a caption may hold line breaks
    for (const QString& line : captionLines(caption).split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return int(wy::ui::TwipsScale().toTwips(widest + 2 * CellMarginPixels));
}

std::vector<FormatPiece> parseFormatString(const QString& formatString, const QFont& font)
{
    std::vector<FormatPiece> pieces;
    // Splitting an empty string would give one empty piece, hence one column of width 0.
    if (formatString.isEmpty())
        return pieces;
    for (const QString& piece : formatString.split(u'|')) {
        FormatPiece column;
        column.caption = piece;
        if (!piece.isEmpty()) {
            column.alignment = alignmentMark(piece.front());
            // Only a known mark is cut off: "<<A" gives a left-aligned "<A", while "A" stays whole
            // with alignment 0.
            if (column.alignment)
                column.caption = piece.mid(1);
        }
        column.widthTwips = captionWidthTwips(column.caption, font);
        pieces.push_back(column);
    }
    return pieces;
}

} // namespace wy::widgets
