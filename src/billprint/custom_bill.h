#pragma once
// The custom bill: one bill per selected row of 交费, drawn on the printing
// surface from the print-style tables. MM打印样式主体 gives the title, the
// remark and freely placed items; MM打印样式 gives the fee lines, eight to a
// ruled page. Every cell is an expression evaluated over the fee row. Before
// drawing, the paid amount in capitals is written into 实收大写 of every
// selected row where it is empty, unless the request stores nothing: then
// the bill prints it from the paid amount. Printing only; no preview.
#include "billprint/bill_request.h"
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db
namespace wy::print {
class PrintSurface;
} // namespace wy::print

namespace wy::billprint {

// The bills of the request drawn on the surface (a document it then holds).
// Empty on success, else the message for the operator: the failing step, a
// line break and the reason.
QString drawCustomBills(db::Connection& connection, const BillRequest& request, print::PrintSurface& surface);

} // namespace wy::billprint
