#include "payments/row_stamps.h"

#include "platform/db/query_only.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

QString stampFenceStatement()
{
    return u"SELECT FLastStamp FROM IC交费变更"_s;
}

db::DbError readStampFence(db::Connection& connection, long long& fence)
{
    db::Recordset counter;
    const db::DbError error = db::openQuery(counter, stampFenceStatement(), {}, connection);
    fence = !error.isError() && !counter.eof() ? counter.value(0).asInteger() : 0;
    return error;
}

db::DbError readRowStamp(db::Connection& connection, int period, const QString& code, RowStamp& stamp)
{
    db::Recordset row;
    const db::DbError error = db::openQuery(
        row, u"SELECT FStamp, FFlag, IIf(缴纳期间 IS NULL,-1,缴纳期间) FROM IC交费 WHERE FPeriod=? AND 用户编号=?"_s,
        {period, code}, connection);
    stamp = RowStamp();
    if (error.isError() || row.eof())
        return error;
    stamp.exists = true;
    stamp.stamp = row.value(0).asInteger();
    stamp.paid = row.value(1).toText().trimmed().compare(u"Y"_s, Qt::CaseInsensitive) == 0;
    stamp.paidPeriod = int(row.value(2).asInteger());
    return error;
}

} // namespace wy::payments
