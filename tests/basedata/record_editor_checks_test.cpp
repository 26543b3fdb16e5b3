/*
 * Checks what the record editor refuses before a save and where it places its fields.
 * validateRecordFields returns nothing or a refusal with a message and a field index, and it
 * rewrites accepted texts in place, so the tests look at the fields again after the call.
 * printStyleLineRefusal reports acceptance as an empty string instead. For the layout, editorHead
 * gives a table's measures and fieldPlace turns them and a field index into positions.
 */
#include "basedata/record_editor_checks.h"
#include "basedata/record_editor_layout.h"

#include <gtest/gtest.h>

namespace wy::basedata::testing {
namespace {

using namespace Qt::StringLiterals;

// One call of validateRecordFields with its result. The field index is compared only when a
// refusal comes back, so the 0 in accepted cases says nothing.
struct CheckCase {
    QString table;
    QStringList texts;
    QString message;      // empty: accepted
    int field;            // the field that gets the focus
    QStringList returned; // the texts afterwards; empty: not looked at
};

// Builds fields with numbered captions. An index missing from limits gets 0, which sets no bound:
// the cases without limits are accepted with texts of several bytes.
std::vector<EditorField> fieldsOf(const QStringList& texts, const std::map<int, int>& limits = {})
{
    std::vector<EditorField> fields;
    for (int i = 0; i < texts.size(); ++i)
        fields.push_back({u"字段%1："_s.arg(i), texts[i], limits.count(i) ? limits.at(i) : 0});
    return fields;
}

// Fourteen texts in the order of the MM收费项目 list without its FFlag; the carry text is index 10 and
// the data type index 11.
QStringList feeItem(const QString& code, const QString& name, const QString& carry, const QString& type)
{
    return {code, name, {}, {}, {}, {}, {}, {}, {}, {}, carry, type, {}, {}};
}

TEST(RecordEditorChecks, ValidateFieldsRefusesMissingValuesAndFormatsTheKeys)
{
    // Accepted texts come back trimmed and with their codes in one form: A01 of an auxiliary item
    // becomes a01, fee code 3 becomes 03, and a carry of 本项 becomes the item's own code, here 03.
    // 本项目 stays as typed, so the start of the word is not enough for the replacement.
    const CheckCase cases[] = {
        {u"MM区域"_s, {u"  "_s, u"一区"_s}, u"数据项不能为空。"_s, 0, {}},
        {u"MM区域"_s, {u"0001"_s, u" "_s}, u"数据项不能为空。"_s, 0, {}},
        {u"MM区域"_s, {u" 0001 "_s, u" 一区 "_s}, {}, 0, {u"0001"_s, u"一区"_s}},
        {u"MM单价项目"_s, {u"单价1"_s, {}, {}}, {}, 0, {}},
        {u"MM打印样式"_s, {u"3"_s, {}}, {}, 0, {}},
        {u"MM打印样式主体"_s, {{}, u"x"_s}, u"数据项不能为空。"_s, 0, {}},
        {u"MM楼座"_s, {u"01"_s, u"1号楼"_s, {}}, u"所属区域必须设置。"_s, 0, {}},
        {u"MM楼座"_s, {u"01"_s, u"1号楼"_s, u"0001"_s}, {}, 0, {}},
        {u"系统设置-FOtherHJItem"_s, {u"N"_s, {}}, u"数据项不能为空。"_s, 0, {}},
        {u"GY_SYSTEM"_s, {u"0009"_s, {}}, u"数据项不能为空。"_s, 0, {}},
        {u"MM辅助收费项目"_s, {u"A01"_s, u"停车"_s}, {}, 0, {u"a01"_s, u"停车"_s}},
        {u"MM收费项目"_s, feeItem(u"3"_s, {}, {}, u"货币"_s), u"取费名称不能为空。"_s, 0, {}},
        {u"MM收费项目"_s, feeItem(u"3"_s, u"水费"_s, {}, {}), u"项目数据类型没有指定。"_s, 0, {}},
        {u"MM收费项目"_s,
         feeItem(u" 3 "_s, u"水费"_s, u" 本项 "_s, u"货币"_s),
         {},
         0,
         feeItem(u"03"_s, u"水费"_s, u"03"_s, u"货币"_s)},
        {u"MM收费项目"_s,
         feeItem(u"12"_s, u"水费"_s, u"本项目"_s, u"数量"_s),
         {},
         0,
         feeItem(u"12"_s, u"水费"_s, u"本项目"_s, u"数量"_s)},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE((c.table + u" "_s + c.texts.join(u'|')).toStdString());
        std::vector<EditorField> fields = fieldsOf(c.texts);
        const std::optional<FieldRefusal> refusal = validateRecordFields(c.table, fields);
        EXPECT_EQ(refusal ? refusal->message : QString(), c.message);
        if (refusal) {
            EXPECT_EQ(refusal->field, c.field);
        }
        for (int i = 0; i < c.returned.size(); ++i)
            EXPECT_EQ(fields[i].text, c.returned[i]) << i;
    }
}

TEST(RecordEditorChecks, TextsLongerThanTheirGbkByteLimitAreRefusedWithTheirField)
{
    struct LimitCase {
        QString text;
        int limit;
        bool refused;
    };
    // A Chinese character takes two bytes in GBK and an ASCII one takes one: 一区a is 2 + 2 + 1 = 5
    // bytes and exceeds 4, though it has only three characters.
    const LimitCase cases[] = {
        {u"0001"_s, 4, false},
        {u"00001"_s, 4, true},
        {u"一区"_s, 4, false},
        {u"一区a"_s, 4, true},
        {u"一二三"_s, 4, true},
        {u"一二三四五六七八九十"_s, 20, false},
        {u"一二三四五六七八九十a"_s, 20, true},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::vector<EditorField> fields = fieldsOf({u"0001"_s, c.text}, {{1, c.limit}});
        // The ideographic spaces and the colon serve the label only; the message has to name the
        // field as 名称 without them.
        fields[1].caption = u"名　　称："_s;
        const std::optional<FieldRefusal> refusal = validateRecordFields(u"MM区域"_s, fields);
        ASSERT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_EQ(refusal->field, 1);
            EXPECT_TRUE(refusal->message.startsWith(u"“名称”最长%1个字节"_s.arg(c.limit)))
                << refusal->message.toStdString();
        }
    }
    // A code proposed past its width (9999 → 10000) is refused, not cut.
    std::vector<EditorField> proposed = fieldsOf({u"10000"_s, u"区"_s}, {{0, 4}});
    EXPECT_TRUE(validateRecordFields(u"MM区域"_s, proposed).has_value());
}

TEST(RecordEditorChecks, PrintStyleLineNumbersHaveTheirBounds)
{
    // An empty line number passes for MM打印样式 but is refused like 1 for MM打印样式主体. A table outside
    // these two gets no refusal, even for 5000.
    EXPECT_EQ(printStyleLineRefusal(u"MM打印样式"_s, u"1000"_s), u"打印样式行号最大为999，并且作为最后打印行。"_s);
    EXPECT_EQ(printStyleLineRefusal(u"MM打印样式"_s, u"999"_s), QString());
    EXPECT_EQ(printStyleLineRefusal(u"MM打印样式"_s, {}), QString());
    const QString reserved = u"打印样式主体行号（自定义）必须大于2，小于2作为保留打印行。"_s;
    EXPECT_EQ(printStyleLineRefusal(u"MM打印样式主体"_s, u"1"_s), reserved);
    EXPECT_EQ(printStyleLineRefusal(u"MM打印样式主体"_s, {}), reserved);
    EXPECT_EQ(printStyleLineRefusal(u"MM打印样式主体"_s, u"2"_s), QString());
    EXPECT_EQ(printStyleLineRefusal(u"MM区域"_s, u"5000"_s), QString());
}

TEST(RecordEditorLayout, FieldsFillTheFirstColumnThenTheSecond)
{
    // Seven fields fill a column here. Field 8 is thus row 1 of the second column, at 210 + 550 =
    // 760, and field 6 ends the first column at 210 + 6 * 550 = 3510.
    const EditorHead staff = *editorHead(u"GY_QT"_s);
    EXPECT_EQ(fieldPlace(staff, 8).label, QPoint(180 + 4700, 835));
    EXPECT_EQ(fieldPlace(staff, 8).box, QPoint(1095 + 4700, 760));
    EXPECT_EQ(fieldPlace(staff, 6).box, QPoint(1095, 3510));
    const EditorHead fees = *editorHead(u"MM收费项目"_s);
    EXPECT_EQ(fieldPlace(fees, 0).label.x(), 380);
    EXPECT_EQ(fieldPlace(fees, 7).box, QPoint(1545 + 4500, 210));
    const EditorHead lines = *editorHead(u"MM打印样式主体"_s);
    // This head has a longer first column: field 8 still stands in it, eight steps of 570 below
    // the first box.
    EXPECT_EQ(fieldPlace(lines, 8).box, QPoint(1195, 310 + 8 * 570));
    EXPECT_FALSE(editorHead(u"报表定义-设置"_s));
    EXPECT_FALSE(editorHead(u"mm区域"_s)) << "table words compare exactly";
}

} // namespace
} // namespace wy::basedata::testing
