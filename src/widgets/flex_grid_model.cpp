/*
 * Holds a grid whose leading fixed rows and columns appear as the view's headers and whose other
 * cells form the model's body. The methods that take row and col count from the grid's corner,
 * fixed part included, while QModelIndex and header sections count from the first body cell; the
 * two differ by fixedRows_ and fixedCols_. Changes of shape go between beginStructureChange and
 * endStructureChange, other changes through cellChanged, sizeChanged or a signal of their own.
 * Between suspendRedraw and resumeRedraw signals are held back and merged, so these calls must be
 * paired.
 */
#include "widgets/flex_grid_model.h"

#include "widgets/format_string.h"
#include "widgets/grid_roles.h"

#include <QStringList>

namespace wy::widgets {

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent)
{
}

// While redraw is suspended, the first change opens the reset and later ones join it, as Qt must
// not see a second begin before the end. Three setRows calls in one suspended stretch therefore
// cause one reset, which resumeRedraw closes.
void FlexGridModel::beginStructureChange()
{
    if (suspended_ > 0) {
        if (!resetPending_)
            beginResetModel();
        resetPending_ = true;
    } else {
        beginResetModel();
    }
}

void FlexGridModel::endStructureChange()
{
    if (suspended_ == 0)
        endResetModel();
}

// With one fixed row and one fixed column, cell (3, 2) is reported as model index (2, 1), and cell
// (0, 2) as section 1 of the horizontal header.
void FlexGridModel::cellChanged(int row, int col, const QList<int>& roles)
{
    if (suspended_ > 0) {
        dataPending_ = true;
        return;
    }
    if (row < fixedRows_) {
        emit headerDataChanged(Qt::Horizontal, col - fixedCols_, col - fixedCols_);
    } else if (col < fixedCols_) {
        emit headerDataChanged(Qt::Vertical, row - fixedRows_, row - fixedRows_);
    } else {
        const QModelIndex at = index(row - fixedRows_, col - fixedCols_);
        emit dataChanged(at, at, roles);
    }
}

// The width of a fixed column is part of the vertical header, and the height of a fixed row part
// of the horizontal one, so such a change is reported on the other header, over its whole length.
// With 10 rows, one of them fixed, resizing fixed column 0 reports vertical sections 0 to 8.
void FlexGridModel::sizeChanged(Qt::Orientation orientation, int index)
{
    if (suspended_ > 0) {
        dataPending_ = true;
        return;
    }
    const int fixed = orientation == Qt::Horizontal ? fixedCols_ : fixedRows_;
    if (index < fixed) // a fixed row or column changes the header itself
        emit headerDataChanged(
            orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal, 0,
            std::max(0, (orientation == Qt::Horizontal ? rows_ - fixedRows_ : cols_ - fixedCols_) - 1));
    else
        emit headerDataChanged(orientation, index - fixed, index - fixed);
}

void FlexGridModel::suspendRedraw()
{
    ++suspended_;
}

