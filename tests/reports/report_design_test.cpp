// The designer's definition: the checks before storing, the rows it stores,
// group rules read and written back, the import's ID, and round trips through
// the store on the demo set.
#include "reports/report_design.h"

#include "demo_reports_fixture.h"
#include "platform/db/recordset.h"
#include "reports/group_rule.h"
#include "reports/report_build.h"
#include "reports/report_state.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "support/stored_definition.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace wy::reports {
namespace {

// The defaults describe a shown column with a caption, so column() with just a field passes those
// checks. A test then spells out only what it is about.
DesignColumn column(const QString& field, const QString& aggregate = {}, const QString& shown = u"Yes"_s,
                    const QString& caption = u"列"_s)
{
    DesignColumn made;
    made.field = field;
    made.caption = caption;
    made.aggregate = aggregate;
    made.shown = shown;
    return made;
}

// Fills the list up with empty columns to the size of the designer's grid, so the checks also meet
// unused positions. A longer list would be cut, so the grid size has to stay above the twelve
// columns used below.
ReportDesign designOf(std::vector<DesignColumn> columns)
{
    ReportDesign design;
    design.table = u"交费"_s;
    design.columns = std::move(columns);
    design.columns.resize(DesignerOutputColumns);
    return design;
}

// Each case is compared with the complete message, so a problem reported in addition fails as much
// as a missing one. An empty message stands for a design that passes.
TEST(ReportDesignChecks, RefuseWhatTheReportCouldNotRun)
{
    const QString head = u"存在如下错误：\r\n"_s;
    // Ten groups and one sum form the largest grouping allowed. The sum is needed because groups
    // alone are refused for another reason. One more group in front then crosses the limit and
    // nothing else.
    std::vector<DesignColumn> tenGroups(10, column(u"区域号"_s, u"GROUP"_s));
    tenGroups.push_back(column(u"本期金额"_s, u"求和"_s));
    std::vector<DesignColumn> elevenGroups = tenGroups;
    elevenGroups.insert(elevenGroups.begin(), column(u"楼座号"_s, u"GROUP"_s));
    const struct {
        const char* name;
        std::vector<DesignColumn> columns;
        QString message;
    } cases[] = {
        {"plain columns", {column(u"用户编号"_s), column(u"本期金额"_s)}, {}},
        {"no output field", {column({}, u"GROUP"_s, u"No"_s, {})}, head + u"无输出字段。"_s},
        {"a shown field without caption",
         {column(u"用户编号"_s, {}, u"Yes"_s, {}), column(u"期间"_s)},
         head + u"输出字段未指定标题。"_s},
        {"a hidden field without caption passes", {column(u"用户编号"_s, {}, u"No"_s, {}), column(u"期间"_s)}, {}},
        {"nothing shown", {column(u"用户编号"_s, {}, u"No"_s)}, head + u"无显示字段。"_s},
        {"groups only",
         {column(u"区域号"_s, u"GROUP"_s), column(u"楼座号"_s, u"GROUP"_s)},
         head + u"分组时未指定汇总计算字段。"_s},
        {"an aggregate missing",
         {column(u"区域号"_s, u"GROUP"_s), column(u"本期金额"_s, u"求和"_s), column(u"期间"_s)},
         head + u"汇总输出，部分字段的汇总方式未指定。"_s},
        {"a sum in an expression counts as aggregated",
         {column(u"区域号"_s, u"GROUP"_s), column(u"exp:Sum([本期金额])"_s)},
         {}},
        {"ten groups", tenGroups, {}},
        {"eleven groups", elevenGroups, head + u"分组字段数不能超过10个。"_s},
        {"a shown column without a field counts for nothing",
         {column(u"用户编号"_s, {}, u"No"_s), column({}, {}, u"Yes"_s)},
         head + u"无显示字段。"_s},
        {"an aggregate without a field counts for nothing",
         {column(u"本期金额"_s, u"求和"_s), column(u"区域号"_s), column({}, u"GROUP"_s)},
         head + u"汇总输出，部分字段的汇总方式未指定。"_s},
        {"several at once",
         {column(u"区域号"_s, u"GROUP"_s, u"No"_s, {})},
         head + u"无显示字段。\r\n分组时未指定汇总计算字段。"_s},
    };
    // In the last case two problems share one heading, each on its own line. Its missing caption
    // is not among them, because the column is hidden.
    for (const auto& c : cases)
        EXPECT_EQ(designProblems(designOf(c.columns)), c.message) << c.name;
}

// One design is changed step by step, and each message depends on the state left by the steps
// before it. The order of these lines therefore matters.
TEST(ReportDesignChecks, ConditionsMustBeCompleteAndGroupRulesReadable)
{
    ReportDesign design = designOf({column(u"用户编号"_s)});
    design.adhoc = {{u"区域号"_s, u"="_s, QString(), u"AND"_s}, {u"楼座号"_s, u"="_s, u"01"_s, QString()}};
    EXPECT_EQ(designProblems(design), QString()) << "an empty value, no connective on the last row";
    // The message names the first incomplete row, basic conditions first, and its empty cell.
    design.adhoc[0].logic.clear();
    EXPECT_EQ(designProblems(design), u"条件部分描述不完整。\r\n一般条件第1行的“逻辑”没有填写。"_s);
    // Completes the first row, so that the check goes on to the second. Rows are numbered from 1
    // within their own kind.
    design.adhoc[0].logic = u"OR"_s;
    design.adhoc[1].field.clear();
    EXPECT_EQ(designProblems(design), u"条件部分描述不完整。\r\n一般条件第2行的“条件项”没有填写。"_s);
    // The second general row is still incomplete at this point. The basic one is named all the
    // same, which shows the order of the search.
    design.basic = {{u"区域号"_s, QString(), QString(), QString()}};
    EXPECT_EQ(designProblems(design), u"条件部分描述不完整。\r\n基本条件第1行的“比较关系”没有填写。"_s);
    // Makes the conditions complete again, so that the group rule below is the one thing left to
    // complain about.
    design.basic.clear();
    design.adhoc[1].field = u"楼座号"_s;

    design.columns[0] = column(u"区域号"_s, u"GROUP"_s);
    design.columns[1] = column(u"本期金额"_s, u"求和"_s);
    design.columns[1].rule = u"> 0 OR 1=1"_s;
    // Just the beginning is compared, as the message goes on with an explanation that is not
    // pinned here.
    EXPECT_TRUE(designProblems(design).startsWith(u"分组条件“> 0 OR 1=1”无效"_s));
    design.columns[1].aggregate.clear(); // a rule without aggregate counts for nothing
    // The grouping has to go as well. Had it stayed, the second column would be refused for
    // lacking an aggregate, and the test could not show that its rule is ignored.
    design.columns[0].aggregate.clear();
    EXPECT_EQ(designProblems(design), QString());
}

// A rule written back reads as the same rule, however awkward its number or
// text: every digit typed is kept, none is made up.
TEST(GroupRules, AreReadAsAComparisonWithALiteralAndWrittenBackInOneForm)
{
    // A 1 followed by 400 zeros lies beyond the range of a double, which ends near 1.8e308. Such a
    // rule is refused instead of being compared with infinity.
    const QString huge = u"1"_s + QString(400, u'0');
    // Spaces, the case of the operator, leading zeros and trailing decimals are brought to one
    // form, so "  >=  12.50 " becomes ">=12.5". Quoted texts keep their doubled quotes. Anything
    // after the literal, a subquery or an exponent makes the rule unreadable.
    const struct {
        QString rule;
        bool readable;
        QString written;
    } cases[] = {
        {u">120"_s, true, u">120"_s},
        {u"  >=  12.50 "_s, true, u">=12.5"_s},
        {u"<>'甲''乙'"_s, true, u"<>'甲''乙'"_s},
        {u"like '01%'"_s, true, u"LIKE '01%'"_s},
        {u"Not Like 'x'"_s, true, u"NOT LIKE 'x'"_s},
        {u"LIKE '%''%'"_s, true, u"LIKE '%''%'"_s},
        {u"''"_s, true, u"''"_s},
        {u"= ''''"_s, true, u"=''''"_s},
        {u"'A'"_s, true, u"'A'"_s},
        {u"007"_s, true, u"7"_s},
        {u"> 99999999999999999999"_s, true, u">99999999999999999999"_s},
        {u"2222222222222202."_s, true, u"2222222222222202"_s},
        {u">= 1234567890123456.5"_s, true, u">=1234567890123456.5"_s},
        {u".9999999999999999"_s, true, u"0.9999999999999999"_s},
        {u"<-000.0100"_s, true, u"<-0.01"_s},
        {u"-0"_s, true, u"0"_s},
        {u"+.5"_s, true, u"0.5"_s},
        {u"> 1 AND 1=1"_s, false, {}},
        {u"=(SELECT 1)"_s, false, {}},
        {u"'a'b'"_s, false, {}},
        {u"abc"_s, false, {}},
        {u"1e5"_s, false, {}},
        {u">"_s + huge, false, {}},
    };
    for (const auto& c : cases) {
        GroupRule rule;
        QString error;
        ASSERT_EQ(parseGroupRule(c.rule, rule, error), c.readable) << c.rule.toStdString();
        // A refused rule has no value to check, but it must come with a reason for the user.
        if (!c.readable) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(groupRuleText(rule), c.written) << c.rule.toStdString();
        // Parses the written form once more. It must give the same operator and value and be
        // written the same way again, so storing a design repeatedly cannot alter its rules.
        GroupRule again;
        ASSERT_TRUE(parseGroupRule(groupRuleText(rule), again, error)) << c.rule.toStdString();
        EXPECT_EQ(again.op, rule.op);
        EXPECT_EQ(again.value, rule.value) << c.rule.toStdString();
        EXPECT_EQ(groupRuleText(again), c.written);
    }
}

// The value compared is the number SQLite would read from the literal: whole
// numbers of 64 bits exactly, anything else as a double.
TEST(GroupRules, BindTheNumberAsSQLiteReadsTheLiteral)
{
    // The cases lie around the edges of 64 bits. 9223372036854775807 is still a whole number, and
    // one more becomes a double. The negative limit reaches one further than the positive. A point
    // without decimals after it leaves the number whole.
    const struct {
        QString rule;
        text::Value value;
    } cases[] = {
        {u"2222222222222202."_s, text::Value(2222222222222202LL)},
        {u"9223372036854775807"_s, text::Value(std::numeric_limits<long long>::max())},
        {u"-9223372036854775808"_s, text::Value(std::numeric_limits<long long>::min())},
        {u"9223372036854775808"_s, text::Value(9223372036854775808.0)},
        {u"> 99999999999999999999"_s, text::Value(1e20)},
        {u"1234567890123456.5"_s, text::Value(1234567890123456.5)},
        {u".9999999999999999"_s, text::Value(0.9999999999999999)},
    };
    for (const auto& c : cases) {
        GroupRule rule;
        QString error;
        ASSERT_TRUE(parseGroupRule(c.rule, rule, error)) << c.rule.toStdString();
        EXPECT_EQ(rule.value, c.value) << c.rule.toStdString();
    }
}

// Follows one design into its rows and back. Positions 0, 1 and 3 of the grid are filled and
// position 2 stays empty, to show what becomes of a gap.
TEST(ReportDesignRows, StoreWhatTheGridHoldsInItsPositions)
{
    ReportDesign design = designOf({});
    design.title = u" 标题 "_s;
    design.headerTwips = 420;
    design.printBlock = u"DR=普通报表"_s;
    design.basic = {{u"区域号"_s, u"="_s, u" 01 "_s, u"OR"_s}};
    design.adhoc = {{u"楼座号"_s, u"="_s, u"<全部>"_s, u"AND"_s}, {u"期间"_s, u"="_s, u"当前期间"_s, u"AND"_s}};
    design.columns[0] = column(u" 区域号 "_s, u"GROUP"_s, u"Yes"_s, u" 区 "_s);
    design.columns[1] = column(u"本期金额"_s, u"求和"_s, u"No"_s, {});
    design.columns[1].rule = u">= 100"_s;
    design.columns[1].width = 900;
    design.columns[3] = column(u"期间"_s, u"最大值"_s);

    const session::ReportRows rows = designRows(design);
    // Four leading rows, three conditions and three output columns. The empty positions of the
    // grid store no row.
    ASSERT_EQ(rows.size(), 4u + 3u + 3u);
    EXPECT_EQ(rows[0].node, u"方案"_s);
    EXPECT_EQ(rows[0].example, u" 标题 "_s); // the title as typed
    // The first row carries the height of the header in its width.
    EXPECT_EQ(rows[0].width, 420);
    EXPECT_EQ(rows[2].example, u"DR=普通报表"_s);
    // Conditions as they stand; the last of each kind without a connective.
    EXPECT_EQ(rows[4].orderNo, u"基本"_s);
    EXPECT_EQ(rows[4].example, u" 01 "_s);
    // The design had OR here, but this is the sole basic condition and so the last of its kind.
    EXPECT_EQ(rows[4].logic, QString());
    // An empty orderNo marks a general condition, where a basic one has 基本.
    EXPECT_EQ(rows[5].orderNo, QString());
    EXPECT_EQ(rows[5].logic, u"AND"_s);
    EXPECT_EQ(rows[6].logic, QString());
    // Conditions are numbered per kind. Counted across both kinds, this one would be 3.
    EXPECT_EQ(rows[6].serial, 2);
    // Output columns trimmed, in their grid positions, an untitled one under its field's name.
    EXPECT_EQ(rows[7].fieldName, u"区域号"_s);
    EXPECT_EQ(rows[7].example, u"区"_s);
    EXPECT_EQ(rows[8].example, u"本期金额"_s);
    // The rule was typed as ">= 100" and is stored in the form that groupRuleText writes.
    EXPECT_EQ(rows[8].groupRule, u">=100"_s);
    EXPECT_EQ(rows[8].width, 900);
    // The serial is the grid position counted from 1. The gap before this column is kept, although
    // it is the third output row.
    EXPECT_EQ(rows[9].serial, 4);
    EXPECT_EQ(rows[9].width, DefaultColumnTwips);

    // The second argument names a table for rows that hold none. These hold 交费, so 用户 must not be
    // taken.
    const ReportDesign again = designFromRows(rows, u"用户"_s);
    EXPECT_EQ(again.table, u"交费"_s);
    EXPECT_EQ(again.basic.size(), 1u);
    EXPECT_EQ(again.adhoc.size(), 2u);
    EXPECT_EQ(again.columns[2].field, u"期间"_s); // the n-th stored column in position n
    EXPECT_EQ(designRows(again).size(), rows.size());
}

// The rows here carry neither a title nor a table, just outputs and one condition of an unknown
// kind. Loading has to cope with that.
TEST(ReportDesignRows, LoadAnyNumberOfOutputColumnsAndUnmarkedConditionsNot)
{
    session::ReportRows rows;
    // The outputs are added in falling order, so they end up right only if loading sorts them by
    // serial.
    for (int k = 40; k >= 1; --k) {
        session::ReportRow output;
        output.node = u"输出"_s;
        output.fieldName = u"F"_s + QString::number(k);
        output.example = output.fieldName;
        output.serial = k;
        rows.push_back(output);
    }
    // 其他 is neither the mark of a basic condition nor empty, so the row belongs to no kind and is
    // dropped.
    session::ReportRow stray;
    stray.node = u"条件"_s;
    stray.orderNo = u"其他"_s;
    rows.push_back(stray);
    const ReportDesign design = designFromRows(rows, u"用户"_s);
    ASSERT_EQ(design.columns.size(), 40u);
    EXPECT_EQ(design.columns[0].field, u"F1"_s);
    EXPECT_EQ(design.columns[39].field, u"F40"_s);
    // No row names a table, so the one passed in is used.
    EXPECT_EQ(design.table, u"用户"_s);
    EXPECT_TRUE(design.basic.empty());
    EXPECT_TRUE(design.adhoc.empty());
    // Writing the design gives its four leading rows even though none were loaded. The dropped
    // condition does not come back.
    EXPECT_EQ(designRows(design).size(), 4u + 40u);
}

// Blanks around the number and a sign are accepted. 2147483647 is the largest ID, and one more is
// refused instead of wrapping round. Exponents, separators, decimals and an empty text are refused
// too.
TEST(ReportIds, AreWholeNumbersOfThirtyTwoBits)
{
    const struct {
        QString typed;
        bool valid;
        int id;
    } cases[] = {
        {u" 410 "_s, true, 410},     {u"+7"_s, true, 7},   {u"-3"_s, true, -3},    {u"2147483647"_s, true, 2147483647},
        {u"2147483648"_s, false, 0}, {u"4e2"_s, false, 0}, {u"1,000"_s, false, 0}, {u"410 or 1=1"_s, false, 0},
        {u"12.0"_s, false, 0},       {u""_s, false, 0},
    };
    for (const auto& c : cases) {
        int id = 0;
        EXPECT_EQ(parseReportId(c.typed, id), c.valid) << c.typed.toStdString();
        // The ID is compared for valid texts alone, so nothing is laid down about what a refused
        // one leaves in it.
        if (c.valid) {
            EXPECT_EQ(id, c.id);
        }
    }
}

// Adds a reader of stored definitions to the demo fixture, again with SQLite as the engine for
// tests that name none.
class DemoDesigns : public testing::DemoReportsTest {
protected:
    explicit DemoDesigns(db::test::TestEngine engine = db::test::TestEngine::Sqlite) : DemoReportsTest(engine) {}

