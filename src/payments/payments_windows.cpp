/*
 * Registers the two payment window classes under their names, so the window registry can find them
 * by name.
 */
#include "payments/payments_windows.h"

#include "payments/frm_jf.h"
#include "payments/frm_jf_man.h"
#include "platform/ui/window_registry.h"

namespace wy::payments {

void registerPaymentWindows()
{
    ui::registerWindowClass<FrmJF>(QStringLiteral("FrmJF"));
    ui::registerWindowClass<FrmJFMan>(QStringLiteral("FrmJFMan"));
}

} // namespace wy::payments
