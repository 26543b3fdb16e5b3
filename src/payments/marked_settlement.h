#pragma once
// Paying or reopening the rows the operator marked in the payment list, each
// as it stood when marked (payment_marks.h). The marked rows are read a
// handful at a time by their keys (narrowed, when given, to the fields a
// settlement reads), each handful inside the short transaction that writes
// it: a command over thousands of rows never holds more than a handful, and
// every marked row is counted by what became of it; the marks of the rows a
// failure or a stop left unreached are handed back with their fences.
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
                          const PaymentMarks& marks, const Progress& progress = {},
                          const db::SqlFragment& narrowed = {}, const QStringList& shownFields = {},
                          const Stop& stop = {});

} // namespace wy::payments