    // The rows of an ID in the order of their roles: the table keeps no order of its own.
    static QStringList stored(int id)
    {
        QStringList rows = test::storedDefinition(session::AisConn(), id);
        rows.sort();
        return rows;
    }
};

// The stored designs of the demo set, a file or a database on the server.
using DemoDesignsOnEngines = test::OnEngines<DemoDesigns>;

// Opening a design and storing it without a change must not alter its rows. Each one must also
// pass the designer's own checks, or it could be opened but not stored.
TEST_P(DemoDesignsOnEngines, OpenAndStoreBackUnchanged)
{
    for (int id :
         {110, 120, 121, 301, 302, 303, 304, 316, 323, 400, 401, 402, 403, 410, 411, 412, 413, 414, 415, 416, 417}) {
        // Taken before the design is read. An ID without rows would compare equal to itself
        // afterwards, so it is refused at once.
        const QStringList before = stored(id);
        ASSERT_FALSE(before.isEmpty()) << id;
        ReportDesign design;
        ASSERT_FALSE(readReportDesign(session::AisConn(), id, QString(), design).isError());
        EXPECT_EQ(designProblems(design), QString()) << id;
        ASSERT_FALSE(storeReportDesign(session::AisConn(), id, design, session::StoredPrintSettings::Keep).isError());
        EXPECT_EQ(stored(id), before) << id;
    }
}

// The design is stored as 450, read back and stored as 451. Both are then run, so whatever reading
// or storing loses shows up as a difference between the two queries.
TEST_F(DemoDesigns, AStoredDesignRunsAsItWasBuiltAndAgainAfterReopening)
{
    ReportDesign design;
    design.title = u"往返"_s;
    design.table = u"交费"_s;
    design.columns.resize(DesignerOutputColumns);
    design.columns[0] = column(u"用户编号"_s, u"GROUP"_s, u"Yes"_s, u"编号"_s);
    design.columns[0].order = u"升序"_s;
    design.columns[1] = column(u"期间"_s, u"计数"_s, u"Yes"_s, u"期数"_s);
    design.columns[1].total = u"合计"_s;
    // The spaces around the rule are there on purpose: the design in memory and the reopened one
    // must still lead to the same query.
    design.columns[1].rule = u" > 0 "_s;
    design.basic = {{u"期间"_s, u"="_s, u"<全部>"_s, u"AND"_s}};
    // The value holds a wildcard on both sides of a quote. <全部> must not be compared as it stands,
    // or the report would find no rows.
    design.adhoc = {{u"用户名称"_s, u"NOT LIKE"_s, u"*'*"_s, u"AND"_s}, {u"区域号"_s, u"="_s, u"<全部>"_s, u""_s}};
    ASSERT_EQ(designProblems(design), QString());

    ASSERT_FALSE(storeReportDesign(session::AisConn(), 450, design, session::StoredPrintSettings::Keep).isError());
    ReportDesign reopened;
    ASSERT_FALSE(readReportDesign(session::AisConn(), 450, QString(), reopened).isError());
    ASSERT_FALSE(storeReportDesign(session::AisConn(), 451, reopened, session::StoredPrintSettings::Keep).isError());

    ReportBuild first = run(450);
    ReportBuild second = run(451);
    ASSERT_EQ(first.result, QueryBuild::Result::Built) << first.message.toStdString();
    ASSERT_EQ(second.result, QueryBuild::Result::Built) << second.message.toStdString();
    // The statement's text and its bound values are compared separately, since a value that
    // changed would not show in the text.
    EXPECT_EQ(first.query.statement.text.text(), second.query.statement.text.text());
    EXPECT_EQ(first.query.statement.values, second.query.statement.values);
    EXPECT_TRUE(first.query.statement.text.text().contains(u"NOT LIKE ?"_s))
        << first.query.statement.text.text().toStdString();
    // The stars have become percent signs, and the quote travels as a plain character in a bound
    // value.
    EXPECT_NE(std::find(first.query.statement.values.begin(), first.query.statement.values.end(), text::Value("%'%")),
              first.query.statement.values.end());
    // Equal results prove little if both reports are empty, so the first must have rows.
    ASSERT_GT(first.rows->recordCount(), 0) << first.query.statement.text.text().toStdString();
    EXPECT_EQ(first.rows->recordCount(), second.rows->recordCount());
    EXPECT_EQ(first.totals.texts, second.totals.texts);
}

// Runs the round trip of the demo designs once per engine. The plain DemoDesigns test stays on
// SQLite.
INSTANTIATE_TEST_SUITE_P(Engines, DemoDesignsOnEngines, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
} // namespace wy::reports
