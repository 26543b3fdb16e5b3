/*
 * Ties four window classes to the names by which they are opened, so the function has to run
 * before the first of them is asked for by name.
 */
#include "payments/windows/payments_windows.h"

#include "payments/windows/frm_arrears_notices.h"
#include "payments/windows/frm_jf.h"
#include "payments/windows/frm_jf_man.h"
#include "payments/windows/frm_statement.h"
#include "platform/ui/window_registry.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

void registerPaymentWindows()
{
    ui::registerWindowClass<FrmJF>(u"FrmJF"_s);
    ui::registerWindowClass<FrmJFMan>(u"FrmJFMan"_s);
    ui::registerWindowClass<FrmStatement>(u"FrmStatement"_s);
    ui::registerWindowClass<FrmArrearsNotices>(u"FrmArrearsNotices"_s);
}

} // namespace wy::payments
