/*
 * Builds one householder's account as of a date. It reads the charged items, then all the
 * householder's rows of 交费 in period order, and closes that recordset. A second loop decides for
 * each period whether it was unpaid on the date and which amounts stand for it, and adds what is
 * owed to the arrears. unpaidOn and unpaidOnCondition put the same question to a row in memory and
 * to the database, so a change to one needs the same change in the other.
 */
#include "payments/householder_account.h"

#include "accountsets/fee_expression_sql.h"
#include "payments/uncalculated_rows.h"
#include "platform/db/query_only.h"
#include "platform/db/recordset.h"
#include "platform/db/row_pass.h"
#include "platform/text/dates.h"
#include "services/program_info.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

struct ChargedItem {
    QString code;
    QString name;
};

// The items a bill lists with their money: those paid for, yes/no items aside.
db::DbError readChargedItems(db::Connection& connection, std::vector<ChargedItem>& items)
{
    db::Recordset rows;
    const db::DbError error = db::openQuery(rows,
                                            u"SELECT 取费代码, 取费名称 FROM MM收费项目 WHERE 缴费否=? "
                                            "AND 数据类型<>'是否' ORDER BY 计算顺序",
                                            {services::DBTrue}, connection);
    // The order read here fixes both the item names and each period's item amounts, which are
    // matched by position alone.
    for (; !error.isError() && !rows.eof(); db::nextRow(rows))
        items.push_back({rows.value(0).toText(), rows.value(1).toText()});
    return error;
}

QString textOf(const db::Recordset& rows, const QString& field)
{
    const text::Value value = rows.value(field);
    return value.isNull() ? QString() : value.toText().trimmed();
}

} // namespace

bool unpaidOn(const BillRow& row, bool awaitsCalculation, const QDate& onDate)
{
    if (!row.isPaid())
        return !awaitsCalculation;
    // A paid row whose date can't be parsed counts as paid on any date. Paid on 5 March, a row is
    // unpaid on the 4th and paid on the 5th.
    const auto paidOn = text::parseDateText(row.payDate);
    return paidOn && paidOn->date() > onDate;
}

bool owesMoney(const RowAmounts& asked)
{
    // Either amount is enough, and a negative one counts as well as a positive one.
    return asked.due != text::Currency() || asked.paid != text::Currency();
}

db::SqlFragment unpaidOnCondition(const QDate& onDate)
{
    db::SqlFragment condition;
    // NULL <> 'Y' is not true in SQL, so an empty flag needs its own test. The bound value is the
    // next day's midnight: for 5 March it is 6 March 00:00, so a payment at 17:30 on the 5th is
    // not taken as later. The outer brackets let the OR be joined to other conditions.
    condition.bind(u"((缴纳否<>'Y' OR 缴纳否 IS NULL) AND (IIf(本期金额 IS NULL,0,本期金额)<>0 "
                   "OR IIf(应缴金额 IS NULL,0,应缴金额)<>0 OR NOT EXISTS (SELECT 1 FROM IC交费 WHERE "
                       + accountsets::awaitingCalculationSql()
                       + u" AND FPeriod=交费.期间 AND 用户编号=交费.用户编号)) OR 缴费日期>=",
                   QDateTime(onDate.addDays(1), QTime()));
    condition += u")";
    return condition;
}

db::DbError readHouseholderAccount(db::Connection& connection, const QString& code, const QDate& onDate,
                                   const PaymentSettings& settings, HouseholderAccount& account)
{
    // Clears what an earlier read left. A failure further down returns with the account partly
    // filled.
    account = {};
    account.householder.code = code;
    account.onDate = onDate;
    std::vector<ChargedItem> items;
    if (const db::DbError error = readChargedItems(connection, items); error.isError())
        return error;
    for (const ChargedItem& item : items)
        account.itemNames << item.name;

    db::Recordset rows;
    if (const db::DbError error =
            db::openQuery(rows, u"SELECT * FROM 交费 WHERE 用户编号=? ORDER BY 期间", {code}, connection);
        error.isError())
        return error;
    const QString payDate = text::dateText(onDate);
    for (; !rows.eof(); db::nextRow(rows)) {
        AccountPeriod period;
        period.row = billRowOf(rows);
        period.operatorName = textOf(rows, u"收费操作人"_s);
        // An item's code is also the name of its column in 交费.
        for (const ChargedItem& item : items)
            period.items.push_back(rows.value(item.code).asCurrency());
        // The householder's details come from the oldest period's row; without rows only the code
        // passed in stays.
        if (account.periods.empty()) {
            Householder& h = account.householder;
            h.code = period.row.code;
            h.name = textOf(rows, u"用户名称"_s);
            h.area = textOf(rows, u"区域名称"_s);
            h.building = textOf(rows, u"楼座名称"_s);
            h.address = textOf(rows, u"通讯地址"_s);
        }
        account.periods.push_back(std::move(period));
    }
    rows.close();

    for (AccountPeriod& period : account.periods) {
        bool awaits = false;
        // A paid row needs no lookup, since unpaidOn looks at awaits only for unpaid rows.
        if (!period.row.isPaid())
            if (const db::DbError error = awaitsCalculation(connection, period.row, awaits); error.isError())
                return error;
        period.unpaid = unpaidOn(period.row, awaits, onDate);
        if (period.unpaid) {
            // This also covers a row paid after the date: its amounts are worked out as if it were
            // paid on onDate, not taken from the later payment.
            if (const db::DbError error = askedAmounts(period.row, payDate, settings, period.amounts); error.isError())
                return error;
            period.owed = owesMoney(period.amounts);
            // A period asking 0 stays marked unpaid but adds nothing to the arrears or the count.
            if (period.owed) {
                if (const db::DbError error = account.arrears.add(period.amounts); error.isError())
                    return error;
                ++account.owedPeriods;
            }
        } else {
            period.amounts = {period.row.lateFee, period.row.due, period.row.paid, period.row.closing, {}};
        }
    }
    return {};
}

} // namespace wy::payments
