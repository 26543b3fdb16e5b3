/*
 * Enters the two fee entry window classes in the window registry, each under a string equal to its
 * class name.
 */
#include "feeentry/windows/feeentry_windows.h"

#include "feeentry/windows/frm_data_input.h"
#include "platform/ui/window_registry.h"

using namespace Qt::StringLiterals;

namespace wy::feeentry {

void registerFeeEntryWindows()
{
    ui::registerWindowClass<FrmDataInput>(u"FrmDataInput"_s);
    ui::registerWindowClass<FrmDataInputFT>(u"FrmDataInputFT"_s);
}

} // namespace wy::feeentry
