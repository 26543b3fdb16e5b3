#include "payments/list_settlement.h"
#include "platform/text/currency_rounding.h"

#include "payments/payment_amounts.h"
#include "payments/row_state.h"
#include "payments/uncalculated_rows.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "session/period_guard.h"

namespace wy::payments {

namespace {

bool applies(ListAction action, const BillRow& row, int currPeriod)
{
    switch (action) {
    case ListAction::Pay: return !row.isPaid();
    case ListAction::Reopen: return row.isPaid() && row.paidPeriod == currPeriod;
    case ListAction::CarryForward: return !row.isPaid() && row.period == currPeriod;
    case ListAction::UndoCarryForward:
        return row.isPaid() && row.period == currPeriod && row.paidPeriod == currPeriod && row.paid == text::Currency()
            && row.closing != text::Currency();
    }
    return false;
}

// One row's write, its WHERE the row as read.
db::DbError writeListRow(db::Connection& connection, const SettleRequest& request, const BillRow& row, bool& written)
{
    const PaymentSettings& s = request.settings;
    std::vector<text::Value> values;
    QString sql;
    switch (request.action) {
    case ListAction::Pay:
        sql =
            QStringLiteral("UPDATE IC交费 SET FFlag='Y', 缴纳期间=?, 缴费日期=?, 滞纳金=0, 实收大写='', 收费操作人=?");
        values = {s.currPeriod, request.payDate, request.operatorName};
        break;
    case ListAction::Reopen: {
        const RowAmounts a = reopenedAmounts(row, s);
        sql =
            QStringLiteral("UPDATE IC交费 SET FFlag='', 缴纳期间=-1, 缴费日期=NULL, 单据编号=0, 滞纳金=0, 实收大写='', "
                           "收费操作人=?, 应缴金额=?, 实缴金额=?, 期末结余=?");
        values = {request.operatorName, a.due, a.paid, a.closing};
        break;
    }
    case ListAction::CarryForward:
        sql = QStringLiteral(
            "UPDATE IC交费 SET 实缴金额=0, 滞纳金=0, 实收大写='', 期末结余=应缴金额, FFlag='Y', 缴纳期间=?");
        values = {s.currPeriod};
        break;
    case ListAction::UndoCarryForward: {
        const text::Currency paid = text::rounded(row.due, s.decimalsSJ, text::Rounding::HalfAwayFromZero);
        sql = QStringLiteral("UPDATE IC交费 SET 实缴金额=?, 期末结余=?, FFlag='', 缴纳期间=-1");
        values = {paid, row.due - paid};
        break;
    }
    }
    sql += asRead(row, values);
    long long changed = 0;
    const db::DbError error = db::executeBound(connection, sql, values, &changed);
    written = changed == 1;
    return error;
}

// Paying or carrying forward settles a row; one whose period is not
// calculated yet is refused with the whole command.
bool settles(ListAction action)
{
    return action == ListAction::Pay || action == ListAction::CarryForward;
}

db::DbError uncalculatedError(int period)
{
    return db::DbError::make(db::ErrorCategory::Other, QStringLiteral("The period's fees are not calculated."),
                             uncalculatedRefusal(period));
}

SettleResult writeListRows(db::Connection& connection, const SettleRequest& request, const std::vector<BillRow>& rows,
                           const Progress& progress)
{
    SettleResult result;
    std::vector<const BillRow*> todo;
    for (const BillRow& row : rows)
        if (applies(request.action, row, request.settings.currPeriod))
            todo.push_back(&row);
    result.asked = (long long)todo.size();
    result.error = session::inShownPeriod(connection, request.settings.currPeriod, [&] {
        db::DbError error;
        if (settles(request.action))
            for (const BillRow* row : todo)
                if (awaitsCalculation(*row, request.settings.currPeriod))
                    return uncalculatedError(row->period);
        for (std::size_t i = 0; i < todo.size() && !error.isError(); ++i) {
            bool written = false;
            error = writeListRow(connection, request, *todo[i], written);
            result.written += written ? 1 : 0;
            if (progress && (i % 256 == 0 || i + 1 == todo.size()))
                progress((long long)i + 1, result.asked);
        }
        return error;
    });
    if (result.error.isError())
        result.written = 0;
    return result;
}

// The listed rows the action may apply to, as the list shows them.
db::DbError readListed(db::Connection& connection, const ListScope& scope, const QString& extra,
                       std::vector<BillRow>& rows)
{
    db::Recordset listed;
    const db::DbError error = listed.open(listQuery(scope, QString(), extra), connection, db::CursorType::ForwardOnly,
                                          db::LockType::ReadOnly);
    for (; !error.isError() && !listed.eof(); listed.moveNext())
        rows.push_back(billRowOf(listed));
    return error;
}

// Refuses the listed rows when one of them awaits the period's calculation.
db::DbError refuseUncalculated(db::Connection& connection, const ListScope& scope, int currPeriod)
{
    // Read by page: the first such row refuses the command, and a period not
    // calculated yet has one for every householder.
    db::Recordset waiting;
    db::DbError error = waiting.open(listQuery(scope, QString(), awaitingCalculationCondition(currPeriod)), connection,
                                     db::CursorType::Keyset, db::LockType::ReadOnly);
    for (; !error.isError() && !waiting.eof(); waiting.moveNext())
        if (const BillRow row = billRowOf(waiting); awaitsCalculation(row, currPeriod))
            return uncalculatedError(row.period);
    return error;
}

} // namespace

SettleResult settleListed(db::Connection& connection, const SettleRequest& request, const ListScope& scope,
                          const Progress& progress)
{
    const QString current = QString::number(request.settings.currPeriod);
    if (settles(request.action)) {
        // One statement over the listed rows, which states the state it expects.
        SettleResult result;
        const RowCondition listed = listedRows(scope);
        std::vector<text::Value> values;
        QString sql;
        if (request.action == ListAction::Pay) {
            sql = QStringLiteral(
                "UPDATE IC交费 SET FFlag='Y', 缴纳期间=?, 缴费日期=?, 滞纳金=0, 实收大写='', 收费操作人=? "
                "WHERE (FFlag<>'Y' OR FFlag IS NULL) AND ");
            values = {request.settings.currPeriod, request.payDate, request.operatorName};
        } else {
            sql = QStringLiteral("UPDATE IC交费 SET 实缴金额=0, 滞纳金=0, 实收大写='', 期末结余=应缴金额, FFlag='Y', "
                                 "缴纳期间=? WHERE (FFlag<>'Y' OR FFlag IS NULL) AND FPeriod=? AND ");
            values = {request.settings.currPeriod, request.settings.currPeriod};
        }
        values.insert(values.end(), listed.values.begin(), listed.values.end());
        result.error = session::inShownPeriod(connection, request.settings.currPeriod, [&] {
            if (const db::DbError refused = refuseUncalculated(connection, scope, request.settings.currPeriod);
                refused.isError())
                return refused;
            return db::executeBound(connection, sql + u'(' + listed.sql + u')', values, &result.written);
        });
        if (result.error.isError())
            result.written = 0;
        result.asked = result.written;
        if (progress)
            progress(result.written, result.written);
        return result;
    }
    std::vector<BillRow> rows;
    const QString extra = request.action == ListAction::Reopen
        ? QStringLiteral("缴纳否='Y' AND 缴纳期间=") + current
        : QStringLiteral("期间=") + current + QStringLiteral(" AND 缴纳否='Y' AND 缴纳期间=") + current
            + QStringLiteral(" AND 实缴金额=0 AND 期末结余<>0");
    if (const db::DbError error = readListed(connection, scope, extra, rows); error.isError())
        return {error, 0, 0};
    return writeListRows(connection, request, rows, progress);
}

SettleResult settleRows(db::Connection& connection, const SettleRequest& request, const std::vector<BillRow>& rows,
                        const Progress& progress)
{
    return writeListRows(connection, request, rows, progress);
}

QString settleReport(const SettleResult& result)
{
    QString text = QStringLiteral("共处理 ") + QString::number(result.written) + QStringLiteral(" 条记录。");
    if (result.asked > result.written)
        text += QStringLiteral("\r\n") + QString::number(result.asked - result.written)
            + QStringLiteral(" 条记录已被其他用户修改，未处理，请刷新后再试。");
    return text;
}

} // namespace wy::payments
