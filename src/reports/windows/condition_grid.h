#pragma once
// One condition grid of the designer (the fixed conditions or the ad hoc
// ones) over its flex grid: the header, then the condition rows 1 to count,
// then spare rows, at least one. Columns: 0 the row marker, 1 the field, 2 the
// comparison, 3 the value, 4 the connective. Only the condition rows and the
// first spare row can be edited; choosing a field on the first spare row makes
// it a condition row.
#include "reports/report_design.h"

#include <QFont>

namespace wy::widgets {
class FlexGridModel;
} // namespace wy::widgets

namespace wy::reports {

using namespace Qt::StringLiterals;

inline const QString NoField = u"(无)"_s;

class ConditionGrid {
public:
    enum Column { Marker = 0, Field = 1, Operator = 2, Value = 3, Logic = 4 };

    // spareRows: 6 for the conditions-only form, 3 for the design form.
    ConditionGrid(widgets::FlexGridModel& model, int spareRows);

    // Empty, with the spare rows below the header.
    void reset(const QFont& font = QFont());
    void load(const std::vector<DesignCondition>& conditions);
    std::vector<DesignCondition> conditions() const;
    int count() const { return count_; }

    // A condition row or the first spare row.
    bool isEditable(int row) const { return row >= 1 && row <= count_ + 1; }

    // A field picked in the chooser of the row: the comparison becomes "=",
    // the value "<全部>"; "(无)" empties field, comparison and value.
    void fieldPicked(int row, const QString& field);
    // A comparison picked: the value starts again from "<全部>".
    void operatorPicked(int row);
    // A chooser's text written back into its column. On the first spare row a
    // field makes the row a condition row joined by "AND", and a spare row is
    // added when none is left.
    void chooserClosed(int row, Column column, const QString& text);
    void setValue(int row, const QString& value);

    // An empty condition row before the row (a spare row included).
    void insertRow(int row);
    bool canDelete(int row) const { return count_ >= 1 && row >= 1 && row <= count_; }
    // Removes a condition row; the marker moves to the row that takes its
    // place (the last when it was below), which is returned.
    int deleteRow(int row);
    // The marker ">" on the row, none on the others.
    void markRow(int row);

private:
    void ensureSpareRow();

    widgets::FlexGridModel& model_;
    int spareRows_;
    int count_ = 0;
};

} // namespace wy::reports
