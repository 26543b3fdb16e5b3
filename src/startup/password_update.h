#pragma once
// Storing an operator's new password: in DBUser for the built-in
// administrator (kind "A"), in MMEmployee for every other operator.
#include "platform/db/db_error.h"
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::startup {

struct PasswordUpdate {
    enum class Outcome { Updated, NoSuchOperator, Failed };
    Outcome outcome = Outcome::Failed;
    QString stepText; // the step under way, for a message
    db::DbError error;
};

// Writes the stored form (a hash or the empty-password mark) into the row
// of the operator, found by its key: the administrator's own row for kind
// "A", the operator number otherwise; NoSuchOperator when no row has it.
PasswordUpdate updateStoredPassword(db::Connection& connection, const QString& operatorKind, const QString& operatorNo,
                                    const QString& stored);

} // namespace wy::startup
