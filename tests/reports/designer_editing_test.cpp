// The designer's editing rules without its window: the condition grids' rows,
// the value editors' choice, texts and defaults, the output grid's rules, and
// definitions put together through them that run as they were built.
#include "reports/condition_editing.h"
#include "reports/windows/condition_grid.h"
#include "reports/windows/output_grid.h"

#include "demo_reports_fixture.h"
#include "platform/db/recordset.h"
#include "reports/report_build.h"
#include "reports/report_state.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "widgets/flex_grid_model.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace wy::reports {
namespace {

// Reads one column from row 1 down, leaving out the heading in row 0.
QStringList column(const widgets::FlexGridModel& model, int column)
{
    QStringList texts;
    for (int row = 1; row < model.rows(); ++row)
        texts << model.text(row, column);
    return texts;
}

// Follows one grid through choosing, clearing, inserting and deleting, so each step depends on the
// rows the steps before it left. Conditions fill the rows from 1 on without a gap, and the spare
// rows come after them.
TEST(ConditionGrids, KeepConditionRowsAboveAtLeastOneSpareRow)
{
    widgets::FlexGridModel model;
    ConditionGrid grid(model, 3);
    grid.reset();
    // One heading row plus four: the three asked for and one spare. The body grows only when the
    // conditions need it, to 5 rows for four conditions and 6 for five.
    EXPECT_EQ(model.rows(), 1 + 4);
    EXPECT_EQ(model.fixedCols(), 0) << "the marker column is entered as any other";
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_FALSE(grid.isEditable(2)) << "only the first spare row opens";

    // A field chosen on the first spare row makes it a condition.
    grid.fieldPicked(1, u"区域号"_s);
    // Choosing takes two calls, as in the editor: fieldPicked when an entry is chosen,
    // chooserClosed when the list closes. The row becomes a condition only with the second.
    grid.chooserClosed(1, ConditionGrid::Field, u"区域号"_s);
    EXPECT_EQ(grid.count(), 1);
    // The rest of a new condition is filled in with defaults, so it restricts nothing until a
    // value is set.
    EXPECT_EQ(grid.conditions()[0].op, u"="_s);
    EXPECT_EQ(grid.conditions()[0].value, AllValues);
    EXPECT_EQ(grid.conditions()[0].logic, u"AND"_s);
    // Row count() + 1 is the first spare one because row 0 is the heading. The row is worked out
    // afresh for each call, which relies on the count not rising before chooserClosed.
    for (const QString& field : {u"楼座号"_s, u"用户编号"_s, u"期间"_s}) {
        grid.fieldPicked(grid.count() + 1, field);
        grid.chooserClosed(grid.count() + 1, ConditionGrid::Field, field);
    }
    EXPECT_EQ(grid.count(), 4);
    EXPECT_EQ(model.rows(), 1 + 5) << "a spare row appended when the last one was taken";

    // "(无)" on a condition row empties it and keeps it a condition.
    grid.fieldPicked(2, NoField);
    // Only the field goes: the row stays between its neighbours and keeps its AND, so the
    // conditions below do not move up.
    grid.chooserClosed(2, ConditionGrid::Field, NoField);
    EXPECT_EQ(grid.count(), 4);
    EXPECT_EQ(column(model, ConditionGrid::Field).mid(0, 3), (QStringList{u"区域号"_s, QString(), u"用户编号"_s}));
    EXPECT_EQ(model.text(2, ConditionGrid::Logic), u"AND"_s);
    // "(无)" on the first spare row leaves it spare.
    grid.chooserClosed(5, ConditionGrid::Field, NoField);
    EXPECT_EQ(grid.count(), 4);

    // Picking an operator discards the value, because one written for the old comparison, such as
    // a range, may not suit the new one. The value set in between makes the second pick's reset
    // visible.
    grid.operatorPicked(1);
    grid.setValue(1, u"01"_s);
    grid.operatorPicked(1);
    EXPECT_EQ(model.text(1, ConditionGrid::Value), AllValues) << "a new comparison starts from <全部>";

    // Rows 1 to 5 are now 区域号, the emptied one, 用户编号, 期间 and the inserted blank.
    grid.insertRow(5); // on a spare row: a blank condition that must be filled or deleted
    EXPECT_EQ(grid.count(), 5);
    // Row 6 is the spare one, and at least one has to remain for the next condition.
    EXPECT_FALSE(grid.canDelete(6));
    // The rows move up after each deletion: 2 removes the emptied row, 4 then removes the inserted
    // blank that was in row 5, and 1 removes 区域号. 用户编号 and 期间 remain.
    grid.deleteRow(2);
    grid.deleteRow(4);
    grid.deleteRow(1);
    EXPECT_EQ(grid.count(), 2);
    EXPECT_EQ(model.rows(), 1 + 4) << "back to the spare rows of a reset grid";
    // The marker must stand in exactly one row, however many rows were inserted and deleted.
    EXPECT_EQ(column(model, ConditionGrid::Marker).count(u">"_s), 1);

    widgets::FlexGridModel other;
    ConditionGrid loaded(other, 3);
    loaded.reset();
    // More conditions than the three rows asked for, so load has to enlarge the grid. OR differs
    // from the default AND and so shows that the stored word was kept.
    std::vector<DesignCondition> many(5, {u"区域号"_s, u"="_s, AllValues, u"OR"_s});
    loaded.load(many);
    EXPECT_EQ(loaded.count(), 5);
    EXPECT_EQ(other.rows(), 1 + 6);
    EXPECT_EQ(loaded.conditions()[4].logic, u"OR"_s);
}

// Gives fields of eight types, each name serving as both names of its entry. 区域号, 收款员, 有线 and 期间
// are left out, so an editor chosen for one of those can come from its name alone.
FieldDictionary sampleDictionary()
{
    FieldDictionary dictionary;
    for (const auto& [name, type] : std::initializer_list<std::pair<QString, int>>{{u"年度"_s, 3},
                                                                                   {u"本期金额"_s, 6},
                                                                                   {u"收款日期"_s, 7},
                                                                                   {u"收款时间"_s, 134},
                                                                                   {u"开单时间"_s, 141},
                                                                                   {u"停用"_s, 11},
                                                                                   {u"地址"_s, 202},
                                                                                   {u"图片"_s, 205}})
        dictionary.fields.push_back({name, name, type, 10, {}});
    return dictionary;
}

// The name is looked at before the type. A field known by neither still gets an editor for plain
// examples, and only an empty field name gets none.
TEST(ConditionValueEditors, FollowTheFieldsNameThenItsType)
{
    const FieldDictionary dictionary = sampleDictionary();
    const QString range = RangeOperator;
    // range is true only when the operator is the range one and the editor takes two values: 有线
    // and 停用 are asked with the range operator and still edit a single yes or no. modes are the
    // words offered, in order. The name can add one: 年度 and 本期金额 are both numbers, but only 年度
    // offers 当前年度.
    const struct {
        QString field;
        QString op;
        ValueEditor editor;
        EditKind kind;
        bool range;
        QStringList modes;
    } cases[] = {
        {u"区域号"_s, u"="_s, ValueEditor::CodeList, EditKind::Text, false, {}},
        {u"收款员"_s, u"="_s, ValueEditor::CodeList, EditKind::Text, false, {}},
        {u"有线"_s, range, ValueEditor::YesNoList, EditKind::YesNo, false, {AllValues, u"Yes"_s, u"No"_s}},
        {u"期间"_s, range, ValueEditor::Period, EditKind::Period, true, {AllValues, u"当前期间"_s, SpecifyValue}},
        {u"年度"_s,
         u">="_s,
         ValueEditor::Example,
         EditKind::Number,
         false,
         {AllValues, EmptyValue, u"当前年度"_s, SpecifyValue}},
        {u"本期金额"_s, range, ValueEditor::Example, EditKind::Number, true, {AllValues, EmptyValue, SpecifyValue}},
        {u"收款日期"_s,
         u"="_s,
         ValueEditor::DateTime,
         EditKind::Date,
         false,
         {AllValues, EmptyValue, u"今天"_s, u"昨天"_s, SpecifyValue}},
        {u"收款时间"_s, range, ValueEditor::DateTime, EditKind::Time, true, {AllValues, EmptyValue, SpecifyValue}},
        {u"开单时间"_s,
         range,
         ValueEditor::DateTime,
         EditKind::DateTime,
         true,
         {AllValues, EmptyValue, u"今天"_s, u"昨天"_s, SpecifyValue}},
        {u"停用"_s, range, ValueEditor::Example, EditKind::YesNo, false, {AllValues, u"是"_s, u"否"_s}},
        {u"地址"_s, u"LIKE"_s, ValueEditor::Example, EditKind::Text, false, {AllValues, EmptyValue, SpecifyValue}},
        {u"图片"_s, u"="_s, ValueEditor::Example, EditKind::TypeCode, false, {AllValues, EmptyValue, SpecifyValue}},
        {u"不在字典"_s, u"="_s, ValueEditor::Example, EditKind::TypeCode, false, {AllValues, EmptyValue, SpecifyValue}},
        {QString(), u"="_s, ValueEditor::None, EditKind::Text, false, {}},
    };
    for (const auto& c : cases) {
        const ValueEditing editing = valueEditingFor(c.field, c.op, dictionary, {});
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(editing.editor, c.editor);
        EXPECT_EQ(editing.kind, c.kind);
        EXPECT_EQ(editing.range, c.range);
        EXPECT_EQ(editing.modes, c.modes);
    }
    // The list is filled from a column whose name differs from the field's, so the editor has to
    // name it.
    EXPECT_EQ(valueEditingFor(u"用户类型"_s, u"="_s, dictionary, {}).listColumn, u"FHouseType"_s);
    // A coded record's list shows the name beside the code; a list of names shows the names.
    for (const auto& [field, code, name] :
         std::vector<std::tuple<QString, QString, QString>>{{"区域号", "区号", "名称"},
                                                            {"楼座号", "楼座号", "楼座名称"},
                                                            {"用户编号", "用户编号", "用户名称"},
                                                            {"区域名称", "名称", ""},
                                                            {"用户类型", "FHouseType", ""}}) {
        const ValueEditing editing = valueEditingFor(field, u"="_s, dictionary, {});
        EXPECT_EQ(editing.listColumn, code) << field.toStdString();
        EXPECT_EQ(editing.nameColumn, name) << field.toStdString();
    }
    // A blank name counts as none, so no separator is left hanging behind the code.
    EXPECT_EQ(codeListItemText(u"01"_s, u"阳光花园"_s), u"01|阳光花园"_s);
    EXPECT_EQ(codeListItemText(u"01"_s, u" "_s), u"01"_s);
}

// The building list is narrowed by at most one condition, the first in grid order that is on an
// area field and really restricts. Mode words and ranges do not count, and the full list is given
// when nothing qualifies.
TEST(ConditionValueEditors, ListBuildingsOfTheGridsFirstRestrictingAreaCondition)
{
    const QString all = u"SELECT 楼座名称 FROM 楼座 ORDER BY 区域号,楼座号"_s;
    EXPECT_EQ(buildingNameList({}).text.text(), all);
    EXPECT_EQ(buildingNameList({{u"区域号"_s, u"="_s, AllValues, {}}}).text.text(), all)
        << "a mode word restricts nothing";
    EXPECT_EQ(buildingNameList({{u"区域号"_s, RangeOperator, u"01 至 02"_s, {}}}).text.text(), all);

    // 用户编号 is no area field and is passed over; 区域名称 comes next and wins, so 区域号 after it is
    // ignored. The operator is put in capitals, * becomes %, and the apostrophe needs no doubling
    // because the value is bound.
    const SqlFragment named = buildingNameList({{u"用户编号"_s, u"="_s, u"1"_s, {}},
                                                {u"区域名称"_s, u"like"_s, u"东'*"_s, {}},
                                                {u"区域号"_s, u"="_s, u"02"_s, {}}});
    EXPECT_EQ(named.text.text(), u"SELECT 楼座名称 FROM 楼座 WHERE 区域名称 LIKE ? ORDER BY 区域号,楼座号"_s);
    // Stops here on a wrong count, before the first value is read.
    ASSERT_EQ(named.values.size(), 1u);
    EXPECT_EQ(named.values[0].toText(), u"东'%"_s);
}

// Follows a value through the editor: the default shown when nothing is stored, a stored text
// split into the editor's parts, and those parts composed into the text to be stored again.
TEST(ConditionValueEditors, StartFromTheKindsDefaultAndWriteItsForm)
{
    // A fixed day keeps the date defaults the same whenever the test runs.
    const QDate today(2007, 2, 5);
    // defaultText stands apart from the rest of a row; stored, first, second and written are one
    // path. Numbers are written in their shortest form, 12.50 as 12.5, and a single 5 read as a
    // range fills both ends. TypeCode shows " x " as stored but writes it trimmed, while single
    // Text keeps its blanks.
    const struct {
        EditKind kind;
        bool range;
        QString defaultText;
        QString stored;
        QString first;
        QString second;
        QString written;
    } cases[] = {
        {EditKind::Date, false, u"2007-02-05"_s, u"2007-01-31"_s, u"2007-01-31"_s, {}, u"2007-01-31"_s},
        {EditKind::Date, true, u"2007-02-05 至 2007-02-05"_s, u"2007-01-01 至 2007-01-31"_s, u"2007-01-01"_s,
         u"2007-01-31"_s, u"2007-01-01 至 2007-01-31"_s},
        {EditKind::Time, true, u"00:00 至 23:59"_s, u"08:00 至 17:30"_s, u"08:00"_s, u"17:30"_s, u"08:00 至 17:30"_s},
        {EditKind::DateTime, true, u"2007-02-05 00:00 至 2007-02-05 23:59"_s, u"2007-02-01 08:00 至 2007-02-05 18:00"_s,
         u"2007-02-01 08:00"_s, u"2007-02-05 18:00"_s, u"2007-02-01 08:00 至 2007-02-05 18:00"_s},
        {EditKind::Number, false, u"0"_s, u"12.50"_s, u"12.5"_s, {}, u"12.5"_s},
        {EditKind::Number, true, u"0 至 0"_s, u"5"_s, u"5"_s, u"5"_s, u"5 至 5"_s},
        {EditKind::Text, false, QString(), u" 甲 "_s, u" 甲 "_s, {}, u" 甲 "_s},
        {EditKind::Text, true, u" 至 "_s, u" 至 "_s, QString(), QString(), u" 至 "_s},
        {EditKind::TypeCode, false, QString(), u" x "_s, u" x "_s, {}, u"x"_s},
        {EditKind::Period, true, u"200702 至 200702"_s, u"200701 至 200702"_s, u"200701"_s, u"200702"_s,
         u"200701 至 200702"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The period is passed with blanks around it to show that the default trims it.
        EXPECT_EQ(defaultValueText(c.kind, c.range, today, u" 200702 "_s), c.defaultText);
        const RangeText parts = editorParts(c.kind, c.range, c.stored);
        EXPECT_EQ(parts.lower, c.first);
        // For a single value the upper part is empty.
        EXPECT_EQ(parts.upper, c.second);
        EXPECT_EQ(composedValue(c.kind, c.range, parts.lower, parts.upper), c.written);
    }
    // An emptied number editor still writes a number, so the condition never ends up without a
    // value.
    EXPECT_EQ(composedValue(EditKind::Number, false, QString(), QString()), u"0"_s);
    // In a range the ends are trimmed, unlike a single text, since blanks also surround the
    // separator.
    EXPECT_EQ(composedValue(EditKind::Text, true, u" a "_s, u" b "_s), u"a 至 b"_s);
}

// A number beyond the range of numbers is refused as it is typed: stored, it
// would compare as infinity when bound and print as no number at all.
TEST(ValueEditing, RefusesANumberBeyondTheRangeOfNumbers)
{
    // 1e999 is beyond what a double can hold, 1e300 is not. Only the range is judged here: "abc"
    // is let through, and so is 1e999 in a text field, where it is never read as a number.
    const struct {
        EditKind kind;
        bool range;
        QString first, second;
        bool refused;
    } cases[] = {
        {EditKind::Number, false, u"1e999"_s, {}, true},
        {EditKind::Number, false, u"-1e999"_s, {}, true},
        {EditKind::Number, true, u"0"_s, u"1e999"_s, true},
        {EditKind::Period, false, u"1e999"_s, {}, true},
        {EditKind::Number, false, u"1e300"_s, {}, false},
        {EditKind::Number, false, u"12.50"_s, {}, false},
        {EditKind::Number, false, u"abc"_s, {}, false},
        {EditKind::Number, false, u"5"_s, u"1e999"_s, false}, // the second is no part
        {EditKind::Text, false, u"1e999"_s, {}, false},
    };
    for (const auto& c : cases) {
        const QString problem = typedValueProblem(c.kind, c.range, c.first, c.second);
        EXPECT_EQ(!problem.isEmpty(), c.refused) << c.first.left(20).toStdString() << " " << c.second.toStdString();
        // The wording is checked only for refused values; for the others the empty text was
        // already proved above.
        if (c.refused) {
            EXPECT_TRUE(problem.contains(u"超出了数值的范围"_s)) << problem.toStdString();
        }
    }
}

// The cells of a column depend on each other: a field fills in the caption, display and total, an
// aggregate opens the total and the rule, and clearing one cell clears what rests on it. The steps
// build on each other, so their order matters.
TEST(OutputGrids, TieAColumnsCellsTogether)
{
    widgets::FlexGridModel model;
    OutputGrid grid(model);
    grid.reset();
    EXPECT_EQ(grid.columnCount(), DesignerOutputColumns);
    // Row 0 numbers the columns, starting at 1.
    EXPECT_EQ(model.text(0, 29), u"29"_s);
    // Neighbouring rows differ in background colour.
    EXPECT_NE(model.cellBackColor(1, 3), model.cellBackColor(2, 3));
    // Stands in for the dictionary lookup that isLocked needs: 本期金额 is a number, every other name
    // a text.
    const auto type = [](const QString& field) { return field == u"本期金额"_s ? 6 : 202; };

    EXPECT_TRUE(grid.isLocked(OutputGrid::Caption, 1, type)) << "a column without field";
    EXPECT_FALSE(grid.isLocked(OutputGrid::Field, 1, type));
    // fieldPicked is told the type, and the number type is what puts 合计 in the total cell; the
    // text field in column 2 gets none.
    grid.fieldPicked(1, u"本期金额"_s, 6);
    grid.cellClosed(OutputGrid::Field, 1, u"本期金额"_s);
    EXPECT_EQ(model.text(OutputGrid::Caption, 1), u"本期金额"_s);
    EXPECT_EQ(model.text(OutputGrid::Shown, 1), u"显示"_s);
    // The grid shows 显示 while the definition holds Yes. columns() counts from 0, so grid column 1
    // is its entry 0.
    EXPECT_EQ(grid.columns()[0].shown, u"Yes"_s) << "stored as the definition keeps it";
    EXPECT_EQ(model.text(OutputGrid::Total, 1), u"合计"_s);
    EXPECT_FALSE(grid.isLocked(OutputGrid::Total, 1, type));
    EXPECT_TRUE(grid.isLocked(OutputGrid::Rule, 1, type)) << "a rule needs an aggregate";

    grid.fieldPicked(2, u"地址"_s, 202);
    grid.cellClosed(OutputGrid::Field, 2, u"地址"_s);
    EXPECT_EQ(model.text(OutputGrid::Total, 2), QString());
    EXPECT_TRUE(grid.isLocked(OutputGrid::Total, 2, type));
    // A count of texts is a number, so the aggregate opens the total that the field's type alone
    // keeps locked.
    grid.cellClosed(OutputGrid::Aggregate, 2, u"计数"_s);
    EXPECT_FALSE(grid.isLocked(OutputGrid::Total, 2, type));
    // The rule is set only to be lost again: a rule applies to an aggregate, so taking the
    // aggregate away has to empty it, or a hidden leftover would be stored.
    grid.cellClosed(OutputGrid::Rule, 2, u">1"_s);
    grid.aggregatePicked(2, NoField);
    grid.cellClosed(OutputGrid::Aggregate, 2, NoField);
    EXPECT_EQ(model.text(OutputGrid::Rule, 2), QString());
    EXPECT_EQ(model.text(OutputGrid::Aggregate, 2), QString());
    // The type lookup calls this text, as it does every name but one. The total is open all the
    // same, so the Exp: prefix decides before the type.
    grid.cellClosed(OutputGrid::Field, 3, u"Exp:[本期金额]*2"_s);
    EXPECT_FALSE(grid.isLocked(OutputGrid::Total, 3, type));

    // Moving the first column last shifts the others left; its width goes with it.
    model.setColWidthTwips(1, 900);
    // Column 1 held 本期金额 and column 2 地址. After the move 地址 stands in column 1 and 本期金额 in the
    // last, together with the width of 900 twips set just before.
    grid.moveColumn(1, DesignerOutputColumns);
    EXPECT_EQ(model.text(OutputGrid::Field, 1), u"地址"_s);
    EXPECT_EQ(model.text(OutputGrid::Field, DesignerOutputColumns), u"本期金额"_s);
    EXPECT_EQ(model.colWidthTwips(DesignerOutputColumns), 900);
    // The mark is drawn into the heading around the number, so the number itself stays readable;
    // other headings keep the plain number.
    grid.markColumn(DesignerOutputColumns);
    EXPECT_EQ(model.text(0, DesignerOutputColumns), u"←29→"_s);
    EXPECT_EQ(model.text(0, 1), u"1"_s);

    // Column 1 is 地址 since the move. Clearing the field clears the caption as well, so no column
    // is left with a title and no content.
    grid.cellClosed(OutputGrid::Field, 1, NoField);
    EXPECT_TRUE(grid.columns()[0].caption.isEmpty()) << "(无) clears the whole column";

    // Each step starts from the word before it. 显示 leads into the cycle of 数字, 隐藏 and 文本 but is
    // not part of it, so the fourth step gives 数字 again.
    QString shown = u"显示"_s;
    QStringList steps;
    for (int i = 0; i < 4; ++i)
        steps << (shown = OutputGrid::nextShown(shown));
    EXPECT_EQ(steps, (QStringList{u"数字"_s, u"隐藏"_s, u"文本"_s, u"数字"_s}));
    EXPECT_EQ(OutputGrid::nextShown(u"yes"_s), u"数字"_s) << "a stored word steps too";
    EXPECT_EQ(OutputGrid::shownForKey(u'c', u"显示"_s), u"文本"_s);
    // The space key hides a shown column; the key x below has no meaning and leaves the word as it
    // was.
    EXPECT_EQ(OutputGrid::shownForKey(u' ', u"显示"_s), u"隐藏"_s);
    EXPECT_EQ(OutputGrid::shownForKey(u'x', u"显示"_s), u"显示"_s);
    // The definition keeps its words: YES, No and the rest load as shown words and store back.
    for (const auto& [stored, word, back] : std::vector<std::tuple<QString, QString, QString>>{{"YES", "显示", "Yes"},
                                                                                               {"No", "隐藏", "No"},
                                                                                               {"no", "隐藏", "No"},
                                                                                               {"数字", "数字", "数字"},
                                                                                               {"文本", "文本", "文本"},
                                                                                               {"", "", ""}}) {
        // The stored word is read in any case but written back in one form: YES gives 显示 and
        // returns as Yes, no gives 隐藏 and returns as No. The other words, and an empty cell, pass
        // through both ways unchanged.
        EXPECT_EQ(OutputGrid::shownWord(stored), word) << stored.toStdString();
        EXPECT_EQ(OutputGrid::storedWord(word), back) << stored.toStdString();
    }
    EXPECT_EQ(OutputGrid::toggledTotal(u"合计"_s), QString());
    EXPECT_EQ(OutputGrid::toggledTotal(QString()), u"合计"_s);
}

// A stored definition may have more columns than the 29 of an empty grid; cutting it to that size
// would lose columns the next time it is stored.
TEST(OutputGrids, HoldEveryStoredColumn)
{
    widgets::FlexGridModel model;
    OutputGrid grid(model);
    // Only the last entry is filled in, so the checks on index 34 show that load reached the very
    // end.
    std::vector<DesignColumn> stored(35);
    stored[34].field = u"期间"_s;
    stored[34].width = 700;
    // The second argument is the height of the caption row in twips.
    grid.load(stored, 450);
    EXPECT_EQ(grid.columnCount(), 35);
    EXPECT_EQ(model.rowHeightTwips(OutputGrid::Caption), 450);
    EXPECT_EQ(grid.columns()[34].field, u"期间"_s);
    EXPECT_EQ(grid.columns()[34].width, 700);
    // A column stored without a width gets the default, or it could not be seen in the grid.
    EXPECT_EQ(grid.columns()[0].width, DefaultColumnTwips);
}

// Definitions put together as the designer's editors do, one condition of
// each kind and editor, stored, reopened, stored again and run: both runs
// give the same statement and rows.
using DesignerRoundTrip = testing::DemoReportsTest;

// Each case is stored under one id and read back, and what was read is stored under the next id.
// Running both shows whether anything is lost or changed on the way through the database.
TEST_F(DesignerRoundTrip, EveryConditionKindRunsTheSameAfterReopening)
{
    FieldDictionary dictionary;
    ASSERT_FALSE(readFieldDictionary(session::AisConn(), u"交费"_s, dictionary).isError());
    const QString period = QString::number(state.period);
    // Where mode is set it is the value text itself, whether a mode word, a code or a pattern, and
    // first and second are unused. Otherwise the two parts go through composedValue as typed text
    // would, so 0.0 is stored in its shortest number form.
    const struct {
        QString field;
        QString op;
        QString mode; // a mode word, or empty to compose from the parts
        QString first;
        QString second;
    } cases[] = {
        {u"区域号"_s, u"="_s, u"01"_s, {}, {}},
        {u"用户编号"_s, u"LIKE"_s, u"0*"_s, {}, {}},
        {u"期间"_s, RangeOperator, {}, period, period},
        {u"期间"_s, u"="_s, u"当前期间"_s, {}, {}},
        {u"本期金额"_s, RangeOperator, {}, u"0"_s, u"100000"_s},
        {u"本期金额"_s, u">="_s, {}, u"0.0"_s, {}},
        {u"用户名称"_s, u"NOT LIKE"_s, {}, u"*'*"_s, {}},
        {u"用户名称"_s, RangeOperator, {}, u" "_s, u"龟"_s},
        {u"缴纳否"_s, u"="_s, u"否"_s, {}, {}},
        {u"缴费日期"_s, u"="_s, EmptyValue, {}, {}},
        {u"立户日期"_s, RangeOperator, {}, u"2000-01-01"_s, u"2099-12-31"_s},
    };
    // Each case uses two ids, 440 and 441 for the first, and the step of 2 at the end keeps later
    // cases from overwriting earlier ones.
    int id = 440;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.field + u' ' + c.op).toStdString());
        // Asked of the real dictionary of the table, so kind and range are those the editor would
        // have for this field.
        const ValueEditing editing = valueEditingFor(c.field, c.op, dictionary, {});
        ASSERT_NE(editing.editor, ValueEditor::None);
        const QString value =
            !c.mode.isEmpty() ? c.mode : composedValue(editing.kind, editing.range, c.first, c.second);

