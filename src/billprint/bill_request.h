#pragma once
// What the windows that print bills hand to the bill printers.
#include "platform/db/sql_fragment.h"

#include <QString>

namespace wy::billprint {

struct BillRequest {
    QString mode;              // contains "打印" to print, "预览" to preview; "无页码" hides page numbers
    db::SqlFragment condition; // over the columns of 交费, without WHERE, its values bound; empty for every row
    QString settings;          // the print settings block
    QString title;
    // False for an operator who may only read: the bill works the amount in
    // capitals out for itself and nothing is written.
    bool storesCapitals = true;
};

} // namespace wy::billprint
