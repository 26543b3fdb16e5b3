/*
 * Sets up a caller's progress dialog in place; the caller still feeds it and closes it.
 */
#include "platform/ui/modal_wait.h"

namespace wy::ui {

void makeModalWait(QProgressDialog& dialog, const QString& title)
{
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
}

} // namespace wy::ui
