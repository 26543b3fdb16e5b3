#pragma once
// Paying or reopening the rows the operator marked in the payment list, each
// as it stood when marked (payment_marks.h). The marked rows are read a chunk
// at a time by their keys, each chunk in one prepared statement (narrowed,
// when given, to the fields a settlement reads), inside the command's
// transaction: a command over thousands of rows never holds more than a
// chunk, and every marked row is counted by what became of it.
#include "payments/list_settlement.h"

namespace wy::db {
class Recordset;
} // namespace wy::db

namespace wy::payments {

class PaymentMarks;

// narrowed, when given, is the list's statement reading only settledFields()
// and shownFields: the marked rows are read through it, which spares every
// column of a wide list. shownFields (shownRowFields()) are those whose values
// the marks saw of each row: a row written since its marking is written while
// they are as seen.
SettleResult settleMarked(db::Connection& connection, const SettleRequest& request, const db::Recordset& list,
                          const PaymentMarks& marks, const Progress& progress = {}, const QString& narrowed = {},
                          const QStringList& shownFields = {});

} // namespace wy::payments
