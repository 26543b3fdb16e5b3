// The record editor's sections for the small tables: the names of the nine
// unit prices, the charge-to item of the auxiliary charges, the areas and
// the auxiliary charges.
#include "basedata/windows/dlg_set_dlg.h"
#include "basedata/windows/editor_sections.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/ui/twips.h"
#include "services/program_info.h"
#include "session/ais_connection.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace wy::basedata {

using namespace Qt::StringLiterals;

// The code is locked in every case, so just the name and the note can be edited. Window size and
// buttons stay as they were before the call.
QString buildUnitPriceSection(dlgSet_Dlg& editor)
{
    editor.setupFields({
        {0, u"单价代码："_s, 10, 12, {}, Qt::AlignLeft, FieldLock::Always},
        {1, u"单价名称："_s, 20, 20},
        {2, u"说　　明："_s, 50, 20},
    });
    return {};
}

// Shows a single choice, field 1, moved up to the row of field 0. The combo over it lists the fee
// items that qualify, and a failed query returns its description with the list still empty.
QString buildChargeToSection(dlgSet_Dlg& editor)
{
    QLabel* label = editor.fieldLabel(1);
    QLineEdit* box = editor.field(1);
    editor.setupFields({{1, u"合计项目："_s, 10, 18}});
    label->move(label->x(), editor.fieldLabel(0)->y());
    // The box starts one width unit to the right of its label, on the height of field 0.
    box->move(label->x() + label->width() + ui::TwipsScale::of(&editor).toPixels(kWidthUnit), editor.field(0)->y());

    // Only an item that is charged and takes an entered value can take the total.
    QComboBox* items = editor.overlayCombo(0, 1, 18, [](const QString& item) { return item.mid(1, 2); });
    dlgSet_Dlg::setNextCode(items, kButtonCode);
    db::Recordset rs;
    if (const db::DbError error =
            rs.open(u"SELECT * FROM MM收费项目 WHERE 缴费否=? and 输入值否=? ORDER BY 计算顺序", session::AisConn(),
                    db::CursorType::Unspecified, db::LockType::Unspecified, {services::DBTrue, services::DBTrue});
        error.isError())
        return error.description;
    // Stays -1 when no listed code equals the stored one.
    int chosen = -1;
    for (; !rs.eof(); db::nextRow(rs)) {
        const QString code = rs.value(u"取费代码"_s).toText();
        // The combo's converter takes two characters after the opening bracket, so "(05)水费" gives
        // back "05". Changing this layout, or the length of the codes, breaks that.
        items->addItem(u"("_s + code + u")"_s + rs.value(u"取费名称"_s).toText());
        // The item was just appended, so its index is the count less one.
        if (code == box->text())
            chosen = items->count() - 1;
    }
    editor.chooseComboItem(items, chosen);
    return {};
}

// The number's lock depends on the editor's flag; the other four fields are plain text.
QString buildAreaSection(dlgSet_Dlg& editor)
{
    editor.setWindowTwips(5700, 3500);
    editor.placeButtons(4000, 300, false);
    editor.setupFields({
        {0, u"编号："_s, 4, 7, {}, Qt::AlignLeft, FieldLock::WhenFlagged},
        {1, u"名称："_s, 20, 20},
        {2, u"地址："_s, 50, 20},
        {3, u"概况："_s, 20, 20},
        {4, u"备注："_s, 50, 20},
    });
    return {};
}

// Default value and calculation order are right-aligned and carry an input tag, unlike code and
// name.
QString buildAuxiliarySection(dlgSet_Dlg& editor)
{
    editor.setWindowTwips(5600, 5000);
    editor.placeButtons(3800, 150, false);
    editor.setupFields({
        {0, u"取费代码："_s, 10, 10},
        {1, u"取费名称："_s, 20, 20},
        {2, u"默认取值："_s, 0, 15, u"6"_s, Qt::AlignRight},
        {3, u"计算顺序："_s, 3, 4, u"-3"_s, Qt::AlignRight},
    });
    return {};
}

} // namespace wy::basedata
