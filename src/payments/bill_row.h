#pragma once
// One fee row as a payment window read it from the view 交费: its key, its
// payment state and the amounts the payment works from. The state goes into
// the WHERE of every write to the row, so that a row another workstation has
// paid or changed since is refused rather than written over.
#include "platform/text/currency.h"
#include "platform/text/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace wy::db {
class ForwardReader;
class Recordset;
} // namespace wy::db

namespace wy::payments {

using namespace Qt::StringLiterals;

struct BillRow {
    int period = 0;
    QString code;
    QString flag;        // 缴纳否 as stored; "Y" = paid
    int paidPeriod = -1; // 缴纳期间; -1 while unpaid
    bool paidPeriodNull = false;
    long long billNo = 0;
    text::Currency opening; // 期初结余
    text::Currency amount;  // 本期金额
    text::Currency lateFee; // 滞纳金
    text::Currency due;     // 应缴金额
    text::Currency paid;    // 实缴金额
    text::Currency closing; // 期末结余
    QString deadline;       // 缴费期限 "yyyy-MM-dd", empty when none
    QString payDate;        // 缴费日期 "yyyy-MM-dd", empty when unpaid

    bool isPaid() const { return flag.trimmed().compare(u"Y"_s, Qt::CaseInsensitive) == 0; }
};

// The current row of a recordset over 交费 (or any statement with its column names).
BillRow billRowOf(const db::Recordset& rows);

// Rows of such a recordset as a pass over its rows gives them, by field
// index: the fields are looked up once for all the rows.
class BillRowReader {
public:
    explicit BillRowReader(const db::Recordset& rows);
    explicit BillRowReader(const db::ForwardReader& rows);
    BillRow of(const std::function<text::Value(int index)>& valueOf) const;

private:
    std::vector<int> fields_; // in the order of billRowFields()
};
// The fields billRowOf reads.
QStringList billRowFields();
// Those a settlement of the row reads: all but the dates, which no write
// computes from or checks.
QStringList settledFields();

} // namespace wy::payments
