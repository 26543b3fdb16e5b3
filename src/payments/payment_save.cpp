/*
 * Saves a cashier's marked rows as a chain of steps: the period guard, the check for uncalculated
 * fees, then the bill numbers and row updates. savePayment counts the rows to be paid, takes that
 * many numbers at once and hands them out in the order of the marks, while writePaymentRow works
 * out the amounts again and updates one row. Any failure discards the whole outcome and comes back
 * as text for the operator. ensureBillCounter provides the counter row that the numbering relies
 * on, and the remaining functions word the status notes.
 */
#include "payments/payment_save.h"

#include "billprint/bill_numbers.h"
#include "payments/row_state.h"
#include "payments/uncalculated_rows.h"
#include "platform/db/bound_statement.h"
#include "platform/db/connection.h"
#include "platform/db/db_error_texts.h"
#include "platform/db/recordset.h"
#include "platform/db/set_logins.h"
#include "platform/db/write_steps.h"
#include "session/period_guard.h"

using namespace Qt::StringLiterals;

namespace wy::payments {

const QString SaveStep = u"程序更新用户费用缴纳表失败！"_s;
const QString LockedLine = u"记录被其他用户锁定，请稍后再保存！"_s;

namespace {

const QString SaveLfCr = u"\n\r"_s;

QString saveFailure(const db::DbError& error)
{
    if (error.category == db::ErrorCategory::Locked)
        return SaveStep + u"\r\n"_s + LockedLine + SaveLfCr + error.description;
    return SaveStep + SaveLfCr + error.description;
}

// Takes count numbers at once: the counter goes up by count and the numbers
// are the count values up to the new one.
db::DbError takeBillNumbers(db::Connection& connection, int count, long long& first)
{
    // On a server whose operators log in as themselves the counter is the set's function's to move.
    bool serverLogins = false;
    // An error in finding out the login mode also ends here, before any counter is touched.
    if (db::DbError error = db::readHoldsSetLogins(connection, serverLogins); error.isError() || serverLogins) {
        long long last = 0;
        if (!error.isError())
            error = db::takeServerBillNumbers(connection, count, last);
        // The server hands back the last number taken: with last 107 and count 3, the numbers are
        // 105 to 107.
        first = last - count + 1;
        return error;
    }
    long long changed = 0;
    // The counter is moved before it is read, so that the value read already includes this save's
    // numbers and the row is locked against other saves.
    db::DbError error = db::executeBound(
        connection, u"UPDATE MM单据编号 SET FBillLastNo = FBillLastNo + ? WHERE FID = 1", {count}, &changed);
    if (!error.isError() && changed != 1)
        return db::DbError::make(db::ErrorCategory::ObjectMissing, u"MM单据编号 holds no row."_s,
                                 u"单据编号设置表中没有记录。"_s);
    db::Recordset counter;
    if (!error.isError())
        error = counter.open(u"SELECT FBillLastNo FROM MM单据编号 WHERE FID = 1", connection,
                             db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    if (!error.isError())
        first = counter.value(0).asInteger() - count + 1;
    return error;
}

db::DbError writePaymentRow(db::Connection& connection, const MarkedRow& m, long long billNo,
                            const PaymentRequest& request)
{
    const BillRow& row = m.row;
    RowAmounts a;
    // A row reopened here goes through amountsOf with a zero late fee, not through
    // reopenedAmounts, so its due amount is not rounded first and its capitals are written.
    if (const db::DbError error =
            m.pay ? askedAmounts(row, request.payDate, request.settings, a) : amountsOf(row, {}, request.settings, a);
        error.isError())
        return error;
    std::vector<text::Value> values;
    db::Sql sql = u"";
    if (m.pay) {
        sql = u"UPDATE IC交费 SET FFlag='Y', 单据编号=?, 缴纳期间=?, 缴费日期=?, 收费操作人=?, 滞纳金=?, "
              "应缴金额=?, 实缴金额=?, 期末结余=?, 实收大写=?";
        // The values must follow the order of the question marks: those of the branch first, then
        // the five amounts both statements end with, then those of the condition from asRead.
        values = {billNo, request.settings.currPeriod, request.payDate, request.operatorName};
    } else {
        sql = u"UPDATE IC交费 SET FFlag='', 单据编号=0, 缴纳期间=-1, 缴费日期=NULL, 收费操作人=?, "
              "滞纳金=?, 应缴金额=?, 实缴金额=?, 期末结余=?, 实收大写=?";
        values = {request.operatorName};
    }
    values.insert(values.end(), {a.lateFee, a.due, a.paid, a.closing, a.capitals});
    sql += asRead(row, values);
    long long changed = 0;
    db::DbError error = db::executeBound(connection, sql, values, &changed);
    // The condition states the row as it was read, so a count other than one means it no longer
    // stands that way; the error then fails the whole save.
    if (!error.isError() && changed != 1)
        error = db::rowChangedError();
    return error;
}

QString owesNothing(const QString& householder)
{
    return u"用户 "_s + householder + u" 没有应缴的费用"_s;
}

} // namespace

// A failed read also comes back as text, so any answer that is not empty stops the save. The first
// row that awaits calculation decides; rows to be reopened are not asked about.
QString uncalculatedPayment(db::Connection& connection, const PaymentRequest& request)
{
    for (const MarkedRow& m : request.marked) {
        bool awaits = false;
        if (!m.pay)
            continue;
        if (const db::DbError error = awaitsCalculation(connection, m.row, awaits); error.isError())
            return error.description;
        if (awaits)
            return uncalculatedRefusal(m.row.period);
    }
    return {};
}

PaymentOutcome savePayment(db::Connection& connection, const PaymentRequest& request)
{
    PaymentOutcome outcome;
    int paying = 0;
    for (const MarkedRow& m : request.marked)
        paying += m.pay ? 1 : 0;
    db::WriteSteps steps(connection, SaveStep, session::shownPeriodGuard(request.settings.currPeriod), SaveLfCr);
    // After the guard: a period closed elsewhere is the refusal the cashier can act on.
    steps.perform(SaveStep, [&] { return uncalculatedPayment(connection, request); });
    steps.perform(SaveStep, [&] {
        long long next = 0;
        // A save that only reopens rows leaves the counter alone.
        db::DbError e = paying > 0 ? takeBillNumbers(connection, paying, next) : db::DbError();
        for (auto m = request.marked.begin(); !e.isError() && m != request.marked.end(); ++m) {
            // For marks pay, reopen, pay and a first number of 42, the rows get 42, 0 and 43.
            const long long billNo = m->pay ? next++ : 0;
            e = writePaymentRow(connection, *m, billNo, request);
            if (m->pay) {
                outcome.billNumbers.push_back(billNo);
                outcome.paidPeriods.push_back(m->row.period);
            }
        }
        return e;
    });
    // The outcome was filled while the rows were being written, before it was known whether the
    // save would hold, so its numbers and periods are dropped on failure. The error text starts
    // with SaveStep and is thus not empty, which committed() relies on.
    if (!steps.finish(SaveStep).isEmpty()) {
        outcome = {};
        outcome.error = saveFailure(steps.error());
    }
    return outcome;
}

QString ensureBillCounter(db::Connection& connection)
{
    db::Recordset counter;
    db::DbError error =
        counter.open(u"SELECT FID FROM MM单据编号", connection, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
    if (!error.isError() && counter.eof()) {
        error = connection.execute(u"INSERT INTO MM单据编号 (FID) VALUES (1)");
        // Another workstation added the row between the read and the insert, which serves just as
        // well.
        if (error.category == db::ErrorCategory::KeyViolation)
            error = {};
    }
    return error.isError() ? error.description : QString();
}

QString savedPaymentNote(const QString& householder, const PaymentOutcome& outcome)
{
    QString note = u"用户 "_s + householder + u" 的缴费已保存"_s;
    if (!outcome.billNumbers.empty()) {
        // First and last are enough to name them all, since one save takes consecutive numbers.
        note += u"，单据编号 "_s + billprint::billNumbersText(outcome.billNumbers.front(), outcome.billNumbers.back());
    }
    return note + u"。"_s;
}

QString nothingDueAtLoadNote(const QString& householder)
{
    return owesNothing(householder) + u"。"_s;
}

QString nothingDueNote(const QString& householder)
{
    return owesNothing(householder) + u"，未保存。"_s;
}

QString noBillNote()
{
    return u"没有载入用户的费用，未保存。输入用户编号后按回车键载入。"_s;
}

} // namespace wy::payments
