/*
 * Checks the fields of the record editor before they are stored, and normalises them in place on
 * the way. Trimming comes first, then the key's form, the required fields and last the byte
 * lengths, so the lengths apply to the text as it will be kept. The first failing rule ends the
 * check, with earlier changes left in the fields.
 */
#include "basedata/record_editor_checks.h"

#include "platform/text/format.h"
#include "platform/text/gbk.h"
#include "platform/text/numbers.h"

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

const QString kFeeItemTable = u"MM收费项目"_s;
const QString kEmpty = u"数据项不能为空。"_s;
// Positions among the editor's fields, which start at the key and lack FFlag, so they are one
// lower than in the list's columns: 结转 is column 11 there and 10 here.
constexpr int kName = 1;
constexpr int kArea = 2;
constexpr int kCarry = 10;
constexpr int kItemDataType = 11;

// "行　　号：　" → "行号"
QString bareCaption(const QString& caption)
{
    QString bare = caption;
    bare.remove(u'：').remove(u'　').remove(u' ');
    return bare;
}

QString textOf(const std::vector<EditorField>& fields, int i)
{
    return i < int(fields.size()) ? fields[i].text : QString();
}

} // namespace

std::optional<FieldRefusal> validateRecordFields(const QString& tableWord, std::vector<EditorField>& fields)
{
    for (EditorField& field : fields)
        field.text = field.text.trimmed();
    // Also catches an empty vector, for which textOf returns an empty text, so fields[0] exists
    // from here on.
    if (textOf(fields, 0).isEmpty())
        return FieldRefusal{kEmpty, 0};
    QString& key = fields[0].text;
    if (tableWord == kFeeItemTable)
        key = text::format(text::Value(key), u"00"_s).toText();
    else if (tableWord == u"MM辅助收费项目"_s)
        key = key.toLower();

    if (tableWord == kFeeItemTable) {
        if (textOf(fields, kName).isEmpty())
            return FieldRefusal{u"取费名称不能为空。"_s, 0};
        if (textOf(fields, kItemDataType).isEmpty())
            return FieldRefusal{u"项目数据类型没有指定。"_s, 0};
    } else if (tableWord != u"MM单价项目"_s && tableWord != u"MM打印样式"_s && tableWord != u"MM打印样式主体"_s) {
        if (textOf(fields, kName).isEmpty())
            return FieldRefusal{kEmpty, 0};
    }
    if (tableWord == u"MM楼座"_s && textOf(fields, kArea).isEmpty())
        return FieldRefusal{u"所属区域必须设置。"_s, 0};
    // Runs after the key was formatted, so the carry field receives the code in its final form.
    if (tableWord == kFeeItemTable && textOf(fields, kCarry) == u"本项"_s)
        fields[kCarry].text = key;

    // The key filter stops typing at the limit; a proposed next code or a
    // value stored longer than its box still has to be refused here.
    for (int i = 0; i < int(fields.size()); ++i) {
        // A maxBytes of 0 means no limit. With 8, four Chinese characters pass and five, at 10
        // bytes, are refused.
        const EditorField& field = fields[i];
        if (field.maxBytes > 0 && text::gbkLength(field.text) > field.maxBytes)
            return FieldRefusal{u"“%1”最长%2个字节（一个汉字占两个字节），现有%3个字节。"_s.arg(
                                    bareCaption(field.caption), QString::number(field.maxBytes),
                                    QString::number(text::gbkLength(field.text))),
                                i};
    }
    return std::nullopt;
}

QString printStyleLineRefusal(const QString& tableWord, const QString& text)
{
    const double line = text::val(text);
    // The bounds themselves pass: 999 here and 2 below. Other tables have no line rule and get an
    // empty text.
    if (tableWord == u"MM打印样式"_s && line > 999)
        return u"打印样式行号最大为999，并且作为最后打印行。"_s;
    if (tableWord == u"MM打印样式主体"_s && line < 2)
        return u"打印样式主体行号（自定义）必须大于2，小于2作为保留打印行。"_s;
    return {};
}

} // namespace wy::basedata
