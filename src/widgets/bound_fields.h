#pragma once
// Text boxes bound to database columns by name (DataField): their field type
// and byte limit come from the column, their text from the current row.
#include "platform/db/sql.h"

#include <QString>
#include <vector>

class QWidget;

namespace wy::db {
class Connection;
class Recordset;
} // namespace wy::db

namespace wy::widgets {

// Opens sql on the connection and, for every control of the array whose
// DataField names a column (without regard to case), sets an empty Tag to the
// column's type code and MaxLength by the Tag: 202 the column's size (0 above
// 65,535), 2 → 4, 3 → 9, 7 → 10, any other 0. A DataField that names no
// column clears Tag and MaxLength. Returns "" or
// "获取（绑定字段）文本框字段类型->Tag,MaxLength", CR LF and the description.
QString InitBoundFields(const db::Sql& sql, db::Connection& connection, const std::vector<QWidget*>& controls,
                        bool showErrors);

// Fills every bound control with its column's value in the current row (Null
// as empty); a control whose DataField names no column shows "<无效>" and is
// disabled. Returns "" or "获取（绑定字段）文本框字段值", CR LF and the
// description.
QString FillBoundFields(const db::Recordset& recordset, const std::vector<QWidget*>& controls, bool showErrors);

template <class Range>
QString InitBoundFields(const db::Sql& sql, db::Connection& connection, const Range& controls, bool showErrors)
{
    return InitBoundFields(sql, connection, std::vector<QWidget*>(std::begin(controls), std::end(controls)),
                           showErrors);
}

template <class Range>
QString FillBoundFields(const db::Recordset& recordset, const Range& controls, bool showErrors)
{
    return FillBoundFields(recordset, std::vector<QWidget*>(std::begin(controls), std::end(controls)), showErrors);
}

} // namespace wy::widgets
