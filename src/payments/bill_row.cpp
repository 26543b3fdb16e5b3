#include "payments/bill_row.h"

#include "platform/db/recordset.h"
#include "platform/text/dates.h"

namespace wy::payments {

namespace {

QString dateOf(const text::Value& value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    const QDateTime date = value.asDate();
    return date.isValid() ? text::dateText(date.date()) : value.toText();
}

} // namespace

BillRow billRowOf(const db::Recordset& rows)
{
    BillRow row;
    row.period = int(rows.value(QStringLiteral("期间")).asInteger());
    row.code = rows.value(QStringLiteral("用户编号")).toText();
    row.flag = rows.value(QStringLiteral("缴纳否")).toText();
    const text::Value paidPeriod = rows.value(QStringLiteral("缴纳期间"));
    row.paidPeriodNull = paidPeriod.isNull();
    row.paidPeriod = row.paidPeriodNull ? -1 : int(paidPeriod.asInteger());
    row.billNo = rows.value(QStringLiteral("单据编号")).asInteger();
    row.opening = rows.value(QStringLiteral("期初结余")).asCurrency();
    row.amount = rows.value(QStringLiteral("本期金额")).asCurrency();
    row.lateFee = rows.value(QStringLiteral("滞纳金")).asCurrency();
    row.due = rows.value(QStringLiteral("应缴金额")).asCurrency();
    row.paid = rows.value(QStringLiteral("实缴金额")).asCurrency();
    row.closing = rows.value(QStringLiteral("期末结余")).asCurrency();
    row.deadline = dateOf(rows.value(QStringLiteral("缴费期限")));
    row.payDate = dateOf(rows.value(QStringLiteral("缴费日期")));
    return row;
}

QStringList billRowFields()
{
    return {QStringLiteral("期间"),     QStringLiteral("用户编号"), QStringLiteral("缴纳否"),
            QStringLiteral("缴纳期间"), QStringLiteral("单据编号"), QStringLiteral("期初结余"),
            QStringLiteral("本期金额"), QStringLiteral("滞纳金"),   QStringLiteral("应缴金额"),
            QStringLiteral("实缴金额"), QStringLiteral("期末结余"), QStringLiteral("缴费期限"),
            QStringLiteral("缴费日期")};
}

} // namespace wy::payments