void FlexGridModel::resumeRedraw()
{
    // A resume without a matching suspend is ignored, and in nested pairs just the outermost one
    // sends signals.
    if (suspended_ == 0 || --suspended_ > 0)
        return;
    if (resetPending_) {
        resetPending_ = false;
        // A reset makes views read everything again, so pending data changes need no signal of
        // their own.
        dataPending_ = false;
        endResetModel();
    } else if (dataPending_) {
        dataPending_ = false;
        // Which cells changed was not recorded, so the whole body and both headers are reported.
        // An empty body has no valid index to name.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    }
}

// Must run between beginStructureChange and endStructureChange, as it sends no signals itself.
// Growing from 2 by 2 to 3 by 3 keeps the four old cells at their row and column, leaves five
// empty ones and gives the new row and column a size of -1. Negative counts become 0.
void FlexGridModel::resize(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    std::vector<Cell> cells(size_t(rows) * cols);
    // Cells lie row by row, so a new column count shifts their positions and each is moved singly.
    // rows_ and cols_ must keep their old values until this is done, since they describe the old
    // layout.
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[size_t(r) * cols + c] = std::move(cell(r, c));
    cells_ = std::move(cells);
    rows_ = rows;
    cols_ = cols;
    colAlignments_.resize(cols);
    colWidths_.resize(cols, -1);
    rowHeights_.resize(rows, -1);
    // Keeps the fixed part within the grid, so rowCount and columnCount cannot turn negative.
    fixedRows_ = std::min(fixedRows_, rows_);
    fixedCols_ = std::min(fixedCols_, cols_);
}

void FlexGridModel::setRows(int rows)
{
    // An unchanged count returns early and spares the views a reset, which would drop their
    // selection.
    if (rows == rows_)
        return;
    beginStructureChange();
    resize(rows, cols_);
    endStructureChange();
}

void FlexGridModel::setCols(int cols)
{
    if (cols == cols_)
        return;
    beginStructureChange();
    resize(rows_, cols);
    endStructureChange();
}

// Moving this border shifts the model index of the body cells, hence a full reset.
void FlexGridModel::setFixedRows(int rows)
{
    beginStructureChange();
    fixedRows_ = std::clamp(rows, 0, rows_);
    endStructureChange();
}

void FlexGridModel::setFixedCols(int cols)
{
    beginStructureChange();
    fixedCols_ = std::clamp(cols, 0, cols_);
    endStructureChange();
}

QString FlexGridModel::text(int row, int col) const
{
    return inGrid(row, col) ? cell(row, col).text : QString();
}

void FlexGridModel::setText(int row, int col, const QString& text)
{
    if (!inGrid(row, col))
        return;
    // Dropped even when the text stays the same, so that value() answers with this text and not
    // with a typed value from an earlier setValue.
    cell(row, col).value = {};
    if (cell(row, col).text == text)
        return;
    cell(row, col).text = text;
    cellChanged(row, col, {Qt::DisplayRole});
}

void FlexGridModel::setValue(int row, int col, const text::Value& value, const QString& shown)
{
    if (!inGrid(row, col))
        return;
    // Has to come first, because setText clears the stored value. The value itself needs no
    // signal, as data() hands out the text alone.
    setText(row, col, shown);
    cell(row, col).value = value;
}

// Prefers the typed value and otherwise wraps the text; a cell with neither gives an empty Value.
text::Value FlexGridModel::value(int row, int col) const
{
    if (!inGrid(row, col))
        return {};
    const Cell& c = cell(row, col);
    if (!c.value.isEmpty())
        return c.value;
    return c.text.isEmpty() ? text::Value() : text::Value(c.text);
}

// Rebuilds the columns from the format, one for each piece, and writes the captions into row 0,
// which is created if the grid has no rows. Surplus columns are lost with their cells; texts below
// row 0 in the remaining columns stay.
void FlexGridModel::setFormatString(const QString& formatString, const QFont& font)
{
    const std::vector<FormatPiece> pieces = parseFormatString(formatString, font);
    beginStructureChange();
    resize(std::max(rows_, 1), int(pieces.size()));
    for (int c = 0; c < cols_; ++c) {
        cell(0, c).text = pieces[c].caption;
        colAlignments_[c] = pieces[c].alignment;
        colWidths_[c] = pieces[c].widthTwips;
    }
    endStructureChange();
}

void FlexGridModel::addItem(const QString& tabbedTexts, int before)
{
    const int at = before < 0 || before > rows_ ? rows_ : before;
    // A body row can be announced as a plain insertion, which keeps the views' selection and
    // position. A row among the fixed ones changes the header, and a suspended model may already
    // have a reset open, so both take the reset path.
    const bool asDataRow = suspended_ == 0 && at >= fixedRows_;
    if (asDataRow)
        beginInsertRows({}, at - fixedRows_, at - fixedRows_);
    else
        beginStructureChange();
    std::vector<Cell> row(cols_);
    const QStringList texts = tabbedTexts.split(u'\t');
    // Missing texts leave cells empty and surplus ones are dropped: with three columns, "a\tb"
    // fills two cells and leaves the third blank.
    for (int c = 0; c < cols_ && c < texts.size(); ++c)
        row[c].text = texts[c];
    // With 4 columns, a row inserted at 2 starts at cell 8. The widened type keeps the product
    // from overflowing an int in a large grid.
    cells_.insert(cells_.begin() + ptrdiff_t(at) * cols_, row.begin(), row.end());
    rowHeights_.insert(rowHeights_.begin() + at, -1);
    ++rows_;
    if (asDataRow)
        endInsertRows();
    else
        endStructureChange();
}

void FlexGridModel::removeItem(int row)
{
    if (row < 0 || row >= rows_)
        return;
    const bool asDataRow = suspended_ == 0 && row >= fixedRows_;
    if (asDataRow)
        beginRemoveRows({}, row - fixedRows_, row - fixedRows_);
    else
        beginStructureChange();
    // Removing row 2 of a grid with 4 columns erases cells 8 to 11. The heights are erased
    // alongside so that both lists stay in step with rows_.
    cells_.erase(cells_.begin() + ptrdiff_t(row) * cols_, cells_.begin() + ptrdiff_t(row + 1) * cols_);
    rowHeights_.erase(rowHeights_.begin() + row);
    --rows_;
    fixedRows_ = std::min(fixedRows_, rows_);
    if (asDataRow)
        endRemoveRows();
    else
        endStructureChange();
}

// Colours, alignment, bold, sizes and the grid's shape all stay; fixed cells lose their texts as
// well.
void FlexGridModel::clearTexts()
{
    for (Cell& each : cells_) {
        each.text.clear();
        each.value = {};
    }
    if (suspended_ > 0) {
        dataPending_ = true;
        return;
    }
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
}

QColor FlexGridModel::cellBackColor(int row, int col) const
{
    return inGrid(row, col) ? cell(row, col).back : QColor();
}

void FlexGridModel::setCellBackColor(int row, int col, const QColor& colour)
{
    if (!inGrid(row, col))
        return;
    cell(row, col).back = colour;
    cellChanged(row, col, {Qt::BackgroundRole});
}

QColor FlexGridModel::cellForeColor(int row, int col) const
{
    return inGrid(row, col) ? cell(row, col).fore : QColor();
}

void FlexGridModel::setCellForeColor(int row, int col, const QColor& colour)
{
    if (!inGrid(row, col))
        return;
    cell(row, col).fore = colour;
    cellChanged(row, col, {Qt::ForegroundRole});
}

void FlexGridModel::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    if (!inGrid(row, col))
        return;
    cell(row, col).alignment = alignment;
    cellChanged(row, col, {Qt::TextAlignmentRole});
}

