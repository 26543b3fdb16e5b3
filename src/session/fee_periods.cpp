/*
 * Returns the last two digits of the largest FPeriod strictly between year * 100 and year * 100 +
 * 100: for 2024 the bounds are 202400 and 202500, so a highest code of 202411 gives 11.
 */
#include "session/fee_periods.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "session/ais_connection.h"

using namespace Qt::StringLiterals;

namespace wy::session {

int highestFeePeriod(int year)
{
    if (!OpenAisConn().isEmpty())
        return 0;
    db::Recordset rows;
    int highest = 0;
    if (!rows.open(u"SELECT MAX(FPeriod) AS Highest FROM IC交费 WHERE FPeriod > ? AND FPeriod < ?", AisConn(),
                   db::CursorType::Unspecified, db::LockType::Unspecified, {year * 100, year * 100 + 100})
             .isError()
        && !rows.eof())
        highest = int(rows.value(0).asInteger() % 100);
    rows.close();
    CloseAisConn();
    return highest;
}

} // namespace wy::session