        widgets::FlexGridModel conditions;
        ConditionGrid grid(conditions, 3);
        grid.reset();
        // The field comes first, because it turns the spare row into a condition. The value goes
        // in last, since choosing a comparison starts it again from <全部>.
        grid.fieldPicked(1, c.field);
        grid.chooserClosed(1, ConditionGrid::Field, c.field);
        grid.chooserClosed(1, ConditionGrid::Operator, c.op);
        grid.setValue(1, value);
        widgets::FlexGridModel outputs;
        OutputGrid columns(outputs);
        columns.reset();
        // One output column is enough here: a plain text field without an aggregate, so the rows
        // are those the condition lets through.
        columns.fieldPicked(1, u"用户编号"_s, 202);
        columns.cellClosed(OutputGrid::Field, 1, u"用户编号"_s);

        ReportDesign design;
        design.table = u"交费"_s;
        design.adhoc = grid.conditions();
        design.columns = columns.columns();
        // A design with problems is stopped here with their text, which says more than a failed
        // run would.
        ASSERT_EQ(designProblems(design), QString());
        ASSERT_FALSE(storeReportDesign(session::AisConn(), id, design, session::StoredPrintSettings::Keep).isError());
        ReportDesign reopened;
        ASSERT_FALSE(readReportDesign(session::AisConn(), id, QString(), reopened).isError());
        // Checked before the copy is stored, so a value changed by storing or reading shows up
        // here rather than as a difference between the runs.
        EXPECT_EQ(reopened.adhoc[0].value, value);
        ASSERT_FALSE(
            storeReportDesign(session::AisConn(), id + 1, reopened, session::StoredPrintSettings::Keep).isError());

        // run also sets the report id in the shared state, so the two builds go one after the
        // other.
        ReportBuild first = run(id);
        ReportBuild second = run(id + 1);
        // A build that failed has no rows to count, so both are required before the comparisons.
        ASSERT_EQ(first.result, QueryBuild::Result::Built) << first.message.toStdString();
        ASSERT_EQ(second.result, QueryBuild::Result::Built) << second.message.toStdString();
        // Values are bound, so the filter has to contain a question mark. The exceptions have
        // nothing to bind: <全部> gives no term, 缴纳否 compares with a constant, and <空值> becomes a
        // test for null.
        EXPECT_TRUE(first.query.where.text.text().contains(u'?') || value == AllValues || c.field == u"缴纳否"_s
                    || value == EmptyValue)
            << first.query.where.text.text().toStdString();
        // The text alone would not be enough: with bound values, two statements can read alike and
        // still select different rows, so the values and the row counts are compared as well.
        EXPECT_EQ(first.query.statement.text.text(), second.query.statement.text.text());
        EXPECT_EQ(first.query.statement.values, second.query.statement.values);
        EXPECT_EQ(first.rows->recordCount(), second.rows->recordCount());
        id += 2;
    }
}

} // namespace
} // namespace wy::reports
