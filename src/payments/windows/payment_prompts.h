#pragma once
// The two questions both payment windows ask: the payment date in the tool
// bar's box, checked at the moment it is used (a tool-bar click does not move
// the focus), and the deadline answer of an input box at one third of the screen.
#include "payments/payment_deadline.h"

class QLineEdit;

namespace wy::payments {

// A date in the box becomes "yyyy-MM-dd" and true; anything else shows
// "输入日期无效。", puts today's date into the box and gives false.
bool checkPayDateBox(QLineEdit* box);

// Asks for a deadline with the given request line and title, offering the
// setting FLateJFDate; "指定的日期无效。" is shown for an answer that is
// neither a date nor NULL (the kind is then Invalid).
DeadlineAnswer askDeadline(const QString& line, const QString& title);

} // namespace wy::payments