Qt::Alignment FlexGridModel::colAlignment(int col) const
{
    return col >= 0 && col < cols_ ? colAlignments_[col] : Qt::Alignment();
}

void FlexGridModel::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= cols_)
        return;
    colAlignments_[col] = alignment;
    // headerData answers the alignment role for column headers with a fixed centre, so just the
    // body cells need a signal.
    if (suspended_ > 0)
        dataPending_ = true;
    else if (col >= fixedCols_ && rowCount() > 0)
        emit dataChanged(index(0, col - fixedCols_), index(rowCount() - 1, col - fixedCols_), {Qt::TextAlignmentRole});
}

bool FlexGridModel::cellFontBold(int row, int col) const
{
    return inGrid(row, col) && cell(row, col).bold;
}

void FlexGridModel::setCellFontBold(int row, int col, bool bold)
{
    if (!inGrid(row, col))
        return;
    cell(row, col).bold = bold;
    cellChanged(row, col, {Qt::FontRole});
}

int FlexGridModel::colWidthTwips(int col) const
{
    return col >= 0 && col < cols_ ? colWidths_[col] : -1;
}

void FlexGridModel::setColWidthTwips(int col, int twips)
{
    if (col < 0 || col >= cols_)
        return;
    colWidths_[col] = twips;
    sizeChanged(Qt::Horizontal, col);
}

