#pragma once
// What a window does after one of its writes was refused because another
// workstation moved the current period: the window's data belong to the old
// period, so it offers to close and to open the set again on the new one. The
// same after a write failed on a set another workstation replaced by an older
// backup that lacks a column the program writes: opening it again adds it.
#include "platform/ui/dialogs.h"

#include <QString>

class QWidget;

namespace wy::startup {

// When failure is the period refusal or the set lacks such a column (the
// window has shown the failure), asks whether to reopen; yes closes window
// and, once it is gone, opens the account set again. False when failure is
// another one and nothing was asked.
bool offerPeriodReopen(const QString& failure, QWidget* window);

// Shows a failed write in a box (OK, icon, title), then offers the reopen as
// offerPeriodReopen does; true when it was offered.
bool showWriteFailure(const QString& failure, ui::MsgIcon icon, const QString& title, QWidget* window);

} // namespace wy::startup
