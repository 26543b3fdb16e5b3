/*
 * Checks how the rows of a report definition become one parameterised SELECT, by comparing SQL
 * text, bound values and columns without opening a database. Small helpers make output, condition
 * and table rows; the fixture supplies a field dictionary and a context with the period and
 * settings, and its build() puts the table row in front and calls buildReportQuery. A build ends
 * as Built, Failed with a message, or NothingToRun, so the tests look at the result before they
 * rely on the query. Expected SQL is mostly compared whole, which makes spacing and brackets part
 * of the check.
 */
#include "reports/report_query.h"

#include "expressions/expression_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::reports {
namespace {

using session::ReportRow;
using session::ReportRows;
using text::Value;

// The symbol is the aggregate or GROUP, sum marks a totalled column, and rule is the comparison
// for HAVING. A logic of NO hides the column instead of dropping it.
ReportRow output(const QString& field, const QString& symbol = {}, const QString& order = {}, const QString& sum = {},
                 const QString& rule = {}, const QString& logic = u"Yes"_s)
{
    ReportRow row;
    row.node = u"输出"_s;
    row.fieldName = field;
    row.symbol = symbol;
    row.orderNo = order;
    row.sum = sum;
    row.groupRule = rule;
    row.logic = logic;
    row.width = 1000;
    return row;
}

// Conditions reuse the fields of an output row: the operator goes into symbol, the value into
// example and the name of the condition set into orderNo. The logic is the connective to the
// condition that follows, not to the one before.
ReportRow condition(const QString& field, const QString& op, const QString& value, const QString& logic,
                    const QString& mark = {})
{
    ReportRow row;
    row.node = u"条件"_s;
    row.fieldName = field;
    row.symbol = op;
    row.example = value;
    row.logic = logic;
    row.orderNo = mark;
    return row;
}

ReportRow node(const QString& name, const QString& example)
{
    ReportRow row;
    row.node = name;
    row.example = example;
    return row;
}

class ReportQueryTest : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so a test may add fields or change the period
    // without affecting the others.
    void SetUp() override
    {
        // The third value is the field type, which decides the display form: 6 is formatted as
        // money, 7 as a date, 134 as a time and 135 as both.
        dictionary.fields = {
            {"区域名称", "区域名称", 202, 12, {}},
            {"本期金额", "本期金额", 6, 10, {}},
            {"缴费日期", "缴费日期", 7, 10, {}},
            {"抄表时间", "抄表时间", 134, 5, {}},
            {"录入时间", "录入时间", 135, 16, {}},
            {"用户编号", "用户编号", 202, 10, {}},
            {"期间", "期间", 3, 8, {}},
            {"建筑面积", "建筑面积", 5, 10, {}},
        };
        context.conditions.period = 202403;
        context.conditions.periodOp = u"等于"_s;
        // The two decimals given here are where the '0.00' in the expected money format comes
        // from; other settings read as null.
        context.setting = [](const QString& name) { return name == u"FDecimalJE"_s ? Value(2) : Value::null(); };
    }

    // Takes the rows by value because the table row is inserted at their front. The default table
    // 交费 is a period view, so the period condition appears unless another table is named.
    QueryBuild build(ReportRows rows, const QString& table = u"交费"_s)
    {
        rows.insert(rows.begin(), node(u"表"_s, table));
        return buildReportQuery(rows, dictionary, context);
    }

    FieldDictionary dictionary;
    QueryContext context;
};

TEST_F(ReportQueryTest, MoneyIsFormattedSummedAndSortedByItsNumber)
{
    const QueryBuild built = build({output("本期金额", "求和", "降序", "合计"), output("区域名称", "GROUP", "升序")});
    ASSERT_EQ(built.result, QueryBuild::Result::Built) << built.message.toStdString();
    // Format returns text, which would sort 1000.00 before 200.00, so the sort goes through VAL to
    // compare numbers. The 0 in Sum0 is the column's index, and the period is bound as a value,
    // not written into the text.
    EXPECT_EQ(built.query.statement.text.text(),
              "SELECT Format(SUM([本期金额]),'0.00') AS [Sum0],[区域名称] FROM 交费 WHERE 交费.期间 =? "
              "GROUP BY [区域名称] ORDER BY VAL(Format(SUM([本期金额]),'0.00')) DESC,[区域名称]");
    EXPECT_EQ(built.query.statement.values, std::vector<text::Value>{text::Value(202403)});
    ASSERT_EQ(built.query.columns.size(), 2u);
    EXPECT_EQ(built.query.columns[0].name, "Sum0");
    EXPECT_EQ(built.query.columns[0].type, 6);
    EXPECT_TRUE(built.query.columns[0].totalled);
}

