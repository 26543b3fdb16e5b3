#pragma once
// The flex grid's FormatString: one piece per column, separated by "|". A
// leading "<", "^" or ">" aligns the column left, centred or right; the rest
// is the column's caption, and its width in the grid's font, blanks included,
// is the column's width (an empty piece gives a column of width 0).
#include "lists/grid_column.h"

#include <QFont>
#include <QString>
#include <Qt>
#include <vector>

namespace wy::widgets {

struct FormatPiece {
    QString caption;         // as written, blanks kept
    Qt::Alignment alignment; // 0 when the piece sets none
    int widthTwips = 0;
};

std::vector<FormatPiece> parseFormatString(const QString& formatString, const QFont& font = QFont());

// A caption as a header shows it: a lone CR, as the flex grids take it, and
// CR LF break the line.
QString captionLines(const QString& caption);

// The width of a caption in the font, with the cell's margins; 0 for "".
int captionWidthTwips(const QString& caption, const QFont& font = QFont());

// Columns bound by position, with captions, alignments and widths from a FormatString.
std::vector<lists::GridColumn> columnsFromFormatString(const QString& formatString, const QFont& font = QFont());

} // namespace wy::widgets
