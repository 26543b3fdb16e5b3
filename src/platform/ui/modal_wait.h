#pragma once
// A wait the operator watches over a long command: a progress window that
// takes every key and click of the program while it stands (its 取消 alone
// answers), shown at once, and left standing at its end for the caller to
// close, so that a count reaching its maximum does not end the wait early.
#include <QProgressDialog>
#include <QString>

namespace wy::ui {

void makeModalWait(QProgressDialog& dialog, const QString& title);

} // namespace wy::ui
