/*
 * Binds both fee entry window classes to fixed names in the window registry; the strings are the
 * lookup keys.
 */
#include "feeentry/feeentry_windows.h"

#include "feeentry/frm_data_input.h"
#include "platform/ui/window_registry.h"

namespace wy::feeentry {

void registerFeeEntryWindows()
{
    ui::registerWindowClass<FrmDataInput>(QStringLiteral("FrmDataInput"));
    ui::registerWindowClass<FrmDataInputFT>(QStringLiteral("FrmDataInputFT"));
}

} // namespace wy::feeentry
