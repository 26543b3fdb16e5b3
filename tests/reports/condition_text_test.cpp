/*
 * Checks how a report condition of field type, operator and value text becomes SQL with bound
 * values. conditionTerm builds the term and is lenient, reading "abc" in a number field as 0;
 * conditionValueProblem names the kind of value that could not be read, and buildConditions turns
 * that into a refusal for the user. Operators come from a fixed list, as they are written into the
 * statement and cannot be bound.
 */
#include "reports/condition_text.h"
#include "reports/report_conditions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::reports {
namespace {

using text::Value;

// One call of conditionTerm: type, op and value go in; sql and the values bound to its question
// marks, in their order, are expected back.
struct TermCase {
    const char* name;
    int type;
    const char* op;
    const char* value;
    const char* sql;
    std::vector<Value> values;
};

// The value text read by the field's type, with the values bound.
TEST(ConditionText, ReadsTheValueByTheFieldsType)
{
    // What the mode words stand for here: current period, current year, current operator and
    // today. 昨天 is worked out from the date and gives 2024-03-14.
    ConditionWords words{u"202403"_s, u"2024"_s, u"张三"_s, QDate(2024, 3, 15)};
    // On fields with date and time a day is a half-open span. With today at 2024-03-15, "=" gives
    // from 03-15 to before 03-16, ">" starts at 03-16, and "<=" for yesterday ends before 03-15.
    // LIKE patterns change * to % and both ? and # to _, so *楼?# becomes %楼__. <全部> gives no term
    // at all.
    const std::vector<TermCase> cases{
        {"number", 6, ">", "100", "[f] > ?", {Value(100)}},
        {"thousands separators", 6, ">", "1,000", "[f] > ?", {Value(1000)}},
        {"separators with a sign and a fraction",
         5,
         "范围",
         "-1,234.5 至 12,345,678",
         "[f] BETWEEN ? AND ?",
         {Value(-1234.5), Value(12345678)}},
        {"no number reads 0", 2, "=", "abc", "[f] = ?", {Value(0)}},
        {"number range", 5, "范围", "10 至 20", "[f] BETWEEN ? AND ?", {Value(10), Value(20)}},
        {"range without separator", 3, "范围", "5", "[f] BETWEEN ? AND ?", {Value(5), Value(5)}},
        {"byte, big integer and decimal are numbers", 131, "<", "7", "[f] < ?", {Value(7)}},
        {"text with an apostrophe", 202, "=", "O'Neil", "[f] = ?", {Value("O'Neil")}},
        {"wildcards of LIKE", 202, "LIKE", "*楼?#", "[f] LIKE ?", {Value("%楼__")}},
        {"text range", 202, "范围", " 至 ", "[f] BETWEEN ? AND ?", {Value(""), Value("")}},
        {"yes", 11, "=", "是", "[f] = -1", {}},
        {"no", 11, "<>", "No", "[f] = 0", {}},
        {"empty value", 7, ">", "<空值>", "ISNULL([f]) = True", {}},
        {"NULL in any case", 202, "范围", "null", "ISNULL([f]) = True", {}},
        {"current period", 3, "=", "当前期间", "[f] = ?", {Value(202403)}},
        {"current year", 3, ">=", "当前年度", "[f] >= ?", {Value(2024)}},
        {"current operator", 202, "=", "当前操作员", "[f] = ?", {Value("张三")}},
        {"date rewritten", 7, "=", "2024/3/5", "[f] = ?", {Value("2024-03-05")}},
        {"today", 7, "<", "今天", "[f] < ?", {Value("2024-03-15")}},
        {"yesterday as a range", 7, "范围", "昨天", "[f] BETWEEN ? AND ?", {Value("2024-03-14"), Value("2024-03-14")}},
        {"time", 134, "=", "8:05", "[f] = ?", {Value("08:05")}},
        {"date and time as stored", 135, ">=", "2024-03-05 08:30", "[f] >= ?", {Value("2024-03-05 08:30:00")}},
        {"today on date and time is the whole day",
         141,
         "=",
         "DATE()",
         "[f] >= ? AND [f] < ?",
         {Value("2024-03-15"), Value("2024-03-16")}},
        {"after today", 135, ">", "今天", "[f] >= ?", {Value("2024-03-16")}},
        {"until the end of yesterday", 141, "<=", "昨天", "[f] < ?", {Value("2024-03-15")}},
        {"before today", 141, "<", "今天", "[f] < ?", {Value("2024-03-15")}},
        {"all", 202, "=", " <全部> ", "", {}},
        {"a type without a value kind", 72, "=", "x", "", {}},
    };
    for (const TermCase& c : cases) {
        const SqlFragment term =
            conditionTerm(u"[f]"_s, c.type, u"字段"_s, QString::fromUtf8(c.op), QString::fromUtf8(c.value), words);
        EXPECT_EQ(term.text.text(), QString::fromUtf8(c.sql)) << c.name;
        // Stops the test on a different count, since the loop below indexes both lists.
        ASSERT_EQ(term.values.size(), c.values.size()) << c.name;
        // Compared as text, so a number matches whatever type the term holds it in.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(term.values[i].toText(), c.values[i].toText()) << c.name << " value " << i;
    }
}

// A value the field's kind cannot read is named, never run as another value.
TEST(ConditionText, TellsAValueTheFieldsKindCannotRead)
{
    const ConditionWords words{u"202403"_s, u"2024"_s, u"张三"_s, QDate(2024, 3, 15)};
    // An empty problem means the value can be read. "1,00" fails because a separator must be
    // followed by three digits, and 1E400 because it is beyond the range of a double, where 1E300
    // still fits. With LIKE, "1*" is a pattern and is not read as a number.
    const struct {
        int type;
        const char* op;
        const char* value;
        const char* problem;
    } cases[] = {
        {6, "=", "abc", "数值"},
        {6, "范围", "10 至 abc", "数值"},
        {6, "=", "12.5元", "数值"},
        {6, ">", "1,00", "数值"},
        {6, ">", " 1,000 ", ""},
        {6, "范围", "1,000 至 2,000.5", ""},
        {6, "=", "&HFF", ""},
        {6, "=", "1E400", "数值"},
        {6, "范围", "-1E400 至 10", "数值"},
        {6, "=", "1E300", ""},
        {3, "=", "-5", ""},
        {3, "=", "当前期间", ""},
        {6, "LIKE", "1*", ""},
        {7, "=", "2026-02-30", "日期"},
        {135, ">=", "明天", "日期"},
        {7, "范围", "2026-02-01 至 2026-02-28", ""},
        {141, "=", "今天", ""},
        {7, "=", "<空值>", ""},
        {134, "=", "25:00", "时间"},
        {134, "=", "8:05", ""},
        {202, "=", "abc", ""},
        {6, "=", "<全部>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conditionValueProblem(c.type, QString::fromUtf8(c.op), QString::fromUtf8(c.value), words),
                  QString::fromUtf8(c.problem))
            << c.type << " " << c.op << " " << c.value;
}

TEST(ConditionText, CardFieldsCompareWithTheStarAndOperatorsComeFromTheFixedList)
{
    // For the field 积分 the words do not become -1 and 0 as for other fields of type 11: 允许
    // compares with the star and 是 with empty text.
    EXPECT_EQ(conditionTerm("[f]", 11, "积分", "=", "允许", {}).text.text(), "[f] = '★'");
    EXPECT_EQ(conditionTerm("[f]", 11, "积分", "=", "是", {}).text.text(), "[f] = ''");
    // The operator is trimmed and put in capitals before it is looked up.
    EXPECT_EQ(normalOperator(" not like "), "NOT LIKE");
    EXPECT_EQ(normalOperator("范围"), "范围");
    // Anything outside the list gives empty text, so no foreign text reaches the statement by way
    // of the operator.
    for (const char* bad : {"= 1 OR 1", ";", "IN", ""})
        EXPECT_EQ(normalOperator(QString::fromUtf8(bad)), "") << bad;
}

// The report refuses such a condition with a message that names it, rather
// than running it as a value that matches no row.
TEST(ReportConditions, AConditionWhoseValueCannotBeReadIsRefusedByName)
{
    // The types decide how each value is read: 7 as a date, 6 as a number.
    FieldDictionary dictionary;
    dictionary.fields = {{u"缴费日期"_s, u"缴费日期"_s, 7, 10, {}}, {u"实缴金额"_s, u"实缴金额"_s, 6, 10, {}}};
    const struct {
        const char* field;
        const char* value;
        const char* error;
    } cases[] = {
        {"缴费日期", "2026-02-30", "条件“缴费日期”的值“2026-02-30”不是有效的日期，请重新设置查询条件。"},
        {"实缴金额", "abc", "条件“实缴金额”的值“abc”不是有效的数值，请重新设置查询条件。"},
        {"实缴金额", "12元", "条件“实缴金额”的值“12元”不是有效的数值，请重新设置查询条件。"},
        {"实缴金额", "1E400", "条件“实缴金额”的值“1E400”不是有效的数值，请重新设置查询条件。"},
        {"实缴金额", "1,000", ""},
        {"实缴金额", "100", ""},
    };
    for (const auto& c : cases) {
        session::ReportRow row;
        row.node = session::ConditionNode;
        row.fieldName = QString::fromUtf8(c.field);
        row.symbol = u"="_s;
        row.example = QString::fromUtf8(c.value);
        const ConditionOutcome outcome = buildConditions({row}, dictionary, {});
        EXPECT_EQ(outcome.error, QString::fromUtf8(c.error)) << c.value;
        // A condition either yields a filter or an error, never both and never neither: a refused
        // one must not leave a report running unfiltered.
        EXPECT_EQ(outcome.where.isEmpty(), !outcome.error.isEmpty()) << c.value;
    }
}

} // namespace
} // namespace wy::reports
