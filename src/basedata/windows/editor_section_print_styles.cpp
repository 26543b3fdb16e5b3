// The record editor's sections for the custom bill: its positioned items
// (MM打印样式主体) and the lines of its fee table (MM打印样式).
#include "basedata/windows/dlg_set_dlg.h"
#include "basedata/windows/editor_sections.h"

#include <QCheckBox>
#include <QLineEdit>

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

// State text that counts as in use; stateCheck empties a field holding anything else.
const QString kInUse = u"使用"_s;

// The numbers are positions other code relies on: buildPrintStyleSection hangs its millimetre
// hints on 3, 4, 7 and 8 and the state box on 6. Y comes before X here.
std::vector<FieldSpec> bodyFields()
{
    const FieldLock reserved = FieldLock::WhenFlagged;
    const Qt::Alignment right = Qt::AlignRight;
    return {
        {0, u"行　　号：　"_s, 0, 6, u"6"_s, Qt::AlignLeft, reserved},
        {1, u"说　　明："_s, 255, 12, {}, Qt::AlignLeft, reserved},
        {2, u"项　　目："_s, 255, 40},
        {3, u"Ｙ坐标："_s, 255, 12, {}, right, reserved},
        {4, u"Ｘ坐标："_s, 255, 12, {}, right, reserved},
        {5, u"打印否：　"_s, 255, 40},
        {6, u"状态："_s, 0, 2},
        {7, u"Ｈ高度："_s, 255, 12, {}, right, reserved},
        {8, u"Ｗ宽度："_s, 255, 12, {}, right, reserved},
    };
}

std::vector<FieldSpec> lineFields()
{
    std::vector<FieldSpec> fields = {{0, u"行　　号：　"_s, 0, 6, u"6"_s}};
    const QStringList captions = {u"编　　码："_s, u"项　　目："_s, u"上次指数："_s, u"本次指数："_s, u"数　　量："_s,
                                  u"单　　价："_s, u"金　　额："_s, u"备　　注："_s, u"打印否：　"_s};
    // Each field takes the current count as its number, so 编码 becomes 1 and 打印否 9. Inserting a
    // caption shifts the ones after it.
    for (const QString& caption : captions)
        fields.push_back({int(fields.size()), caption, 255, 30});
    // Lands on 10, the number buildPrintStyleSection passes to stateCheck.
    fields.push_back({int(fields.size()), u"状态："_s, 0, 2});
    return fields;
}

// The state box lies over the 状态 field; a new row is in use.
void stateCheck(dlgSet_Dlg& editor, int k)
{
    QLineEdit* state = editor.field(k);
    if (state->text() != kInUse)
        state->clear();
    QCheckBox* box = editor.overlayCheck(0, k, kInUse);
    // A new row is ticked through adding(), since its state field need not hold 使用.
    box->setChecked(state->text() == kInUse || editor.adding());
    editor.placeHint(0, u"('使用'或'停用'本打印记录)"_s, box, 300, 50, false);
}

} // namespace

QString buildPrintStyleSection(dlgSet_Dlg& editor)
{
    // Two tables share this section, and the table word picks the field list, window size and
    // hints.
    const bool body = editor.tableWord() == u"MM打印样式主体"_s;
    if (body) {
        editor.setWindowTwips(6000, 6500);
        editor.placeButtons(1500, 5500, true);
        editor.setupFields(bodyFields());
        editor.placeHint(1, u"(单位：mm)"_s, editor.field(3), 100, 50, true);
        editor.placeHint(2, u"(单位：mm)"_s, editor.field(4), 100, 50, true);
        editor.placeHint(3, u"(单位：mm， 0 - 无)"_s, editor.field(7), 100, 50, true);
        editor.placeHint(4, u"(单位：mm， 0 - 无)"_s, editor.field(8), 100, 50, true);
    } else {
        editor.setWindowTwips(9500, 5000);
        editor.placeButtons(5500, 4000, true);
        editor.setupFields(lineFields());
        // 999 is the line number the custom bill's printLines moves to the last row of a page.
        editor.placeHint(1, u"(最大值999在表格中最底一行打印)"_s, editor.field(0), 50, 50, true);
    }
    // setupFields must have run by now, because the check box is laid over one of its fields.
    stateCheck(editor, body ? 6 : 10);
    return {};
}

} // namespace wy::basedata
