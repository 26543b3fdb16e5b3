#pragma once
// A flex grid filled cell by cell: rows and columns addressed as the window
// writes them, fixed rows and columns counted in. The fixed rows are shown as
// the view's column header (one line per fixed row that is not hidden) and the
// fixed columns as its row header, so they stay in place while the grid
// scrolls; the other cells are the model's items. A row height or column
// width of 0 twips hides it. While redraw is off (RedrawGuard) changes are
// gathered and the views learn them once, when it is on again. A cell may
// hold a value beside its text (a money value shown as "￥100.00"), so that
// arithmetic on the cell never reads the shown text back.
#include "platform/text/value.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

namespace wy::widgets {

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    void setRows(int rows);
    void setCols(int cols);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int rows);
    void setFixedCols(int cols);

    // The view's index of a cell (invalid for a fixed cell), and the cell's
    // row and column of a view's index: fixed rows and columns counted.
    QModelIndex cellIndex(int row, int col) const { return index(row - fixedRows_, col - fixedCols_); }
    int cellRow(const QModelIndex& at) const { return at.row() + fixedRows_; }
    int cellCol(const QModelIndex& at) const { return at.column() + fixedCols_; }

    QString text(int row, int col) const; // TextMatrix; empty outside the grid
    void setText(int row, int col, const QString& text);
    // The cell's value and the text that shows it; setText drops the value.
    void setValue(int row, int col, const text::Value& value, const QString& shown);
    // The value set with setValue, else the cell's text as a text value
    // (what an operator typed); Empty for an empty cell.
    text::Value value(int row, int col) const;
    // Sets the column count, row 0's captions, the column alignments and the
    // widths as FormatString does, measured in the font.
    void setFormatString(const QString& formatString, const QFont& font = QFont());
    // Adds a row whose cells take the tab-separated texts, before row `before`
    // (at the end when -1).
    void addItem(const QString& tabbedTexts, int before = -1);
    void removeItem(int row);
    // Empties every cell; rows, columns and their sizes stay.
    void clearTexts();

    QColor cellBackColor(int row, int col) const; // invalid: the grid's own colour
    void setCellBackColor(int row, int col, const QColor& colour);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& colour);
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);

    int colWidthTwips(int col) const; // -1: the view's default
    void setColWidthTwips(int col, int twips);
    // Makes each column as wide as its widest text in the font, its fixed
    // rows' captions included, as a printed table's columns are. A hidden
    // column stays hidden, and one without any text takes the view's default.
    void fitColWidths(const QFont& font);
    int rowHeightTwips(int row) const; // -1: the view's default
    void setRowHeightTwips(int row, int twips);

    // Redraw off gathers changes; the RedrawGuard of the grid view calls these.
    void suspendRedraw();
    void resumeRedraw();
    bool redrawSuspended() const { return suspended_ > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Cell {
        QString text;
        text::Value value;
        QColor back;
        QColor fore;
        Qt::Alignment alignment;
        bool bold = false;
    };

    bool inGrid(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
    Cell& cell(int row, int col) { return cells_[size_t(row) * cols_ + col]; }
    const Cell& cell(int row, int col) const { return cells_[size_t(row) * cols_ + col]; }
    QVariant cellData(int row, int col, int role) const;
    void resize(int rows, int cols);
    // Structural changes reset the views, at once or when redraw resumes.
    void beginStructureChange();
    void endStructureChange();
    void cellChanged(int row, int col, const QList<int>& roles = {});
    void sizeChanged(Qt::Orientation orientation, int index);

    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    std::vector<Cell> cells_;
    std::vector<Qt::Alignment> colAlignments_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int suspended_ = 0;
    bool resetPending_ = false;
    bool dataPending_ = false;
};

} // namespace wy::widgets
