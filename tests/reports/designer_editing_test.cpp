// The designer's editing rules without its window: the condition grids' rows,
// the value editors' choice, texts and defaults, the output grid's rules, and
// definitions put together through them that run as they were built.
#include "reports/condition_editing.h"
#include "reports/condition_grid.h"
#include "reports/output_grid.h"

#include "demo_reports_fixture.h"
#include "platform/db/recordset.h"
#include "reports/report_build.h"
#include "reports/report_state.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "widgets/flex_grid_model.h"

#include <tuple>

namespace wy::reports {
namespace {

QStringList column(const widgets::FlexGridModel& model, int column)
{
    QStringList texts;
    for (int row = 1; row < model.rows(); ++row)
        texts << model.text(row, column);
    return texts;
}

TEST(ConditionGrids, KeepConditionRowsAboveAtLeastOneSpareRow)
{
    widgets::FlexGridModel model;
    ConditionGrid grid(model, 3);
    grid.reset();
    EXPECT_EQ(model.rows(), 1 + 4);
    EXPECT_EQ(model.fixedCols(), 0) << "the marker column is entered as any other";
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_FALSE(grid.isEditable(2)) << "only the first spare row opens";

    // A field chosen on the first spare row makes it a condition.
    grid.fieldPicked(1, QStringLiteral("区域号"));
    grid.chooserClosed(1, ConditionGrid::Field, QStringLiteral("区域号"));
    EXPECT_EQ(grid.count(), 1);
    EXPECT_EQ(grid.conditions()[0].op, QStringLiteral("="));
    EXPECT_EQ(grid.conditions()[0].value, AllValues);
    EXPECT_EQ(grid.conditions()[0].logic, QStringLiteral("AND"));
    for (const QString& field : {QStringLiteral("楼座号"), QStringLiteral("用户编号"), QStringLiteral("期间")}) {
        grid.fieldPicked(grid.count() + 1, field);
        grid.chooserClosed(grid.count() + 1, ConditionGrid::Field, field);
    }
    EXPECT_EQ(grid.count(), 4);
    EXPECT_EQ(model.rows(), 1 + 5) << "a spare row appended when the last one was taken";

    // "(无)" on a condition row empties it and keeps it a condition.
    grid.fieldPicked(2, NoField);
    grid.chooserClosed(2, ConditionGrid::Field, NoField);
    EXPECT_EQ(grid.count(), 4);
    EXPECT_EQ(column(model, ConditionGrid::Field).mid(0, 3),
              (QStringList{QStringLiteral("区域号"), QString(), QStringLiteral("用户编号")}));
    EXPECT_EQ(model.text(2, ConditionGrid::Logic), QStringLiteral("AND"));
    // "(无)" on the first spare row leaves it spare.
    grid.chooserClosed(5, ConditionGrid::Field, NoField);
    EXPECT_EQ(grid.count(), 4);

    grid.operatorPicked(1);
    grid.setValue(1, QStringLiteral("01"));
    grid.operatorPicked(1);
    EXPECT_EQ(model.text(1, ConditionGrid::Value), AllValues) << "a new comparison starts from <全部>";

    grid.insertRow(5); // on a spare row: a blank condition that must be filled or deleted
    EXPECT_EQ(grid.count(), 5);
    EXPECT_FALSE(grid.canDelete(6));
    grid.deleteRow(2);
    grid.deleteRow(4);
    grid.deleteRow(1);
    EXPECT_EQ(grid.count(), 2);
    EXPECT_EQ(model.rows(), 1 + 4) << "back to the spare rows of a reset grid";
    EXPECT_EQ(column(model, ConditionGrid::Marker).count(QStringLiteral(">")), 1);

    widgets::FlexGridModel other;
    ConditionGrid loaded(other, 3);
    loaded.reset();
    std::vector<DesignCondition> many(5,
                                      {QStringLiteral("区域号"), QStringLiteral("="), AllValues, QStringLiteral("OR")});
    loaded.load(many);
    EXPECT_EQ(loaded.count(), 5);
    EXPECT_EQ(other.rows(), 1 + 6);
    EXPECT_EQ(loaded.conditions()[4].logic, QStringLiteral("OR"));
}

FieldDictionary sampleDictionary()
{
    FieldDictionary dictionary;
    for (const auto& [name, type] : std::initializer_list<std::pair<QString, int>>{{QStringLiteral("年度"), 3},
                                                                                   {QStringLiteral("本期金额"), 6},
                                                                                   {QStringLiteral("收款日期"), 7},
                                                                                   {QStringLiteral("收款时间"), 134},
                                                                                   {QStringLiteral("开单时间"), 141},
                                                                                   {QStringLiteral("停用"), 11},
                                                                                   {QStringLiteral("地址"), 202},
                                                                                   {QStringLiteral("图片"), 205}})
        dictionary.fields.push_back({name, name, type, 10, {}});
    return dictionary;
}

TEST(ConditionValueEditors, FollowTheFieldsNameThenItsType)
{
    const FieldDictionary dictionary = sampleDictionary();
    const QString range = RangeOperator;
    const struct {
        QString field;
        QString op;
        ValueEditor editor;
        EditKind kind;
        bool range;
        QStringList modes;
    } cases[] = {
        {QStringLiteral("区域号"), QStringLiteral("="), ValueEditor::CodeList, EditKind::Text, false, {}},
        {QStringLiteral("收款员"), QStringLiteral("="), ValueEditor::CodeList, EditKind::Text, false, {}},
        {QStringLiteral("有线"),
         range,
         ValueEditor::YesNoList,
         EditKind::YesNo,
         false,
         {AllValues, QStringLiteral("Yes"), QStringLiteral("No")}},
        {QStringLiteral("期间"),
         range,
         ValueEditor::Period,
         EditKind::Period,
         true,
         {AllValues, QStringLiteral("当前期间"), SpecifyValue}},
        {QStringLiteral("年度"),
         QStringLiteral(">="),
         ValueEditor::Example,
         EditKind::Number,
         false,
         {AllValues, EmptyValue, QStringLiteral("当前年度"), SpecifyValue}},
        {QStringLiteral("本期金额"),
         range,
         ValueEditor::Example,
         EditKind::Number,
         true,
         {AllValues, EmptyValue, SpecifyValue}},
        {QStringLiteral("收款日期"),
         QStringLiteral("="),
         ValueEditor::DateTime,
         EditKind::Date,
         false,
         {AllValues, EmptyValue, QStringLiteral("今天"), QStringLiteral("昨天"), SpecifyValue}},
        {QStringLiteral("收款时间"),
         range,
         ValueEditor::DateTime,
         EditKind::Time,
         true,
         {AllValues, EmptyValue, SpecifyValue}},
        {QStringLiteral("开单时间"),
         range,
         ValueEditor::DateTime,
         EditKind::DateTime,
         true,
         {AllValues, EmptyValue, QStringLiteral("今天"), QStringLiteral("昨天"), SpecifyValue}},
        {QStringLiteral("停用"),
         range,
         ValueEditor::Example,
         EditKind::YesNo,
         false,
         {AllValues, QStringLiteral("是"), QStringLiteral("否")}},
        {QStringLiteral("地址"),
         QStringLiteral("LIKE"),
         ValueEditor::Example,
         EditKind::Text,
         false,
         {AllValues, EmptyValue, SpecifyValue}},
        {QStringLiteral("图片"),
         QStringLiteral("="),
         ValueEditor::Example,
         EditKind::TypeCode,
         false,
         {AllValues, EmptyValue, SpecifyValue}},
        {QStringLiteral("不在字典"),
         QStringLiteral("="),
         ValueEditor::Example,
         EditKind::TypeCode,
         false,
         {AllValues, EmptyValue, SpecifyValue}},
        {QString(), QStringLiteral("="), ValueEditor::None, EditKind::Text, false, {}},
    };
    for (const auto& c : cases) {
        const ValueEditing editing = valueEditingFor(c.field, c.op, dictionary, {});
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(editing.editor, c.editor);
        EXPECT_EQ(editing.kind, c.kind);
        EXPECT_EQ(editing.range, c.range);
        EXPECT_EQ(editing.modes, c.modes);
    }
    EXPECT_EQ(valueEditingFor(QStringLiteral("用户类型"), QStringLiteral("="), dictionary, {}).listColumn,
              QStringLiteral("FHouseType"));
    // A coded record's list shows the name beside the code; a list of names shows the names.
    for (const auto& [field, code, name] :
         std::vector<std::tuple<QString, QString, QString>>{{"区域号", "区号", "名称"},
                                                            {"楼座号", "楼座号", "楼座名称"},
                                                            {"用户编号", "用户编号", "用户名称"},
                                                            {"区域名称", "名称", ""},
                                                            {"用户类型", "FHouseType", ""}}) {
        const ValueEditing editing = valueEditingFor(field, QStringLiteral("="), dictionary, {});
        EXPECT_EQ(editing.listColumn, code) << field.toStdString();
        EXPECT_EQ(editing.nameColumn, name) << field.toStdString();
    }
    EXPECT_EQ(codeListItemText(QStringLiteral("01"), QStringLiteral("阳光花园")), QStringLiteral("01|阳光花园"));
    EXPECT_EQ(codeListItemText(QStringLiteral("01"), QStringLiteral(" ")), QStringLiteral("01"));
}

TEST(ConditionValueEditors, ListBuildingsOfTheGridsFirstRestrictingAreaCondition)
{
    const QString all = QStringLiteral("SELECT 楼座名称 FROM 楼座 ORDER BY 区域号,楼座号");
    EXPECT_EQ(buildingNameList({}).text, all);
    EXPECT_EQ(buildingNameList({{QStringLiteral("区域号"), QStringLiteral("="), AllValues, {}}}).text, all)
        << "a mode word restricts nothing";
    EXPECT_EQ(buildingNameList({{QStringLiteral("区域号"), RangeOperator, QStringLiteral("01 至 02"), {}}}).text, all);

    const SqlFragment named =
        buildingNameList({{QStringLiteral("用户编号"), QStringLiteral("="), QStringLiteral("1"), {}},
                          {QStringLiteral("区域名称"), QStringLiteral("like"), QStringLiteral("东'*"), {}},
                          {QStringLiteral("区域号"), QStringLiteral("="), QStringLiteral("02"), {}}});
    EXPECT_EQ(named.text, QStringLiteral("SELECT 楼座名称 FROM 楼座 WHERE 区域名称 LIKE ? ORDER BY 区域号,楼座号"));
    ASSERT_EQ(named.values.size(), 1u);
    EXPECT_EQ(named.values[0].toText(), QStringLiteral("东'%"));
}

TEST(ConditionValueEditors, StartFromTheKindsDefaultAndWriteItsForm)
{
    const QDate today(2007, 2, 5);
    const struct {
        EditKind kind;
        bool range;
        QString defaultText;
        QString stored;
        QString first;
        QString second;
        QString written;
    } cases[] = {
        {EditKind::Date,
         false,
         QStringLiteral("2007-02-05"),
         QStringLiteral("2007-01-31"),
         QStringLiteral("2007-01-31"),
         {},
         QStringLiteral("2007-01-31")},
        {EditKind::Date, true, QStringLiteral("2007-02-05 至 2007-02-05"), QStringLiteral("2007-01-01 至 2007-01-31"),
         QStringLiteral("2007-01-01"), QStringLiteral("2007-01-31"), QStringLiteral("2007-01-01 至 2007-01-31")},
        {EditKind::Time, true, QStringLiteral("00:00 至 23:59"), QStringLiteral("08:00 至 17:30"),
         QStringLiteral("08:00"), QStringLiteral("17:30"), QStringLiteral("08:00 至 17:30")},
        {EditKind::DateTime, true, QStringLiteral("2007-02-05 00:00 至 2007-02-05 23:59"),
         QStringLiteral("2007-02-01 08:00 至 2007-02-05 18:00"), QStringLiteral("2007-02-01 08:00"),
         QStringLiteral("2007-02-05 18:00"), QStringLiteral("2007-02-01 08:00 至 2007-02-05 18:00")},
        {EditKind::Number,
         false,
         QStringLiteral("0"),
         QStringLiteral("12.50"),
         QStringLiteral("12.5"),
         {},
         QStringLiteral("12.5")},
        {EditKind::Number, true, QStringLiteral("0 至 0"), QStringLiteral("5"), QStringLiteral("5"),
         QStringLiteral("5"), QStringLiteral("5 至 5")},
        {EditKind::Text, false, QString(), QStringLiteral(" 甲 "), QStringLiteral(" 甲 "), {}, QStringLiteral(" 甲 ")},
        {EditKind::Text, true, QStringLiteral(" 至 "), QStringLiteral(" 至 "), QString(), QString(),
         QStringLiteral(" 至 ")},
        {EditKind::TypeCode, false, QString(), QStringLiteral(" x "), QStringLiteral(" x "), {}, QStringLiteral("x")},
        {EditKind::Period, true, QStringLiteral("200702 至 200702"), QStringLiteral("200701 至 200702"),
         QStringLiteral("200701"), QStringLiteral("200702"), QStringLiteral("200701 至 200702")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(defaultValueText(c.kind, c.range, today, QStringLiteral(" 200702 ")), c.defaultText);
        const RangeText parts = editorParts(c.kind, c.range, c.stored);
        EXPECT_EQ(parts.lower, c.first);
        EXPECT_EQ(parts.upper, c.second);
        EXPECT_EQ(composedValue(c.kind, c.range, parts.lower, parts.upper), c.written);
    }
    EXPECT_EQ(composedValue(EditKind::Number, false, QString(), QString()), QStringLiteral("0"));
    EXPECT_EQ(composedValue(EditKind::Text, true, QStringLiteral(" a "), QStringLiteral(" b ")),
              QStringLiteral("a 至 b"));
}

// A number beyond the range of numbers is refused as it is typed: stored, it
// would compare as infinity when bound and print as no number at all.
TEST(ValueEditing, RefusesANumberBeyondTheRangeOfNumbers)
{
    const struct {
        EditKind kind;
        bool range;
        QString first, second;
        bool refused;
    } cases[] = {
        {EditKind::Number, false, QStringLiteral("1e999"), {}, true},
        {EditKind::Number, false, QStringLiteral("-1e999"), {}, true},
        {EditKind::Number, true, QStringLiteral("0"), QStringLiteral("1e999"), true},
        {EditKind::Period, false, QStringLiteral("1e999"), {}, true},
        {EditKind::Number, false, QStringLiteral("1e300"), {}, false},
        {EditKind::Number, false, QStringLiteral("12.50"), {}, false},
        {EditKind::Number, false, QStringLiteral("abc"), {}, false},
        {EditKind::Number, false, QStringLiteral("5"), QStringLiteral("1e999"), false}, // the second is no part
        {EditKind::Text, false, QStringLiteral("1e999"), {}, false},
    };
    for (const auto& c : cases) {
        const QString problem = typedValueProblem(c.kind, c.range, c.first, c.second);
        EXPECT_EQ(!problem.isEmpty(), c.refused) << c.first.left(20).toStdString() << " " << c.second.toStdString();
        if (c.refused) {
            EXPECT_TRUE(problem.contains(QStringLiteral("超出了数值的范围"))) << problem.toStdString();
        }
    }
}

TEST(OutputGrids, TieAColumnsCellsTogether)
{
    widgets::FlexGridModel model;
    OutputGrid grid(model);
    grid.reset();
    EXPECT_EQ(grid.columnCount(), DesignerOutputColumns);
    EXPECT_EQ(model.text(0, 29), QStringLiteral("29"));
    EXPECT_NE(model.cellBackColor(1, 3), model.cellBackColor(2, 3));
    const auto type = [](const QString& field) { return field == QStringLiteral("本期金额") ? 6 : 202; };

    EXPECT_TRUE(grid.isLocked(OutputGrid::Caption, 1, type)) << "a column without field";
    EXPECT_FALSE(grid.isLocked(OutputGrid::Field, 1, type));
    grid.fieldPicked(1, QStringLiteral("本期金额"), 6);
    grid.cellClosed(OutputGrid::Field, 1, QStringLiteral("本期金额"));
    EXPECT_EQ(model.text(OutputGrid::Caption, 1), QStringLiteral("本期金额"));
    EXPECT_EQ(model.text(OutputGrid::Shown, 1), QStringLiteral("显示"));
    EXPECT_EQ(grid.columns()[0].shown, QStringLiteral("Yes")) << "stored as the definition keeps it";
    EXPECT_EQ(model.text(OutputGrid::Total, 1), QStringLiteral("合计"));
    EXPECT_FALSE(grid.isLocked(OutputGrid::Total, 1, type));
    EXPECT_TRUE(grid.isLocked(OutputGrid::Rule, 1, type)) << "a rule needs an aggregate";

    grid.fieldPicked(2, QStringLiteral("地址"), 202);
    grid.cellClosed(OutputGrid::Field, 2, QStringLiteral("地址"));
    EXPECT_EQ(model.text(OutputGrid::Total, 2), QString());
    EXPECT_TRUE(grid.isLocked(OutputGrid::Total, 2, type));
    grid.cellClosed(OutputGrid::Aggregate, 2, QStringLiteral("计数"));
    EXPECT_FALSE(grid.isLocked(OutputGrid::Total, 2, type));
    grid.cellClosed(OutputGrid::Rule, 2, QStringLiteral(">1"));
    grid.aggregatePicked(2, NoField);
    grid.cellClosed(OutputGrid::Aggregate, 2, NoField);
    EXPECT_EQ(model.text(OutputGrid::Rule, 2), QString());
    EXPECT_EQ(model.text(OutputGrid::Aggregate, 2), QString());
    grid.cellClosed(OutputGrid::Field, 3, QStringLiteral("Exp:[本期金额]*2"));
    EXPECT_FALSE(grid.isLocked(OutputGrid::Total, 3, type));

    // Moving the first column last shifts the others left; its width goes with it.
    model.setColWidthTwips(1, 900);
    grid.moveColumn(1, DesignerOutputColumns);
    EXPECT_EQ(model.text(OutputGrid::Field, 1), QStringLiteral("地址"));
    EXPECT_EQ(model.text(OutputGrid::Field, DesignerOutputColumns), QStringLiteral("本期金额"));
    EXPECT_EQ(model.colWidthTwips(DesignerOutputColumns), 900);
    grid.markColumn(DesignerOutputColumns);
    EXPECT_EQ(model.text(0, DesignerOutputColumns), QStringLiteral("←29→"));
    EXPECT_EQ(model.text(0, 1), QStringLiteral("1"));

    grid.cellClosed(OutputGrid::Field, 1, NoField);
    EXPECT_TRUE(grid.columns()[0].caption.isEmpty()) << "(无) clears the whole column";

    QString shown = QStringLiteral("显示");
    QStringList steps;
    for (int i = 0; i < 4; ++i)
        steps << (shown = OutputGrid::nextShown(shown));
    EXPECT_EQ(
        steps,
        (QStringList{QStringLiteral("数字"), QStringLiteral("隐藏"), QStringLiteral("文本"), QStringLiteral("数字")}));
    EXPECT_EQ(OutputGrid::nextShown(QStringLiteral("yes")), QStringLiteral("数字")) << "a stored word steps too";
    EXPECT_EQ(OutputGrid::shownForKey(u'c', QStringLiteral("显示")), QStringLiteral("文本"));
    EXPECT_EQ(OutputGrid::shownForKey(u' ', QStringLiteral("显示")), QStringLiteral("隐藏"));
    EXPECT_EQ(OutputGrid::shownForKey(u'x', QStringLiteral("显示")), QStringLiteral("显示"));
    // The definition keeps its words: YES, No and the rest load as shown words and store back.
    for (const auto& [stored, word, back] : std::vector<std::tuple<QString, QString, QString>>{{"YES", "显示", "Yes"},
                                                                                               {"No", "隐藏", "No"},
                                                                                               {"no", "隐藏", "No"},
                                                                                               {"数字", "数字", "数字"},
                                                                                               {"文本", "文本", "文本"},
                                                                                               {"", "", ""}}) {
        EXPECT_EQ(OutputGrid::shownWord(stored), word) << stored.toStdString();
        EXPECT_EQ(OutputGrid::storedWord(word), back) << stored.toStdString();
    }
    EXPECT_EQ(OutputGrid::toggledTotal(QStringLiteral("合计")), QString());
    EXPECT_EQ(OutputGrid::toggledTotal(QString()), QStringLiteral("合计"));
}

TEST(OutputGrids, HoldEveryStoredColumn)
{
    widgets::FlexGridModel model;
    OutputGrid grid(model);
    std::vector<DesignColumn> stored(35);
    stored[34].field = QStringLiteral("期间");
    stored[34].width = 700;
    grid.load(stored, 450);
    EXPECT_EQ(grid.columnCount(), 35);
    EXPECT_EQ(model.rowHeightTwips(OutputGrid::Caption), 450);
    EXPECT_EQ(grid.columns()[34].field, QStringLiteral("期间"));
    EXPECT_EQ(grid.columns()[34].width, 700);
    EXPECT_EQ(grid.columns()[0].width, DefaultColumnTwips);
}

// Definitions put together as the designer's editors do, one condition of
// each kind and editor, stored, reopened, stored again and run: both runs
// give the same statement and rows.
using DesignerRoundTrip = testing::DemoReportsTest;

TEST_F(DesignerRoundTrip, EveryConditionKindRunsTheSameAfterReopening)
{
    FieldDictionary dictionary;
    ASSERT_FALSE(readFieldDictionary(session::AisConn(), QStringLiteral("交费"), dictionary).isError());
    const QString period = QString::number(state.period);
    const struct {
        QString field;
        QString op;
        QString mode; // a mode word, or empty to compose from the parts
        QString first;
        QString second;
    } cases[] = {
        {QStringLiteral("区域号"), QStringLiteral("="), QStringLiteral("01"), {}, {}},
        {QStringLiteral("用户编号"), QStringLiteral("LIKE"), QStringLiteral("0*"), {}, {}},
        {QStringLiteral("期间"), RangeOperator, {}, period, period},
        {QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("当前期间"), {}, {}},
        {QStringLiteral("本期金额"), RangeOperator, {}, QStringLiteral("0"), QStringLiteral("100000")},
        {QStringLiteral("本期金额"), QStringLiteral(">="), {}, QStringLiteral("0.0"), {}},
        {QStringLiteral("用户名称"), QStringLiteral("NOT LIKE"), {}, QStringLiteral("*'*"), {}},
        {QStringLiteral("用户名称"), RangeOperator, {}, QStringLiteral(" "), QStringLiteral("龟")},
        {QStringLiteral("缴纳否"), QStringLiteral("="), QStringLiteral("否"), {}, {}},
        {QStringLiteral("缴费日期"), QStringLiteral("="), EmptyValue, {}, {}},
        {QStringLiteral("立户日期"), RangeOperator, {}, QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31")},
    };
    int id = 440;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.field + u' ' + c.op).toStdString());
        const ValueEditing editing = valueEditingFor(c.field, c.op, dictionary, {});
        ASSERT_NE(editing.editor, ValueEditor::None);
        const QString value =
            !c.mode.isEmpty() ? c.mode : composedValue(editing.kind, editing.range, c.first, c.second);

        widgets::FlexGridModel conditions;
        ConditionGrid grid(conditions, 3);
        grid.reset();
        grid.fieldPicked(1, c.field);
        grid.chooserClosed(1, ConditionGrid::Field, c.field);
        grid.chooserClosed(1, ConditionGrid::Operator, c.op);
        grid.setValue(1, value);
        widgets::FlexGridModel outputs;
        OutputGrid columns(outputs);
        columns.reset();
        columns.fieldPicked(1, QStringLiteral("用户编号"), 202);
        columns.cellClosed(OutputGrid::Field, 1, QStringLiteral("用户编号"));

        ReportDesign design;
        design.table = QStringLiteral("交费");
        design.adhoc = grid.conditions();
        design.columns = columns.columns();
        ASSERT_EQ(designProblems(design), QString());
        ASSERT_FALSE(storeReportDesign(session::AisConn(), id, design, session::StoredPrintSettings::Keep).isError());
        ReportDesign reopened;
        ASSERT_FALSE(readReportDesign(session::AisConn(), id, QString(), reopened).isError());
        EXPECT_EQ(reopened.adhoc[0].value, value);
        ASSERT_FALSE(
            storeReportDesign(session::AisConn(), id + 1, reopened, session::StoredPrintSettings::Keep).isError());

        ReportBuild first = run(id);
        ReportBuild second = run(id + 1);
        ASSERT_EQ(first.result, QueryBuild::Result::Built) << first.message.toStdString();
        ASSERT_EQ(second.result, QueryBuild::Result::Built) << second.message.toStdString();
        EXPECT_TRUE(first.query.where.text.contains(u'?') || value == AllValues || c.field == QStringLiteral("缴纳否")
                    || value == EmptyValue)
            << first.query.where.text.toStdString();
        EXPECT_EQ(first.query.statement.withLiterals(), second.query.statement.withLiterals());
        EXPECT_EQ(first.rows->recordCount(), second.rows->recordCount());
        id += 2;
    }
}

} // namespace
} // namespace wy::reports
