#pragma once
// One statement run once with its values bound, for writes that take values
// from operators or from the file: nothing typed can change what it does.
#include "platform/db/db_error.h"
#include "platform/db/prepared_statement.h"
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <QString>
#include <map>
#include <vector>

namespace wy::db {

class Connection;

// Prepares, binds the values in the order of the "?" marks, and runs one
// statement; rowsAffected receives the rows it changed.
DbError executeBound(Connection& connection, const Sql& sql, const std::vector<text::Value>& values,
                     long long* rowsAffected = nullptr);

// Statements run again and again with other values, as a write over many
// rows runs its statement once a row: each text is translated and prepared
// once, at its first run, and held until the end.
class ReusedStatements {
public:
    explicit ReusedStatements(Connection& connection) : connection_(connection) {}
    DbError execute(const Sql& sql, const std::vector<text::Value>& values, long long* rowsAffected = nullptr);
    // The same once for each of rows' values (PreparedStatement::executeEach).
    DbError executeEach(const Sql& sql, const std::vector<std::vector<text::Value>>& rows,
                        std::vector<long long>& changes);

private:
    DbError prepared(const Sql& sql, PreparedStatement*& statement);

    Connection& connection_;
    std::map<QString, PreparedStatement> prepared_; // by the text of each statement
};

} // namespace wy::db
