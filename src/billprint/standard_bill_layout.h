#pragma once
// DataReport3, the stored layout of the standard bill: one detail band per
// fee row with the householder, the period, the bill number, two groups of
// fee-item columns filled at run time from 60 spare labels and 60 spare text
// boxes, a note, the balances and the payment data, and a page footer that
// numbers the pages.
#include "platform/print/report_layout.h"

#include <QString>

namespace wy::billprint {

using namespace Qt::StringLiterals;

// The column of the bills' rows that holds the fee period as one text, year and period number without a gap
// whatever the digits of the number: the period box prints it.
inline const QString PeriodTextColumn = u"期间文字"_s;

// A fresh copy of the layout as designed.
print::ReportLayout standardBillLayout();

} // namespace wy::billprint
