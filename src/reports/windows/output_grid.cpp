/*
 * Turns a report design's columns into cells of a flex grid model and back into DesignColumn
 * values. The model holds the whole state: no copy of the design is kept here, so each rule reads
 * the cells as they stand, and the model must outlive the object that refers to it. A load lays
 * out an empty grid first and then fills it, edits change single cells or whole columns, and
 * reading back walks the grid from left to right. The words of the shown row are translated on the
 * way in and on the way out.
 */
#include "reports/windows/output_grid.h"

#include "platform/ui/win_color.h"
#include "reports/windows/condition_grid.h"
#include "widgets/flex_grid_model.h"

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

// Indexed by the Row values, so the order here must follow that enum; the empty first entry stands
// for the header row.
const QStringList& rowLabels()
{
    static const QStringList labels{QString(), u"标题"_s, u"字段"_s, u"汇总"_s,
                                    u"排序"_s, u"显示"_s, u"合计"_s, u"准则"_s};
    return labels;
}

} // namespace

OutputGrid::OutputGrid(widgets::FlexGridModel& model) : model_(model)
{
}

void OutputGrid::reset(int columns)
{
    model_.clearTexts();
    model_.setRows(8);
    model_.setCols(columns + 1);
    model_.setFixedRows(1);
    model_.setFixedCols(1);
    model_.setRowHeightTwips(Header, 200);
    const QColor pale = ui::fromWinColor(16637915);
    for (int row = Caption; row <= Rule; ++row) {
        model_.setText(row, 0, rowLabels()[row]);
        for (int column = 1; column <= columns; ++column)
            model_.setCellBackColor(row, column, row % 2 == 1 ? pale : QColor(Qt::white));
    }
    for (int column = 1; column <= columns; ++column) {
        model_.setColWidthTwips(column, DefaultColumnTwips);
        model_.setColAlignment(column, Qt::AlignCenter);
        model_.setText(Header, column, QString::number(column));
    }
}

// The reset comes first because it sizes the grid and wipes the previous design. With 3 columns
// the grid still gets DesignerOutputColumns of them, and the rest stay empty.
void OutputGrid::load(const std::vector<DesignColumn>& columns, long long headerTwips)
{
    reset(std::max<int>(DesignerOutputColumns, int(columns.size())));
    if (headerTwips > 0)
        model_.setRowHeightTwips(Caption, int(headerTwips));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const DesignColumn& c = columns[k];
        const int column = int(k) + 1;
        // Listed in Row order from Caption to Rule, since row r takes entry r - 1: Field, row 2,
        // takes texts[1].
        const QString texts[] = {c.caption, c.field, c.aggregate, c.order, shownWord(c.shown), c.total, c.rule};
        for (int row = Caption; row <= Rule; ++row)
            model_.setText(row, column, texts[row - 1]);
        model_.setColWidthTwips(column, c.width > 0 ? c.width : DefaultColumnTwips);
    }
}

// Returns an entry for every grid column, empty ones included, so positions survive and a caller
// must tell by the field whether a column is in use.
std::vector<DesignColumn> OutputGrid::columns() const
{
    std::vector<DesignColumn> taken;
    for (int column = 1; column <= columnCount(); ++column) {
        DesignColumn c{model_.text(Caption, column),
                       model_.text(Field, column),
                       model_.text(Aggregate, column),
                       model_.text(Order, column),
                       storedWord(model_.text(Shown, column)),
                       model_.text(Total, column),
                       model_.text(Rule, column)};
        const int width = model_.colWidthTwips(column);
        c.width = width > 0 ? width : DefaultColumnTwips;
        taken.push_back(c);
    }
    return taken;
}

int OutputGrid::columnCount() const
{
    return model_.cols() - 1;
}