TEST_F(ReportQueryTest, DatesAndTimesAreShownInTheirOwnForms)
{
    const QueryBuild built =
        build({output("缴费日期", {}, "升序"), output("抄表时间"), output("录入时间")}, u"MM区域"_s);
    ASSERT_EQ(built.result, QueryBuild::Result::Built) << built.message.toStdString();
    // The sort is given as the column's position, counted from 1; the yyyy-mm-dd form also sorts
    // in date order.
    EXPECT_EQ(built.query.statement.text.text(),
              "SELECT (Format([缴费日期],'yyyy-mm-dd')) AS [缴费日期],(Format([抄表时间],'hh:mm')) AS [抄表时间],"
              "(Format([录入时间],'yyyy-mm-dd hh:mm')) AS [录入时间] FROM MM区域 ORDER BY 1")
        << "a table that is no period view gets no period condition";
}

TEST_F(ReportQueryTest, ConditionSetsJoinWithTheirConnectivesAndThePeriod)
{
    ReportRows rows{output("区域名称"), condition("区域名称", "=", "一区", "OR", "基本"),
                    condition("区域名称", "=", "二区", "AND", "基本"), condition("本期金额", ">", "100", "", "基本"),
                    condition("用户编号", "LIKE", "01*", "")};
    const QueryBuild built = build(rows);
    ASSERT_EQ(built.result, QueryBuild::Result::Built) << built.message.toStdString();
    // Conditions marked 基本 form a bracketed set of their own, nested to the right: the first OR
    // takes in the rest of the set. An empty connective at the end of the set still joins the next
    // one with and.
    EXPECT_EQ(built.query.where.text.text(),
              "交费.期间 =? and (([区域名称] = ? OR ([区域名称] = ? and [本期金额] > ?)) "
              "and ([用户编号] LIKE ?))");
    QStringList values;
    for (const text::Value& value : built.query.where.values)
        values << value.toText();
    // Values must stand in the order of their question marks, the period first. The * of the
    // pattern is bound as %.
    EXPECT_EQ(values, QStringList({u"202403"_s, u"一区"_s, u"二区"_s, u"100"_s, u"01%"_s}));
}

TEST_F(ReportQueryTest, APeriodConditionOfItsOwnReplacesTheWindowsPeriod)
{
    // Either word in a period condition of the report's own must keep the window's period out of
    // the WHERE clause.
    for (const char* value : {"<全部>", "当前期间"}) {
        context.conditions.words.currentPeriod = u"202402"_s;
        const QueryBuild built = build({output("区域名称"), condition("期间", "=", QString::fromUtf8(value), "")});
        EXPECT_FALSE(built.query.where.text.text().contains(u"交费.期间"_s)) << value;
    }
    // Without a condition of its own the report takes the window's period again, now with the
    // chosen operator.
    context.conditions.periodOp = u"小于等于"_s;
    const QueryBuild built = build({output("区域名称")});
    EXPECT_EQ(built.query.where.text.text(), "交费.期间 <=?");
    EXPECT_EQ(built.query.where.values, std::vector<text::Value>{text::Value(202403)});
}

TEST_F(ReportQueryTest, ConditionsThatGiveNoTermWriteNoConnective)
{
    // A field of type 72 yields no term, nor does one the dictionary lacks. The good condition
    // stands between them with an AND of its own, so a leftover connective on either side would
    // show.
    dictionary.fields.push_back({"备注", "备注", 72, 10, {}});
    const QueryBuild built = build({output("区域名称"), condition("备注", "=", "x", "AND"),
                                    condition("区域名称", "=", "一区", "AND"), condition("无此字段", "=", "y", "")},
                                   u"楼座"_s);
    EXPECT_EQ(built.query.where.text.text(), "[区域名称] = ?");
}

TEST_F(ReportQueryTest, GroupRulesTakeAComparisonAndALiteralOnly)
{
    struct RuleCase {
        const char* rule;
        const char* having; // empty: refused
    };
    // A bare 1000 is read as equals 1000, and the literal is always bound. A rule that brings its
    // own expression, a subquery or a second comparison is refused, as it would otherwise become
    // part of the SQL text.
    for (const RuleCase& c : std::vector<RuleCase>{
             {">1000", " HAVING ((SUM([本期金额])) > ?)"},
             {"1000", " HAVING ((SUM([本期金额])) = ?)"},
             {"<> '一区'", " HAVING ((SUM([本期金额])) <> ?)"},
             {"like '1%'", " HAVING ((SUM([本期金额])) LIKE ?)"},
             {"SUM([本期金额])>1000", ""},
             {"> (SELECT MAX(x) FROM MMOperator)", ""},
             {"1 OR 1=1", ""},
         }) {
        const QueryBuild built =
            build({output("区域名称", "GROUP"), output("本期金额", "求和", {}, {}, QString::fromUtf8(c.rule))});
        if (*c.having == 0) {
            EXPECT_EQ(built.result, QueryBuild::Result::Failed) << c.rule;
            EXPECT_TRUE(built.message.startsWith(u"分组条件"_s)) << c.rule;
        } else {
            ASSERT_EQ(built.result, QueryBuild::Result::Built) << c.rule;
            EXPECT_TRUE(built.query.statement.text.text().endsWith(QString::fromUtf8(c.having)))
                << c.rule << ": " << built.query.statement.text.text().toStdString();
        }
    }
}

