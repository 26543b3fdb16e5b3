/*
 * Takes one fee calculation from its settings through the person's consent to the report. The ways
 * out before the wait window return with nothing calculated. The settings read at the start are
 * the ones calculated with, and the result is used twice: for the report and for the offer that
 * follows it.
 */
#include "accountsets/windows/calc_all_fees.h"

#include "accountsets/shared_fee_calculation.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window_registry.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "session/windows/connection_failures.h"
#include "startup/windows/frm_wait.h"
#include "startup/windows/period_reopen.h"

namespace wy::accountsets {

using namespace Qt::StringLiterals;
using ui::MsgButtons;
using ui::MsgIcon;

namespace {

const QString CalcTitle = u"费用综合计算"_s;

void showFailure(const QString& message)
{
    ui::msgBox(message, MsgButtons::OK, MsgIcon::Information, u"费用数据重新计算"_s);
}

// A wait window still loaded is unloaded first. The array WaitPara hands over text, font and size,
// so it is filled before the window is shown.
void showWaitWindow()
{
    startup::UnloadFrmWait();
    session::ArgArray& para = session::argArray(u"WaitPara");
    para[1] = u"正在对“用户费用”数据进行计算，请稍等..."_s;
    para[2] = u"宋体"_s;
    para[3] = u"12"_s;
    startup::ShowFrmWait();
}

} // namespace

void CalcAllFees()
{
    // Before the set is started there is no period to calculate.
    const FeeCalculationSettings settings = feeCalculationSettings(&session::GetAisSet);
    if (!settings.started) {
        ui::msgBox(notStartedMessage(), MsgButtons::OK, MsgIcon::Information, CalcTitle);
        return;
    }
    if (ui::msgBox(u"运行本功能将进行本月未缴费用户费用的综合计算，继续吗？"_s, MsgButtons::YesNo, MsgIcon::Question,
                   CalcTitle)
        != ui::vbYes)
        return;
    showWaitWindow();
    const SharedCalculation calculation = calculateOnSharedConnection(settings);
    session::showCloseFailure(calculation.closing);
    // The work is over before it is reported: no wait window behind the message.
    startup::UnloadFrmWait();
    if (calculation.failure.isEmpty())
        ui::msgBox(u"费用数据综合计算完成！"_s, MsgButtons::OK, MsgIcon::Information, u"费用数据管理"_s);
    else
        showFailure(calculation.failure);
    // Without the connection nothing was calculated, so there is no result to follow up.
    if (calculation.opened)
        startup::offerPeriodReopen(calculation.failure, nullptr);
}

void registerCalcAllFees()
{
    ui::registerProcedure(u"CalcAllFees"_s, &CalcAllFees);
}

} // namespace wy::accountsets
