#pragma once
// One statement run once with its values bound, for writes that take values
// from operators or from the file: nothing typed can change what it does.
#include "platform/db/db_error.h"
#include "platform/text/value.h"

#include <QString>
#include <vector>

namespace wy::db {

class Connection;

// Prepares, binds the values in the order of the "?" marks, and runs one
// statement; rowsAffected receives the rows it changed.
DbError executeBound(Connection& connection, const QString& sql, const std::vector<text::Value>& values,
                     long long* rowsAffected = nullptr);

} // namespace wy::db
