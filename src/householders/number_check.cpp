/*
 * Answers whether a householder number is in use by up to two lookups: first the master table
 * MM用户, then the fee rows of one period. Both go through found(), which opens a forward-only,
 * read-only recordset and tests it for a first row.
 */
#include "householders/number_check.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

using namespace Qt::StringLiterals;

namespace wy::householders {

namespace {

db::DbError found(db::Connection& connection, const db::Sql& sql, const std::vector<text::Value>& values, bool& any)
{
    db::Recordset rs;
    const db::DbError error = rs.open(sql, connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly, values);
    // A failed open also leaves any false, so callers must look at the error before trusting it.
    any = !error.isError() && !rs.eof();
    return error;
}

QString readFailure(const db::DbError& error)
{
    return u"读取用户表信息失败！\n\r"_s + error.description;
}

} // namespace

QString numberUse(db::Connection& connection, const QString& number, int period, NumberUse& use)
{
    // The result is raised step by step: Free, then Stored, then InPeriod. If the second read
    // fails, use stays at Stored, so it means something only when the returned message is empty.
    use = NumberUse::Free;
    bool stored = false;
    if (const db::DbError error = found(connection, u"Select 用户编号 From MM用户 Where 用户编号=?", {number}, stored);
        error.isError())
        return readFailure(error);
    if (!stored)
        return {};
    use = NumberUse::Stored;
    bool inPeriod = false;
    const db::DbError error =
        found(connection, u"Select 用户编号 From IC交费 Where 用户编号=? AND FPeriod=?", {number, period}, inPeriod);
    if (error.isError())
        return readFailure(error);
    if (inPeriod)
        use = NumberUse::InPeriod;
    return {};
}

QString readStoredHouseholder(db::Connection& connection, const QString& number, db::Recordset& stored)
{
    const db::DbError error = stored.open(u"Select * From MM用户 Where 用户编号=?", connection,
                                          db::CursorType::ForwardOnly, db::LockType::ReadOnly, {number});
    return error.isError() ? readFailure(error) : QString();
}

QString numberTakenMessage()
{
    return u"用户编号已经存在！"_s;
}

} // namespace wy::householders
