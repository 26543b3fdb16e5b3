#include "basedata/employee_stats.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "widgets/flex_grid_model.h"

using namespace Qt::StringLiterals;

namespace wy::basedata {

db::DbError loadEmployeeStats(db::Connection& connection, widgets::FlexGridModel& grid)
{
    db::Recordset stats;
    if (db::DbError error = stats.open(u"Select 工作, Count(FNo) as 数量 From MMEmployee Group By 工作"_s, connection,
                                       db::CursorType::Keyset);
        error.isError())
        return error;
    grid.setRows(1);
    grid.clearTexts();
    grid.setFormatString(u"工作      |<数量  "_s);
    grid.setFixedRows(1);
    grid.setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    long long total = 0;
    db::DbError moved;
    for (; !moved.isError() && !stats.eof(); moved = stats.moveNext()) {
        const long long count = stats.value(1).asInteger();
        total += count;
        grid.addItem(stats.value(0).toText() + u'\t' + QString::number(count));
    }
    if (moved.isError())
        return moved;
    constexpr int GapTwips = 80;
    grid.addItem(QString());
    grid.setRowHeightTwips(grid.rows() - 1, GapTwips);
    grid.addItem(u"合计\t"_s + QString::number(total));
    return {};
}

} // namespace wy::basedata
