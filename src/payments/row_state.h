#pragma once
// The state a payment window read a fee row in, as the WHERE of a write to
// IC交费: the key, the paid flag, the paying period, the bill number and the
// amounts the write computes from. A write that changes no row met a row that
// another workstation paid, reopened or re-entered since it was read.
#include "payments/bill_row.h"
#include "platform/db/db_error_texts.h"
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <vector>

namespace wy::payments {

// " WHERE FPeriod=? AND 用户编号=? AND …", its values appended to values.
db::Sql asRead(const BillRow& row, std::vector<text::Value>& values);
// The same in two parts: the text, the same for every row read paid (or
// every row read unpaid), and the values of one row.
db::Sql asReadCondition(bool paid);
void appendAsRead(const BillRow& row, std::vector<text::Value>& values);

} // namespace wy::payments
