/*
 * Chooses the printing routine from the style named in the print settings, falling back to the
 * caller's default. Two styles run callbacks of the caller; the standard and custom bills are
 * printed from here under the common title.
 */
#include "billprint/bill_style.h"

#include "billprint/custom_bill.h"
#include "billprint/standard_bill.h"
#include "platform/ui/dialogs.h"
#include "services/settings_text.h"
#include "session/ais_settings_cache.h"

namespace wy::billprint {

QString billTitle()
{
    return session::GetAisSet(QStringLiteral("FCorpName")).toText().trimmed() + QStringLiteral("收费收据");
}

void printByStyle(const StyledPrint& print)
{
    const QString style = services::GetItemValue(print.settings, QStringLiteral("DR"), print.defaultStyle);
    // Without a callback the style falls through to the message that it does not exist.
    if (style == QStringLiteral("普通报表") && print.ordinaryReport) {
        print.ordinaryReport();
        return;
    }
    if (style == QStringLiteral("收费条") && print.feeSlip) {
        print.feeSlip();
        return;
    }
    // Page numbers are switched off by adding a word to the mode. 特定单据 passes the whole chain
    // silently.
    if (style == QStringLiteral("标准单据"))
        PrintStandardBill(print.billPageNumbers ? print.mode : print.mode + QStringLiteral(",无页码"), print.condition,
                          print.settings, billTitle());
    else if (style == QStringLiteral("自定义单据"))
        PrintCustomBill(print.mode, print.condition, print.settings, billTitle(), print.storesCapitals);
    else if (style != QStringLiteral("特定单据"))
        ui::msgBox(QStringLiteral("指定报表打印模式不存在！"), ui::MsgButtons::OK, ui::MsgIcon::Information,
                   QStringLiteral("报表打印"));
}

} // namespace wy::billprint
