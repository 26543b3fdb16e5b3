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
    return RowStampReader(connection).read(period, code, stamp);
}

db::DbError RowStampReader::read(int period, const QString& code, RowStamp& stamp)
{
    stamp = RowStamp();
    const std::vector<text::Value> key{period, code};
    const db::DbError error = query_.isOpen()
        ? query_.rerun(key)
        : query_.open(
            u"SELECT FStamp, FFlag, IIf(缴纳期间 IS NULL,-1,缴纳期间) FROM IC交费 WHERE FPeriod=? AND 用户编号=?"_s,
            connection_, key);
    if (error.isError())
        return error;
    if (!query_.next())
        return query_.error();
    stamp.exists = true;
    stamp.stamp = query_.value(0).asInteger();
    stamp.paid = query_.value(1).toText().trimmed().compare(u"Y"_s, Qt::CaseInsensitive) == 0;
    stamp.paidPeriod = int(query_.value(2).asInteger());
    // The rows end, so that the query holds no lock until it is asked again.
    query_.next();
    return query_.error();
}

} // namespace wy::payments
