/*
 * Keeps the rows of one condition table in a grid model, where count_ alone separates the
 * condition rows from the spare rows beneath them. A reset() has to come before each load(),
 * because loading goes on from the current count_. Values written back by the editors are dropped
 * for rows outside 1 to count_ + 1, and growing, inserting or deleting ends with a check that a
 * spare row is left.
 */
#include "reports/windows/condition_grid.h"

#include "reports/condition_text.h"
#include "widgets/flex_grid_model.h"

using namespace Qt::StringLiterals;

namespace wy::reports {

ConditionGrid::ConditionGrid(widgets::FlexGridModel& model, int spareRows) : model_(model), spareRows_(spareRows)
{
}

void ConditionGrid::reset(const QFont& font)
{
    model_.clearTexts();
    model_.setRows(1 + spareRows_ + 1);
    model_.setFormatString(u"^   |<条件项        |^比较关系|<条件值                                             "
                           "|逻辑  |"_s,
                           font);
    // Row 0 is the one fixed row; column 0, the row marker, is entered as
    // any other cell, which moves the marker there.
    model_.setFixedRows(1);
    model_.setFixedCols(0);
    model_.setColWidthTwips(5, 0);
    count_ = 0;
}

void ConditionGrid::load(const std::vector<DesignCondition>& conditions)
{
    for (const DesignCondition& condition : conditions) {
        // After a reset with 3 spare rows the grid has rows 0 to 4. The fifth condition finds
        // rows() - 1 = 4 below 5 and so gets a row of its own.
        const int row = ++count_;
        if (model_.rows() - 1 < row)
            model_.addItem(QString());
        model_.setText(row, Field, condition.field);
        model_.setText(row, Operator, condition.op);
        model_.setText(row, Value, condition.value);
        model_.setText(row, Logic, condition.logic);
    }
    ensureSpareRow();
}

std::vector<DesignCondition> ConditionGrid::conditions() const
{
    std::vector<DesignCondition> taken;
    for (int row = 1; row <= count_; ++row)
        taken.push_back(
            {model_.text(row, Field), model_.text(row, Operator), model_.text(row, Value), model_.text(row, Logic)});
    return taken;
}

void ConditionGrid::fieldPicked(int row, const QString& field)
{
    if (!isEditable(row))
        return;
    // A real field's name is not written here: chooserClosed() writes it when the chooser closes.
    if (field == NoField) {
        for (int column : {Field, Operator, Value})
            model_.setText(row, column, QString());
        return;
    }
    model_.setText(row, Operator, u"="_s);
    model_.setText(row, Value, AllValues);
}

void ConditionGrid::operatorPicked(int row)
{
    if (isEditable(row))
        model_.setText(row, Value, AllValues);
}

void ConditionGrid::chooserClosed(int row, Column column, const QString& text)
{
    if (!isEditable(row))
        return;
    QString written = text;
    if (column == Field && text == NoField) {
        fieldPicked(row, NoField);
        written.clear();
    }
    model_.setText(row, column, written);
    // count_ has to grow before ensureSpareRow() compares it with the rows, or the row just filled
    // would still count as spare.
    if (row == count_ + 1 && !written.trimmed().isEmpty()) {
        ++count_;
        model_.setText(row, Logic, u"AND"_s);
        ensureSpareRow();
    }
}

void ConditionGrid::setValue(int row, const QString& value)
{
    if (isEditable(row))
        model_.setText(row, Value, value);
}

void ConditionGrid::insertRow(int row)
{
    if (row < 1 || row >= model_.rows())
        return;
    model_.addItem(QString(), row);
    ++count_;
    ensureSpareRow();
    markRow(row);
}

int ConditionGrid::deleteRow(int row)
{
    if (!canDelete(row))
        return row;
    model_.removeItem(row);
    --count_;
    // Restores the starting height once few conditions are left: with 3 spare rows, going from 3
    // conditions to 2 sets 5 rows again, the header included.
    if (count_ < spareRows_)
        model_.setRows(1 + spareRows_ + 1);
    ensureSpareRow();
    const int marked = std::min(row, model_.rows() - 1);
    markRow(marked);
    return marked;
}

void ConditionGrid::markRow(int row)
{
    for (int r = 1; r < model_.rows(); ++r)
        model_.setText(r, Marker, r == row ? u">"_s : QString());
}

void ConditionGrid::ensureSpareRow()
{
    if (count_ >= model_.rows() - 1)
        model_.addItem(QString());
}

} // namespace wy::reports
