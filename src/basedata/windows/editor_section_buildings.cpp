// The record editor's sections for buildings (with their area) and for
// householder types (with their nine standard unit prices).
#include "basedata/windows/dlg_set_dlg.h"
#include "basedata/windows/editor_sections.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/ui/twips.h"
#include "session/ais_connection.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

// Used both to build the list items and to cut the code out of them again, so the two must agree.
constexpr int kAreaCodeWidth = 4;

// A code list item: the code cut or padded to its width, "|" and the name.
QString codeListItem(const QString& code, const QString& name, int width)
{
    // With width 4, "12" becomes "12", two blanks, "|" and the name, while "12345" is cut to
    // "1234". leftJustified alone would not shorten a long code.
    return code.left(width).leftJustified(width, u' ') + u'|' + name;
}

} // namespace

// Returns an empty text on success, otherwise the database's error description.
QString buildBuildingSection(dlgSet_Dlg& editor)
{
    editor.setWindowTwips(7500, 4000);
    editor.placeButtons(4000, 3000, true);
    const Qt::Alignment right = Qt::AlignRight;
    editor.setupFields({
        {0, u"楼座编号："_s, 4, 7, {}, Qt::AlignLeft, FieldLock::WhenFlagged},
        {1, u"名称："_s, 20, 20},
        {2, u"所属区域："_s, 4, 7},
        {3, u"层数："_s, 3, 6, u"-3"_s, right},
        {4, u"单元数："_s, 2, 6, u"-3"_s, right},
        {5, u"建筑面积："_s, 0, 10, u"6"_s, right},
        {7, u"概况："_s, 20, 20},
        {8, u"备注："_s, 50, 20},
    });
    // The unit-price type is the per-building fees' and passes through unseen.
    editor.hideField(6);
    editor.hideField(9);
    // Hidden field 6 leaves an empty row, so 7 and 8 move up by one row. The distance is measured
    // before the loop, because moving field 7 would change it: boxes at y 180 and 210 give 30.
    const int pitch = editor.field(7)->y() - editor.field(6)->y();
    for (int k : {7, 8}) {
        editor.fieldLabel(k)->move(editor.fieldLabel(k)->x(), editor.fieldLabel(k)->y() - pitch);
        editor.field(k)->move(editor.field(k)->x(), editor.field(k)->y() - pitch);
    }
    // The navigation has to pass over the hidden fields: 5 leads to 7, and 8 leads to the buttons
    // instead of 9.
    dlgSet_Dlg::setNextCode(editor.field(5), 7);
    dlgSet_Dlg::setNextCode(editor.field(8), kButtonCode);

    // The box under the combo keeps only the code: the first four characters, trimmed, so a padded
    // "12" is stored as "12".
    QComboBox* areas =
        editor.overlayCombo(0, 2, 20, [](const QString& item) { return item.left(kAreaCodeWidth).trimmed(); });
    // The area is the other half of a building's key: a building that
    // householders refer to keeps it.
    if (editor.flagged())
        editor.lockCombo(areas);
    db::Recordset rs;
    if (const db::DbError error = rs.open(u"MM区域", session::AisConn()); error.isError())
        return error.description;
    // Read before an item is chosen, since choosing one writes into this same box.
    const QString stored = editor.field(2)->text().trimmed();
    int chosen = -1;
    for (; !rs.eof(); db::nextRow(rs)) {
        const QString code = rs.value(u"区号"_s).toText();
        areas->addItem(codeListItem(code, rs.value(u"名称"_s).toText(), kAreaCodeWidth));
        if (code.trimmed() == stored)
            chosen = areas->count() - 1;
    }
    // Chosen only once the list is complete; -1 stays when no area has the stored code.
    editor.chooseComboItem(areas, chosen);
    return {};
}

QString buildHouseholderTypeSection(dlgSet_Dlg& editor)
{
    editor.setWindowTwips(7500, 4500);
    editor.placeButtons(4000, 3500, true);
    // Set before the table is opened and cleared only at the end, so a failed opening leaves this
    // text in place.
    editor.setStepText(u"打开单价项目表失败！"_s);
    db::Recordset names;
    if (const db::DbError error = names.open(u"SELECT * FROM MM单价项目 ORDER BY 单价代码", session::AisConn());
        error.isError())
        return error.description;
    std::vector<FieldSpec> fields = {
        {0, u"编号： "_s, 2, 4, {}, Qt::AlignLeft, FieldLock::WhenFlagged},
        {1, u"名称： "_s, 20, 20},
    };
    // Prices 1 to 9 take fields 2 to 10, after the number and the name.
    for (int k = 1; k <= 9; ++k)
        fields.push_back({k + 1, u"[单价%1]："_s.arg(k), 0, 8, u"6"_s, Qt::AlignRight});
    editor.setupFields(fields);

    // Keyed by price code, so neither row order nor gaps matter: a price without a row gets an
    // empty name.
    QHash<QString, QString> priceNames;
    for (; !names.eof(); db::nextRow(names))
        priceNames.insert(names.value(u"单价代码"_s).toText(), names.value(u"单价名称"_s).toText());
    const int gap = ui::TwipsScale::of(&editor).toPixels(100);
    for (int k = 1; k <= 9; ++k) {
        const QLineEdit* price = editor.field(k + 1);
        QLabel* name = editor.hint(10 + k);
        name->setText(priceNames.value(u"单价%1"_s.arg(k)));
        name->adjustSize();
        // QRect's right() is the last pixel inside, x + width - 1, hence the + 1: a box at x 100
        // and 80 wide ends at 179, and the name starts at 180 plus the gap.
        name->move(price->geometry().right() + 1 + gap, editor.fieldLabel(k + 1)->y());
        name->show();
    }
    editor.setStepText({});
    return {};
}

} // namespace wy::basedata
