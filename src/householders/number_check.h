#pragma once
// Whether a typed householder number is free: the windows check it when the
// number box is left, before anything is written.
#include "platform/db/db_error.h"

#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::householders {

enum class NumberUse {
    Free,     // no householder has it
    Stored,   // a householder of MM用户 without a fee row of the period: it may be re-attached
    InPeriod, // a householder of the period
};

// The number is quote-doubled in the statements.
db::DbError numberUse(db::Connection& connection, const QString& number, int period, NumberUse& use);

// The message a number already taken shows.
QString numberTakenMessage();

} // namespace wy::householders
