#pragma once
// The cashier's save: the rows the cashier marked are paid or reopened in one
// immediate transaction. Each paid row takes the next bill number from the one
// counter row of MM单据编号, incremented and then read under the write lock
// that the transaction holds, so that numbers run on without gaps across
// householders, saves and workstations and a save that does not commit gives
// its numbers back. Late fees and amounts are computed again here from the
// rows as read, and every row's update states the row's state as read: a row
// paid or changed elsewhere since then fails the whole save.
#include "payments/payment_amounts.h"

#include <QString>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::payments {

struct PaymentRequest {
    std::vector<MarkedRow> marked; // in grid order: ascending period
    QString payDate;               // the validated payment date, "yyyy-MM-dd"
    QString operatorName;
    PaymentSettings settings; // lateFee.enabled already false when the cashier waived it
};

struct PaymentOutcome {
    QString error;                      // for the operator; empty when committed
    std::vector<long long> billNumbers; // of the paid rows, in their order
    std::vector<int> paidPeriods;       // the periods of the paid rows
    bool committed() const { return error.isEmpty(); }
};

extern const QString SaveStep;   // "程序更新用户费用缴纳表失败！"
extern const QString LockedLine; // "记录被其他用户锁定，请稍后再保存！"

// A row paid before its fees were calculated would be paid at its carried
// balance alone, and the calculation, which passes over paid rows, would
// never charge its period: such a save is refused whole.
PaymentOutcome savePayment(db::Connection& connection, const PaymentRequest& request);

// The status text after a committed save: the householder, and the bill
// numbers (ten digits, as the bills print them) when rows were paid.
QString savedPaymentNote(const QString& householder, const PaymentOutcome& outcome);
// What the cashier is told when a bill loads with no row to pay ("用户 … 没有
// 应缴的费用。"), and when a bill marks no row to pay or reopen, for which
// nothing is written.
QString nothingDueAtLoadNote(const QString& householder);
QString nothingDueNote(const QString& householder);
// What the cashier is told when a save finds no householder loaded (the code
// box typed over and not yet loaded with Enter).
QString noBillNote();

// Why the request may not be saved for a row, of whatever period, whose fees
// are not calculated yet (uncalculated_rows.h); empty otherwise. A row the
// calculation charged at 0 is paid.
QString uncalculatedPayment(db::Connection& connection, const PaymentRequest& request);

// Adds the counter row when MM单据编号 has none; a second workstation doing
// the same at once finds the row there. Empty on success, else the reason.
QString ensureBillCounter(db::Connection& connection);

} // namespace wy::payments
