#pragma once
// The money a set's money columns keep, by where the set lives: a set in a
// file keeps money as a Double, exact to the ten-thousandth only under
// 100,000,000,000 either way (text::Currency::heldExactlyByDouble), which its
// every write of money holds it to; a server's numeric keeps the whole
// Currency range. A check before a write (an area multiplied into amounts, a
// fee item's trial) takes its limit and its refusal from here.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/text/currency.h"

#include <QString>

namespace wy::db {

// The largest amount either way a money column of the connection's database keeps.
text::Currency largestMoneyKept(const Connection& connection);

// An amount beyond it, refused as a write of it into the column is: on a file
// naming the column and the file's limit, on a server as "Overflow".
DbError moneyBeyondKept(const Connection& connection, const QString& column);

} // namespace wy::db