TEST_F(ReportQueryTest, RefusesWhatCannotRun)
{
    for (const char* table : {"CAGATHERING", "空置物业", "MMOperator"}) {
        const QueryBuild built = build({output("区域名称")}, QString::fromUtf8(table));
        EXPECT_EQ(built.result, QueryBuild::Result::Failed) << table;
        EXPECT_TRUE(built.message.contains(QString::fromUtf8(table))) << table;
    }
    // The unknown field is skipped, which leaves nothing to select.
    EXPECT_EQ(build({output("无此字段")}).message, "查询方案未指定输出字段。");
    // An operator is written into the statement and cannot be bound like a value, so text that is
    // no plain operator must fail the build.
    EXPECT_EQ(build({output("区域名称"), condition("区域名称", "= '' OR ''=", "x", "")}).result,
              QueryBuild::Result::Failed);
    // Calls the builder directly because build() would add the table row whose absence is tested.
    EXPECT_EQ(buildReportQuery({output("区域名称")}, dictionary, context).result, QueryBuild::Result::NothingToRun)
        << "no table row";
}

// Expression columns go through the one checked translation of expressions:
// nothing of the text is dropped, and what would not stay one expression is
// refused with the reason.
TEST_F(ReportQueryTest, ExpressionColumnsAreTranslatedWholeOrRefused)
{
    // A double minus starts a comment in many SQL dialects, hence the space in - -1. For 'it's'
    // the outer quotes delimit the string and the inner one is doubled. The last case nests one
    // minus sign inside another, past the limit.
    const struct {
        QString field;
        QString selected; // empty: refused with the message
        QString message;
    } cases[] = {
        {u"Exp:[本期金额]--1"_s, u"([本期金额]- -1) AS [Exp0]"_s, {}},
        {u"Exp:'it's'"_s, u"('it''s') AS [Exp0]"_s, {}},
        {u"Exp:'p"_s, {}, u"字段输出表达式错误：\r\n表达式中的字符串缺少结束的引号！"_s},
        {u"Exp:[本期金额] [区域名称]"_s, {}, u"字段输出表达式错误：\r\n表达式后面有多余的内容：“[区域名称]”"_s},
        {u"Exp:"_s + u"- "_s.repeated(expressions::MaxExpressionNesting + 2) + u'1',
         {},
         u"字段输出表达式错误：\r\n表达式嵌套的层数太多"_s},
    };
    for (const auto& c : cases) {
        const QueryBuild built = build({output(c.field)});
        if (c.selected.isEmpty()) {
            EXPECT_EQ(built.result, QueryBuild::Result::Failed) << c.field.toStdString();
            // Only the start is compared, so a message may carry further detail after it.
            EXPECT_TRUE(built.message.startsWith(c.message)) << built.message.toStdString();
        } else {
            ASSERT_EQ(built.result, QueryBuild::Result::Built) << built.message.toStdString();
            EXPECT_TRUE(built.query.statement.text.text().contains(c.selected))
                << built.query.statement.text.text().toStdString();
        }
    }
}

TEST_F(ReportQueryTest, SkippedAndHiddenColumnsKeepTheNumbering)
{
    // The unknown field takes no position, but the hidden one is still selected with width 0 and
    // keeps its total. The count is therefore column index 1, which gives Cnt1 and, counted from
    // 1, ORDER BY 2.
    const QueryBuild built =
        build({output("无此字段"), output("建筑面积", {}, {}, "合计", {}, "NO"), output("本期金额", "计数", "升序")});
    ASSERT_EQ(built.result, QueryBuild::Result::Built);
    ASSERT_EQ(built.query.columns.size(), 2u);
    EXPECT_EQ(built.query.columns[0].widthTwips, 0);
    EXPECT_TRUE(built.query.columns[0].totalled);
    EXPECT_EQ(built.query.columns[1].name, "Cnt1");
    EXPECT_EQ(built.query.columns[1].type, 3);
    EXPECT_TRUE(built.query.statement.text.text().endsWith(" ORDER BY 2"));
}

} // namespace
} // namespace wy::reports
