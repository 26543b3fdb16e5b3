#pragma once
// A householder's account on a date: every period's fee row, oldest first, as
// the bill shows it, and the arrears the cashier would ask if he paid on that
// date. A period is unpaid on the date when it was not paid then: unpaid now
// and charged by the calculation (the cashier leaves a row that awaits it
// unmarked, uncalculated_rows.h), or paid on a later day. It is owed when it
// is unpaid and asks money: a period charged at 0 owes nothing. An unpaid
// period's amounts are the cashier's own (askedAmounts), so a statement or a
// notice shows exactly the money the cashier takes.
#include "payments/payment_amounts.h"
#include "platform/db/db_error.h"
#include "platform/db/sql_fragment.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::payments {

struct Householder {
    QString code;     // 用户编号
    QString name;     // 用户名称
    QString area;     // 区域名称
    QString building; // 楼座名称
    QString address;  // 通讯地址
};

// One period of the account: the row as stored, and the amounts that stand
// for it on the date (an owed row's as the cashier would ask them, the
// others' as stored).
struct AccountPeriod {
    BillRow row;
    bool unpaid = false; // on the date
    bool owed = false;   // unpaid, and asking money
    RowAmounts amounts;
    QString operatorName;              // 收费操作人
    std::vector<text::Currency> items; // the charged fee items, in the order of HouseholderAccount::itemNames
};

struct HouseholderAccount {
    Householder householder;
    QDate onDate;
    QStringList itemNames; // 取费名称 of the items a bill charges, in calculation order
    std::vector<AccountPeriod> periods;
    BillTotals arrears; // over the owed periods: 应缴金额, late fees and the money the cashier asks
    int owedPeriods = 0;
};

// Whether a row read now was unpaid on the date: the row as read, and whether
// it awaits the calculation.
bool unpaidOn(const BillRow& row, bool awaitsCalculation, const QDate& onDate);

// Whether an unpaid row, at the amounts the cashier would ask, owes money.
bool owesMoney(const RowAmounts& asked);

// The condition over the view 交费 that keeps the rows unpaid on the date (its
// value bound): unpaid and charged, or paid after it.
db::SqlFragment unpaidOnCondition(const QDate& onDate);

// Reads the householder's account; an unknown code gives an account without
// periods and an empty name.
db::DbError readHouseholderAccount(db::Connection& connection, const QString& code, const QDate& onDate,
                                   const PaymentSettings& settings, HouseholderAccount& account);

} // namespace wy::payments
