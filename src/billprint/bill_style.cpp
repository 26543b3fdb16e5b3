#include "billprint/bill_style.h"

#include "billprint/custom_bill.h"
#include "billprint/standard_bill.h"
#include "platform/ui/dialogs.h"
#include "services/settings_text.h"
#include "session/ais_settings_cache.h"

#include <QWidget>

namespace wy::billprint {

QString billTitle()
{
    return session::GetAisSet(QStringLiteral("FCorpName")).toText().trimmed() + QStringLiteral("收费收据");
}

void PrintBillByStyle(const QString& mode, const QString& condition, const QString& settings, QWidget* window)
{
    // Minimised rather than hidden: hiding a modal window would end it.
    const bool preview = window && mode.contains(QStringLiteral("预览"));
    const Qt::WindowStates states = window ? window->windowState() : Qt::WindowStates();
    if (preview)
        window->setWindowState(states | Qt::WindowMinimized);
    const QString style = services::GetItemValue(settings, QStringLiteral("DR"), QStringLiteral("标准单据"));
    if (style == QStringLiteral("标准单据"))
        PrintStandardBill(mode + QStringLiteral(",无页码"), condition, settings, billTitle());
    else if (style == QStringLiteral("自定义单据"))
        PrintCustomBill(mode, condition, settings, billTitle());
    else if (style != QStringLiteral("特定单据"))
        ui::msgBox(QStringLiteral("指定报表打印模式不存在！"), ui::MsgButtons::OK, ui::MsgIcon::Information,
                   QStringLiteral("报表打印"));
    if (preview)
        window->setWindowState(states);
}

} // namespace wy::billprint