// The field cell stays open because choosing a field is what opens the others. A total needs an
// expression, a count or a type code from 2 to 6; without a lookup function the code counts as 0
// and the cell is locked. A rule needs an aggregate.
bool OutputGrid::isLocked(int row, int column, const FieldType& fieldType) const
{
    if (row == Field)
        return false;
    const QString field = model_.text(Field, column);
    if (field.trimmed().isEmpty())
        return true;
    if (row == Total) {
        if (field.startsWith(ExpressionPrefix) || model_.text(Aggregate, column) == u"计数"_s)
            return false;
        const int type = fieldType ? fieldType(field) : 0;
        return type < 2 || type > 6;
    }
    if (row == Rule)
        return model_.text(Aggregate, column).isEmpty();
    return false;
}

// Leaves the field cell itself alone; only the cells that depend on it are set, and an earlier
// caption or total is overwritten.
void OutputGrid::fieldPicked(int column, const QString& field, int typeCode)
{
    if (field.trimmed().isEmpty() || field.trimmed() == NoField)
        return;
    model_.setText(Caption, column, field);
    model_.setText(Shown, column, ShownYes);
    model_.setText(Total, column, typeCode == 6 ? u"合计"_s : QString());
}

void OutputGrid::aggregatePicked(int column, const QString& aggregate)
{
    if (aggregate.trimmed() == NoField)
        model_.setText(Rule, column, QString());
}

void OutputGrid::clearColumn(int column)
{
    for (int row = Caption; row <= Rule; ++row)
        model_.setText(row, column, QString());
}

void OutputGrid::cellClosed(int row, int column, const QString& text)
{
    if (text == NoField) {
        if (row == Field)
            clearColumn(column);
        else
            model_.setText(row, column, QString());
        return;
    }
    model_.setText(row, column, text);
}

// Swaps neighbours step by step: moving 2 to 4 turns A B C D into A C B D, then A C D B. The
// header row is left out, as its numbers name positions.
void OutputGrid::moveColumn(int from, int to)
{
    if (from == to || from < 1 || to < 1 || from > columnCount() || to > columnCount())
        return;
    const int step = from < to ? 1 : -1;
    for (int j = from; j != to; j += step) {
        for (int row = Caption; row <= Rule; ++row) {
            const QString here = model_.text(row, j);
            model_.setText(row, j, model_.text(row, j + step));
            model_.setText(row, j + step, here);
        }
        const int width = model_.colWidthTwips(j);
        model_.setColWidthTwips(j, model_.colWidthTwips(j + step));
        model_.setColWidthTwips(j + step, width);
    }
}

// Rewrites every header, which also removes an earlier mark; a number outside the grid, such as 0,
// leaves none marked.
void OutputGrid::markColumn(int column)
{
    for (int c = 1; c <= columnCount(); ++c)
        model_.setText(Header, c, c == column ? u"←"_s + QString::number(c) + u"→"_s : QString::number(c));
}

QString OutputGrid::shownWord(const QString& stored)
{
    const QString upper = stored.trimmed().toUpper();
    if (upper == u"YES"_s)
        return ShownYes;
    if (upper == u"NO"_s)
        return ShownNo;
    return stored;
}

QString OutputGrid::storedWord(const QString& shown)
{
    if (shown.trimmed() == ShownYes)
        return u"Yes"_s;
    if (shown.trimmed() == ShownNo)
        return u"No"_s;
    return shown;
}

// Translates first, so a stored "Yes" steps like its shown word. The cycle never leads back to
// ShownYes, and an unknown word is returned unchanged.
QString OutputGrid::nextShown(const QString& shown)
{
    const QString word = shownWord(shown).trimmed();
    if (word == ShownYes || word == u"文本"_s)
        return u"数字"_s;
    if (word == u"数字"_s)
        return ShownNo;
    if (word == ShownNo || word.isEmpty())
        return u"文本"_s;
    return shown;
}

QString OutputGrid::shownForKey(QChar key, const QString& shown)
{
    switch (key.toUpper().unicode()) {
    case u'N': return u"数字"_s;
    case u'C': return u"文本"_s;
    case u' ': return ShownNo;
    default: return shown;
    }
}

QString OutputGrid::toggledTotal(const QString& total)
{
    return total.toUpper() == u"合计"_s ? QString() : u"合计"_s;
}

} // namespace wy::reports
