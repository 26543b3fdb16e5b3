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

#include <limits>

namespace wy::reports {
namespace {

DesignColumn column(const QString& field, const QString& aggregate = {}, const QString& shown = QStringLiteral("Yes"),
                    const QString& caption = QStringLiteral("列"))
{
    DesignColumn made;
    made.field = field;
    made.caption = caption;
    made.aggregate = aggregate;
    made.shown = shown;
    return made;
}

ReportDesign designOf(std::vector<DesignColumn> columns)
{
    ReportDesign design;
    design.table = QStringLiteral("交费");
    design.columns = std::move(columns);
    design.columns.resize(DesignerOutputColumns);
    return design;
}

TEST(ReportDesignChecks, RefuseWhatTheReportCouldNotRun)
{
    const QString head = QStringLiteral("存在如下错误：\r\n");
    std::vector<DesignColumn> tenGroups(10, column(QStringLiteral("区域号"), QStringLiteral("GROUP")));
    tenGroups.push_back(column(QStringLiteral("本期金额"), QStringLiteral("求和")));
    std::vector<DesignColumn> elevenGroups = tenGroups;
    elevenGroups.insert(elevenGroups.begin(), column(QStringLiteral("楼座号"), QStringLiteral("GROUP")));
    const struct {
        const char* name;
        std::vector<DesignColumn> columns;
        QString message;
    } cases[] = {
        {"plain columns", {column(QStringLiteral("用户编号")), column(QStringLiteral("本期金额"))}, {}},
        {"no output field",
         {column({}, QStringLiteral("GROUP"), QStringLiteral("No"), {})},
         head + QStringLiteral("无输出字段。")},
        {"a shown field without caption",
         {column(QStringLiteral("用户编号"), {}, QStringLiteral("Yes"), {}), column(QStringLiteral("期间"))},
         head + QStringLiteral("输出字段未指定标题。")},
        {"a hidden field without caption passes",
         {column(QStringLiteral("用户编号"), {}, QStringLiteral("No"), {}), column(QStringLiteral("期间"))},
         {}},
        {"nothing shown",
         {column(QStringLiteral("用户编号"), {}, QStringLiteral("No"))},
         head + QStringLiteral("无显示字段。")},
        {"groups only",
         {column(QStringLiteral("区域号"), QStringLiteral("GROUP")),
          column(QStringLiteral("楼座号"), QStringLiteral("GROUP"))},
         head + QStringLiteral("分组时未指定汇总计算字段。")},
        {"an aggregate missing",
         {column(QStringLiteral("区域号"), QStringLiteral("GROUP")),
          column(QStringLiteral("本期金额"), QStringLiteral("求和")), column(QStringLiteral("期间"))},
         head + QStringLiteral("汇总输出，部分字段的汇总方式未指定。")},
        {"a sum in an expression counts as aggregated",
         {column(QStringLiteral("区域号"), QStringLiteral("GROUP")), column(QStringLiteral("exp:Sum([本期金额])"))},
         {}},
        {"ten groups", tenGroups, {}},
        {"eleven groups", elevenGroups, head + QStringLiteral("分组字段数不能超过10个。")},
        {"a shown column without a field counts for nothing",
         {column(QStringLiteral("用户编号"), {}, QStringLiteral("No")), column({}, {}, QStringLiteral("Yes"))},
         head + QStringLiteral("无显示字段。")},
        {"an aggregate without a field counts for nothing",
         {column(QStringLiteral("本期金额"), QStringLiteral("求和")), column(QStringLiteral("区域号")),
          column({}, QStringLiteral("GROUP"))},
         head + QStringLiteral("汇总输出，部分字段的汇总方式未指定。")},
        {"several at once",
         {column(QStringLiteral("区域号"), QStringLiteral("GROUP"), QStringLiteral("No"), {})},
         head + QStringLiteral("无显示字段。\r\n分组时未指定汇总计算字段。")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(designProblems(designOf(c.columns)), c.message) << c.name;
}

TEST(ReportDesignChecks, ConditionsMustBeCompleteAndGroupRulesReadable)
{
    ReportDesign design = designOf({column(QStringLiteral("用户编号"))});
    design.adhoc = {{QStringLiteral("区域号"), QStringLiteral("="), QString(), QStringLiteral("AND")},
                    {QStringLiteral("楼座号"), QStringLiteral("="), QStringLiteral("01"), QString()}};
    EXPECT_EQ(designProblems(design), QString()) << "an empty value, no connective on the last row";
    design.adhoc[0].logic.clear();
    EXPECT_EQ(designProblems(design), QStringLiteral("条件部分描述不完整。"));
    design.adhoc[0].logic = QStringLiteral("OR");
    design.basic = {{QStringLiteral("区域号"), QString(), QString(), QString()}};
    EXPECT_EQ(designProblems(design), QStringLiteral("条件部分描述不完整。"));
    design.basic.clear();

    design.columns[0] = column(QStringLiteral("区域号"), QStringLiteral("GROUP"));
    design.columns[1] = column(QStringLiteral("本期金额"), QStringLiteral("求和"));
    design.columns[1].rule = QStringLiteral("> 0 OR 1=1");
    EXPECT_TRUE(designProblems(design).startsWith(QStringLiteral("分组条件“> 0 OR 1=1”无效")));
    design.columns[1].aggregate.clear(); // a rule without aggregate counts for nothing
    design.columns[0].aggregate.clear();
    EXPECT_EQ(designProblems(design), QString());
}

// A rule written back reads as the same rule, however awkward its number or
// text: every digit typed is kept, none is made up.
TEST(GroupRules, AreReadAsAComparisonWithALiteralAndWrittenBackInOneForm)
{
    const QString huge = QStringLiteral("1") + QString(400, u'0');
    const struct {
        QString rule;
        bool readable;
        QString written;
    } cases[] = {
        {QStringLiteral(">120"), true, QStringLiteral(">120")},
        {QStringLiteral("  >=  12.50 "), true, QStringLiteral(">=12.5")},
        {QStringLiteral("<>'甲''乙'"), true, QStringLiteral("<>'甲''乙'")},
        {QStringLiteral("like '01%'"), true, QStringLiteral("LIKE '01%'")},
        {QStringLiteral("Not Like 'x'"), true, QStringLiteral("NOT LIKE 'x'")},
        {QStringLiteral("LIKE '%''%'"), true, QStringLiteral("LIKE '%''%'")},
        {QStringLiteral("''"), true, QStringLiteral("''")},
        {QStringLiteral("= ''''"), true, QStringLiteral("=''''")},
        {QStringLiteral("'A'"), true, QStringLiteral("'A'")},
        {QStringLiteral("007"), true, QStringLiteral("7")},
        {QStringLiteral("> 99999999999999999999"), true, QStringLiteral(">99999999999999999999")},
        {QStringLiteral("2222222222222202."), true, QStringLiteral("2222222222222202")},
        {QStringLiteral(">= 1234567890123456.5"), true, QStringLiteral(">=1234567890123456.5")},
        {QStringLiteral(".9999999999999999"), true, QStringLiteral("0.9999999999999999")},
        {QStringLiteral("<-000.0100"), true, QStringLiteral("<-0.01")},
        {QStringLiteral("-0"), true, QStringLiteral("0")},
        {QStringLiteral("+.5"), true, QStringLiteral("0.5")},
        {QStringLiteral("> 1 AND 1=1"), false, {}},
        {QStringLiteral("=(SELECT 1)"), false, {}},
        {QStringLiteral("'a'b'"), false, {}},
        {QStringLiteral("abc"), false, {}},
        {QStringLiteral("1e5"), false, {}},
        {QStringLiteral(">") + huge, false, {}},
    };
    for (const auto& c : cases) {
        GroupRule rule;
        QString error;
        ASSERT_EQ(parseGroupRule(c.rule, rule, error), c.readable) << c.rule.toStdString();
        if (!c.readable) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(groupRuleText(rule), c.written) << c.rule.toStdString();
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
    const struct {
        QString rule;
        text::Value value;
    } cases[] = {
        {QStringLiteral("2222222222222202."), text::Value(2222222222222202LL)},
        {QStringLiteral("9223372036854775807"), text::Value(std::numeric_limits<long long>::max())},
        {QStringLiteral("-9223372036854775808"), text::Value(std::numeric_limits<long long>::min())},
        {QStringLiteral("9223372036854775808"), text::Value(9223372036854775808.0)},
        {QStringLiteral("> 99999999999999999999"), text::Value(1e20)},
        {QStringLiteral("1234567890123456.5"), text::Value(1234567890123456.5)},
        {QStringLiteral(".9999999999999999"), text::Value(0.9999999999999999)},
    };
    for (const auto& c : cases) {
        GroupRule rule;
        QString error;
        ASSERT_TRUE(parseGroupRule(c.rule, rule, error)) << c.rule.toStdString();
        EXPECT_EQ(rule.value, c.value) << c.rule.toStdString();
    }
}

TEST(ReportDesignRows, StoreWhatTheGridHoldsInItsPositions)
{
    ReportDesign design = designOf({});
    design.title = QStringLiteral(" 标题 ");
    design.headerTwips = 420;
    design.printBlock = QStringLiteral("DR=普通报表");
    design.basic = {{QStringLiteral("区域号"), QStringLiteral("="), QStringLiteral(" 01 "), QStringLiteral("OR")}};
    design.adhoc = {{QStringLiteral("楼座号"), QStringLiteral("="), QStringLiteral("<全部>"), QStringLiteral("AND")},
                    {QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("当前期间"), QStringLiteral("AND")}};
    design.columns[0] =
        column(QStringLiteral(" 区域号 "), QStringLiteral("GROUP"), QStringLiteral("Yes"), QStringLiteral(" 区 "));
    design.columns[1] = column(QStringLiteral("本期金额"), QStringLiteral("求和"), QStringLiteral("No"), {});
    design.columns[1].rule = QStringLiteral(">= 100");
    design.columns[1].width = 900;
    design.columns[3] = column(QStringLiteral("期间"), QStringLiteral("最大值"));

    const session::ReportRows rows = designRows(design);
    ASSERT_EQ(rows.size(), 4u + 3u + 3u);
    EXPECT_EQ(rows[0].node, QStringLiteral("方案"));
    EXPECT_EQ(rows[0].example, QStringLiteral(" 标题 ")); // the title as typed
    EXPECT_EQ(rows[0].width, 420);
    EXPECT_EQ(rows[2].example, QStringLiteral("DR=普通报表"));
    // Conditions as they stand; the last of each kind without a connective.
    EXPECT_EQ(rows[4].orderNo, QStringLiteral("基本"));
    EXPECT_EQ(rows[4].example, QStringLiteral(" 01 "));
    EXPECT_EQ(rows[4].logic, QString());
    EXPECT_EQ(rows[5].orderNo, QString());
    EXPECT_EQ(rows[5].logic, QStringLiteral("AND"));
    EXPECT_EQ(rows[6].logic, QString());
    EXPECT_EQ(rows[6].serial, 2);
    // Output columns trimmed, in their grid positions, an untitled one under its field's name.
    EXPECT_EQ(rows[7].fieldName, QStringLiteral("区域号"));
    EXPECT_EQ(rows[7].example, QStringLiteral("区"));
    EXPECT_EQ(rows[8].example, QStringLiteral("本期金额"));
    EXPECT_EQ(rows[8].groupRule, QStringLiteral(">=100"));
    EXPECT_EQ(rows[8].width, 900);
    EXPECT_EQ(rows[9].serial, 4);
    EXPECT_EQ(rows[9].width, DefaultColumnTwips);

    const ReportDesign again = designFromRows(rows, QStringLiteral("用户"));
    EXPECT_EQ(again.table, QStringLiteral("交费"));
    EXPECT_EQ(again.basic.size(), 1u);
    EXPECT_EQ(again.adhoc.size(), 2u);
    EXPECT_EQ(again.columns[2].field, QStringLiteral("期间")); // the n-th stored column in position n
    EXPECT_EQ(designRows(again).size(), rows.size());
}

TEST(ReportDesignRows, LoadAnyNumberOfOutputColumnsAndUnmarkedConditionsNot)
{
    session::ReportRows rows;
    for (int k = 40; k >= 1; --k) {
        session::ReportRow output;
        output.node = QStringLiteral("输出");
        output.fieldName = QStringLiteral("F") + QString::number(k);
        output.example = output.fieldName;
        output.serial = k;
        rows.push_back(output);
    }
    session::ReportRow stray;
    stray.node = QStringLiteral("条件");
    stray.orderNo = QStringLiteral("其他");
    rows.push_back(stray);
    const ReportDesign design = designFromRows(rows, QStringLiteral("用户"));
    ASSERT_EQ(design.columns.size(), 40u);
    EXPECT_EQ(design.columns[0].field, QStringLiteral("F1"));
    EXPECT_EQ(design.columns[39].field, QStringLiteral("F40"));
    EXPECT_EQ(design.table, QStringLiteral("用户"));
    EXPECT_TRUE(design.basic.empty());
    EXPECT_TRUE(design.adhoc.empty());
    EXPECT_EQ(designRows(design).size(), 4u + 40u);
}

TEST(ReportIds, AreWholeNumbersOfThirtyTwoBits)
{
    const struct {
        QString typed;
        bool valid;
        int id;
    } cases[] = {
        {QStringLiteral(" 410 "), true, 410},     {QStringLiteral("+7"), true, 7},
        {QStringLiteral("-3"), true, -3},         {QStringLiteral("2147483647"), true, 2147483647},
        {QStringLiteral("2147483648"), false, 0}, {QStringLiteral("4e2"), false, 0},
        {QStringLiteral("1,000"), false, 0},      {QStringLiteral("410 or 1=1"), false, 0},
        {QStringLiteral("12.0"), false, 0},       {QStringLiteral(""), false, 0},
    };
    for (const auto& c : cases) {
        int id = 0;
        EXPECT_EQ(parseReportId(c.typed, id), c.valid) << c.typed.toStdString();
        if (c.valid) {
            EXPECT_EQ(id, c.id);
        }
    }
}

class DemoDesigns : public testing::DemoReportsTest {
protected:
    // The rows of an ID in the order of their roles: the table keeps no order of its own.
    static QStringList stored(int id)
    {
        QStringList rows = test::storedDefinition(session::AisConn(), id);
        rows.sort();
        return rows;
    }
};

TEST_F(DemoDesigns, OpenAndStoreBackUnchanged)
{
    for (int id :
         {110, 120, 121, 301, 302, 303, 304, 316, 323, 400, 401, 402, 403, 410, 411, 412, 413, 414, 415, 416, 417}) {
        const QStringList before = stored(id);
        ASSERT_FALSE(before.isEmpty()) << id;
        ReportDesign design;
        ASSERT_FALSE(readReportDesign(session::AisConn(), id, QString(), design).isError());
        EXPECT_EQ(designProblems(design), QString()) << id;
        ASSERT_FALSE(storeReportDesign(session::AisConn(), id, design, session::StoredPrintSettings::Keep).isError());
        EXPECT_EQ(stored(id), before) << id;
    }
}

TEST_F(DemoDesigns, AStoredDesignRunsAsItWasBuiltAndAgainAfterReopening)
{
    ReportDesign design;
    design.title = QStringLiteral("往返");
    design.table = QStringLiteral("交费");
    design.columns.resize(DesignerOutputColumns);
    design.columns[0] =
        column(QStringLiteral("用户编号"), QStringLiteral("GROUP"), QStringLiteral("Yes"), QStringLiteral("编号"));
    design.columns[0].order = QStringLiteral("升序");
    design.columns[1] =
        column(QStringLiteral("期间"), QStringLiteral("计数"), QStringLiteral("Yes"), QStringLiteral("期数"));
    design.columns[1].total = QStringLiteral("合计");
    design.columns[1].rule = QStringLiteral(" > 0 ");
    design.basic = {{QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("<全部>"), QStringLiteral("AND")}};
    design.adhoc = {
        {QStringLiteral("用户名称"), QStringLiteral("NOT LIKE"), QStringLiteral("*'*"), QStringLiteral("AND")},
        {QStringLiteral("区域号"), QStringLiteral("="), QStringLiteral("<全部>"), QStringLiteral("")}};
    ASSERT_EQ(designProblems(design), QString());

    ASSERT_FALSE(storeReportDesign(session::AisConn(), 450, design, session::StoredPrintSettings::Keep).isError());
    ReportDesign reopened;
    ASSERT_FALSE(readReportDesign(session::AisConn(), 450, QString(), reopened).isError());
    ASSERT_FALSE(storeReportDesign(session::AisConn(), 451, reopened, session::StoredPrintSettings::Keep).isError());

    ReportBuild first = run(450);
    ReportBuild second = run(451);
    ASSERT_EQ(first.result, QueryBuild::Result::Built) << first.message.toStdString();
    ASSERT_EQ(second.result, QueryBuild::Result::Built) << second.message.toStdString();
    EXPECT_EQ(first.query.statement.withLiterals(), second.query.statement.withLiterals());
    EXPECT_TRUE(first.query.statement.withLiterals().contains(QStringLiteral("NOT LIKE '%''%'")))
        << first.query.statement.withLiterals().toStdString();
    ASSERT_GT(first.rows->recordCount(), 0) << first.query.statement.withLiterals().toStdString();
    EXPECT_EQ(first.rows->recordCount(), second.rows->recordCount());
    EXPECT_EQ(first.totals.texts, second.totals.texts);
}

} // namespace
} // namespace wy::reports
