#pragma once
// The staff window's statistics: staff per job, and their total.
#include "platform/db/db_error.h"

namespace wy::db {
class Connection;
} // namespace wy::db
namespace wy::widgets {
class FlexGridModel;
} // namespace wy::widgets

namespace wy::basedata {

// Fills the grid with one row per job (工作, 数量) under its caption row, an
// empty row 80 twips high and the row "合计" with the total.
db::DbError loadEmployeeStats(db::Connection& connection, widgets::FlexGridModel& grid);

} // namespace wy::basedata
