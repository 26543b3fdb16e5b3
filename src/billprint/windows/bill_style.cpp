/*
 * Reads the print style from the settings block and hands the job to the matching printer. The
 * report styles need a callback from the window; without one they fall through the later tests and
 * end in the refusal message, as an unknown style does.
 */
#include "billprint/windows/bill_style.h"

#include "billprint/windows/bill_printing.h"
#include "platform/ui/dialogs.h"
#include "services/settings_text.h"
#include "session/ais_settings_cache.h"

using namespace Qt::StringLiterals;

namespace wy::billprint {

QString billTitle()
{
    return session::GetAisSet(u"FCorpName"_s).toText().trimmed() + u"收费收据"_s;
}

void printByStyle(const StyledPrint& print)
{
    const QString style = services::GetItemValue(print.settings, u"DR"_s, print.defaultStyle);
    if (style == u"普通报表"_s && print.ordinaryReport) {
        print.ordinaryReport();
        return;
    }
    if (style == u"收费条"_s && print.feeSlip) {
        print.feeSlip();
        return;
    }
    // The mark is appended, so 打印 becomes 打印,无页码 and the later search for 打印 in the mode still
    // succeeds.
    if (style == u"标准单据"_s)
        PrintStandardBill(print.billPageNumbers ? print.mode : print.mode + u",无页码"_s, print.condition,
                          print.settings, billTitle());
    else if (style == u"自定义单据"_s)
        PrintCustomBill(print.mode, print.condition, print.settings, billTitle(), print.storesCapitals);
    else if (style != u"特定单据"_s)
        ui::msgBox(u"指定报表打印模式不存在！"_s, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), u"报表打印"_s);
}

} // namespace wy::billprint
