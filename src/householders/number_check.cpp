#include "householders/number_check.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "services/text_helpers.h"

namespace wy::householders {

namespace {

db::DbError found(db::Connection& connection, const QString& sql, bool& any)
{
    db::Recordset rs;
    const db::DbError error = rs.open(sql, connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    any = !error.isError() && !rs.eof();
    return error;
}

} // namespace

db::DbError numberUse(db::Connection& connection, const QString& number, int period, NumberUse& use)
{
    use = NumberUse::Free;
    const QString literal = services::FixQuote(number);
    bool stored = false;
    if (const db::DbError error =
            found(connection, QStringLiteral("Select 用户编号 From MM用户 Where 用户编号='%1'").arg(literal), stored);
        error.isError() || !stored)
        return error;
    use = NumberUse::Stored;
    bool inPeriod = false;
    const db::DbError error = found(connection,
                                    QStringLiteral("Select 用户编号 From IC交费 Where 用户编号='%1' AND FPeriod=%2")
                                        .arg(literal, QString::number(period)),
                                    inPeriod);
    if (inPeriod)
        use = NumberUse::InPeriod;
    return error;
}

QString readStoredHouseholder(db::Connection& connection, const QString& number, db::Recordset& stored)
{
    const db::DbError error =
        stored.open(QStringLiteral("Select * From MM用户 Where 用户编号=") + services::quotedText(number), connection,
                    db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    return error.isError() ? QStringLiteral("读取用户表信息失败！\n\r") + error.description : QString();
}

QString numberTakenMessage()
{
    return QStringLiteral("用户编号已经存在！");
}

} // namespace wy::householders
