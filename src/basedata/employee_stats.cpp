/*
 * Counts staff per job with one grouped query and copies its rows into counts.
 */
#include "basedata/employee_stats.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

using namespace Qt::StringLiterals;

namespace wy::basedata {

db::DbError readEmployeeStats(db::Connection& connection, std::vector<JobCount>& counts)
{
    counts.clear();
    db::Recordset stats;
    if (db::DbError error = stats.open(u"Select 工作, Count(FNo) as 数量 From MMEmployee Group By 工作", connection,
                                       db::CursorType::Keyset);
        error.isError())
        return error;
    db::DbError moved;
    // A failed moveNext ends the loop and is returned, with the rows read so far left in counts.
    for (; !moved.isError() && !stats.eof(); moved = stats.moveNext())
        counts.push_back({stats.value(0).toText(), stats.value(1).asInteger()});
    return moved;
}

} // namespace wy::basedata
