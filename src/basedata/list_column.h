#pragma once
// One column of a base-data list (ColumnDef): what the grid shows under which
// caption, and how the record commands write the value back.
#include "platform/db/sql.h"

#include <QString>

namespace wy::basedata {

// The value type of a column that the record commands never write.
inline constexpr char16_t kNoUpdate[] = u"NOUPDATE";

struct ListColumn {
    QString caption;    // row 0; may hold a line break
    QString field;      // row 1: the database column, named in INSERT and UPDATE
    QString type{};     // row 2: "N" number, "D" date, "L" yes/no, "NOUPDATE", or empty for text
    QString piece{};    // row 3: FormatString piece, for the staff lists
    db::Sql selectAs{}; // row 4: stands in the select list in place of row 1

    db::Sql selectItem() const { return selectAs.isEmpty() ? db::Sql::name(field) : selectAs; }
    bool written() const { return type != QStringView(kNoUpdate); }
};

} // namespace wy::basedata
