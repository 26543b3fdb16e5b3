#pragma once
// The designer's output grid over its flex grid: one grid column per output
// column (1 to at least 29, more when a definition stores more), one row per
// property: 1 标题, 2 字段, 3 汇总, 4 排序, 5 显示, 6 合计, 7 准则. A column
// exists where its 字段 is not empty. The rules that tie a column's cells
// together live here; the dialog only lays editors over the cells.
#include "reports/report_design.h"

#include <functional>

namespace wy::widgets {
class FlexGridModel;
} // namespace wy::widgets

namespace wy::reports {

using namespace Qt::StringLiterals;

inline const QString ExpressionPrefix = u"Exp:"_s;

inline const QString ShownYes = u"显示"_s;
inline const QString ShownNo = u"隐藏"_s;

class OutputGrid {
public:
    enum Row { Header = 0, Caption = 1, Field = 2, Aggregate = 3, Order = 4, Shown = 5, Total = 6, Rule = 7 };
    // The type code of a field's display name, 0 when the dictionary lacks it.
    using FieldType = std::function<int(const QString& field)>;

    explicit OutputGrid(widgets::FlexGridModel& model);

    // Empty columns 1 to count, numbered, their rows coloured alternately.
    void reset(int columns = DesignerOutputColumns);
    // The columns in their positions; the grid grows to hold them all.
    void load(const std::vector<DesignColumn>& columns, long long headerTwips);
    std::vector<DesignColumn> columns() const;
    int columnCount() const; // output columns, without the label column

    // Whether the cell refuses changes.
    bool isLocked(int row, int column, const FieldType& fieldType) const;
    // A field (or "Exp:") chosen for the column: caption, shown "Yes", and a
    // total for money fields.
    void fieldPicked(int column, const QString& field, int typeCode);
    // "(无)" as aggregate clears the group rule.
    void aggregatePicked(int column, const QString& aggregate);
    // Every cell of the column emptied.
    void clearColumn(int column);
    // A chooser or box written back; "(无)" is never stored: in the field
    // chooser it clears the column, elsewhere it leaves the cell empty.
    void cellClosed(int row, int column, const QString& text);

    // Moves a column, its width with it; the ones between shift toward from.
    void moveColumn(int from, int to);
    // The header of the column marked "←n→", the others their numbers.
    void markColumn(int column);

    // The 显示 row shows the stored "Yes" and "No" (any case) as 显示 and 隐藏;
    // 数字 and 文本 stand as they are. storedWord turns a shown word back.
    static QString shownWord(const QString& stored);
    static QString storedWord(const QString& shown);
    // 显示 stepped by a double click: 显示 (Yes) and 文本 give 数字, 数字 gives
    // 隐藏 (No), 隐藏 and empty give 文本.
    static QString nextShown(const QString& shown);
    // 显示 by a typed key (N 数字, C 文本, blank 隐藏); the text kept otherwise.
    static QString shownForKey(QChar key, const QString& shown);
    // 合计 toggled by a double click.
    static QString toggledTotal(const QString& total);

private:
    widgets::FlexGridModel& model_;
};

} // namespace wy::reports
