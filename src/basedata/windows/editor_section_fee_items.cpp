// The record editor's section for fee items: code, name, state, unit, value
// expression, calculation order, the three role flags, note, carry-forward
// expression, data type and display flag. A payable item is money.
#include "basedata/fee_expression_names.h"
#include "basedata/windows/dlg_set_dlg.h"
#include "basedata/windows/editor_sections.h"
#include "session/ais_connection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

const QString kYes = u"Yes"_s;
const QString kMoney = u"货币"_s;
constexpr int kState = 2;
constexpr int kValue = 4;
constexpr int kCarry = 10;
constexpr int kPayable = 7;
constexpr int kDataType = 11;
constexpr int kApportioned = 13;

// The data types a fee item may take: money only when it is payable.
void rebuildDataTypes(dlgSet_Dlg& editor, QComboBox* types)
{
    QLineEdit* type = editor.field(kDataType);
    types->clear();
    if (editor.field(kPayable)->text() == kYes) {
        types->addItem(kMoney);
        type->setText(kMoney);
    } else {
        types->addItems({kMoney, u"数量"_s, u"数值"_s, u"是否"_s});
    }
    types->setCurrentIndex(types->findText(type->text(), Qt::MatchExactly));
    types->setEditText(type->text());
}

// An expression the save would refuse (one the translator refuses, or one
// naming what the item's view lacks) is refused while the typed text is still
// here, the fault pointed at in its box.
std::optional<FieldRefusal> expressionsRefused(dlgSet_Dlg& editor)
{
    const QString code = editor.field(0)->text();
    const FeeExpressionNames names =
        readFeeExpressionNames(session::AisConn(), editor.field(kApportioned)->text() == kYes);
    if (auto refusal = expressionRefusal(u"取值表达式"_s, kValue, editor.field(kValue)->text(), names, code))
        return refusal;
    return expressionRefusal(u"结转表达式"_s, kCarry, editor.field(kCarry)->text(), names, code);
}

} // namespace

QString buildFeeItemSection(dlgSet_Dlg& editor)
{
    editor.setWindowTwips(9000, 5500);
    editor.placeButtons(5000, 4500, true);
    const QString digits = u"-3"_s;
    editor.setupFields({
        {0, u"取费代码："_s, 2, 3, digits, Qt::AlignLeft, FieldLock::UnlessAdding},
        {1, u"取费名称："_s, 20, 20},
        {2, u"状态："_s, 0, 2},
        {3, u"单位："_s, 10, 11},
        {kValue, u"表达式或取值："_s, 255, 30},
        {5, u"计算顺序："_s, 3, 4, digits},
        {6, u"属输入值否："_s, 0, 2},
        {7, u"属应缴费否："_s, 0, 2},
        {8, u"计算否："_s, 0, 2},
        {9, u"说明："_s, 20, 20},
        {kCarry, u"结转："_s, 100, 20},
        {11, u"数据类型："_s, 10, 11},
        {12, u"显示否："_s, 0, 2},
    });
    editor.hideField(kApportioned);
    const QString storedType = editor.field(kDataType)->text();
    for (int k : {6, 7, 8, 12, kApportioned})
        editor.field(k)->setText(editor.field(k)->text().toUpper() == u"YES"_s ? kYes : QString());
    if (editor.field(kState)->text() != u"使用"_s)
        editor.field(kState)->clear();

    // The data type shows its stored text even where the list does not hold it.
    QComboBox* types = editor.overlayCombo(1, kDataType, 16, [](const QString& item) { return item; });
    types->setEditable(true);
    types->lineEdit()->setReadOnly(true);
    dlgSet_Dlg::setNextCode(editor.field(kCarry), kButtonCode);

    QCheckBox* state = editor.overlayCheck(0, kState, u"使用"_s);
    state->setChecked(editor.field(kState)->text() == u"使用"_s);
    editor.placeHint(0, u"('使用'或'停用'本收费项目)"_s, state, 300, 50, false);
    const int roleChecks[] = {6, 7, 8};
    for (int i = 0; i < 3; ++i) {
        const int k = roleChecks[i];
        QCheckBox* role = editor.overlayCheck(1 + i, k, kYes);
        QObject::connect(role, &QCheckBox::toggled, types, [&editor, types] { rebuildDataTypes(editor, types); });
        role->setChecked(editor.field(k)->text() == kYes);
    }
    QCheckBox* shown = editor.overlayCheck(4, 12, kYes);
    shown->setChecked(editor.field(12)->text() == kYes);
    dlgSet_Dlg::setNextCode(shown, kButtonCode);

    editor.setOkCheck([&editor] { return expressionsRefused(editor); });

    // Loading sets the type after the flags, so a stored type stays until a flag changes.
    editor.field(kDataType)->setText(storedType);
    types->setEditText(storedType);
    return {};
}

} // namespace wy::basedata