// Sets each column to its widest text, fixed rows included, and measures bold cells with the bold
// font since they come out wider.
void FlexGridModel::fitColWidths(const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    for (int c = 0; c < cols_; ++c) {
        // A width of 0 hides the column, and fitting must not bring it back.
        if (colWidths_[c] == 0)
            continue;
        int widest = 0;
        for (int r = 0; r < rows_; ++r)
            widest = std::max(widest, captionWidthTwips(cell(r, c).text, cell(r, c).bold ? bold : font));
        // A column without any text width returns to -1, the value a new column starts with.
        colWidths_[c] = widest > 0 ? widest : -1;
    }
    if (suspended_ > 0)
        dataPending_ = true;
    else if (columnCount() > 0) // the view sizes its row header on the same signal
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int FlexGridModel::rowHeightTwips(int row) const
{
    return row >= 0 && row < rows_ ? rowHeights_[row] : -1;
}

void FlexGridModel::setRowHeightTwips(int row, int twips)
{
    if (row < 0 || row >= rows_)
        return;
    rowHeights_[row] = twips;
    sizeChanged(Qt::Vertical, row);
}

// A table's cells have no children, so a valid parent has to give 0.
int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_ - fixedRows_;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_ - fixedCols_;
}

QVariant FlexGridModel::cellData(int row, int col, int role) const
{
    if (!inGrid(row, col))
        return {};
    const Cell& at = cell(row, col);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return at.text;
    case Qt::BackgroundRole: return at.back.isValid() ? QVariant(at.back) : QVariant();
    case Qt::ForegroundRole: return at.fore.isValid() ? QVariant(at.fore) : QVariant();
    case Qt::TextAlignmentRole: {
        // The cell's own alignment wins, then the column's, then left. A column set to AlignRight
        // alone comes out as right and vertically centred.
        Qt::Alignment alignment = at.alignment ? at.alignment : colAlignments_[col];
        if (!alignment)
            alignment = Qt::AlignLeft;
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        return QVariant::fromValue(alignment);
    }
    case Qt::FontRole: {
        if (!at.bold)
            return {};
        // Just the weight is set on this font, so a delegate that resolves it against the view's
        // font, as QStyledItemDelegate does, keeps the view's family and size.
        QFont font;
        font.setBold(true);
        return font;
    }
    default: return {};
    }
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return cellData(index.row() + fixedRows_, index.column() + fixedCols_, role);
}

// Folds the fixed cells into one caption for each section. Two fixed rows holding "A" and "B" give
// a column header of two lines, and two fixed columns give a row header "A B". Fixed rows of
// height 0 and fixed columns of width 0 are hidden, so their texts are left out.
QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const int col = section + fixedCols_;
        if (col >= cols_)
            return {};
        if (role == SizeTwipsRole)
            return colWidths_[col];
        if (role == Qt::DisplayRole) {
            QStringList lines;
            for (int r = 0; r < fixedRows_; ++r)
                if (rowHeights_[r] != 0)
                    lines.append(captionLines(cell(r, col).text));
            return lines.join(u'\n');
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        // Colours and font can come from one cell only, so the first fixed row decides for the
        // whole header section.
        return fixedRows_ > 0 ? cellData(0, col, role == Qt::TextAlignmentRole ? -1 : role) : QVariant();
    }
    const int row = section + fixedRows_;
    if (row >= rows_)
        return {};
    if (role == SizeTwipsRole)
        return rowHeights_[row];
    if (role == Qt::DisplayRole) {
        QStringList texts;
        for (int c = 0; c < fixedCols_; ++c)
            if (colWidths_[c] != 0)
                texts.append(cell(row, c).text);
        return texts.join(u' ');
    }
    // As with the column headers, one cell stands for the rest here: the one in fixed column 0,
    // alignment included.
    return fixedCols_ > 0 ? cellData(row, 0, role) : QVariant();
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    // Without ItemIsEditable the views open no editor of their own, although cellData answers the
    // edit role.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace wy::widgets
