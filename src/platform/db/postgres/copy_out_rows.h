#pragma once
// A query's rows streamed by COPY (…) TO STDOUT on a reading connection of its
// own, in the read transaction the connection reads apart in (its moment's
// where it reads one moment): the server sends every row as it makes it,
// with no round trip a batch, and the caller holds one row at a time. Only
// for a query without parameters: COPY takes no bound values. Internal to
// the layer.
#include "platform/db/db_error.h"
#include "platform/db/postgres/postgres_session.h"
#include "platform/db/postgres/postgres_values.h"

#include <memory>
#include <string>
#include <vector>

namespace wy::db {

class CopyOutRows {
public:
    enum class Step { Row, Done, Failed };

    CopyOutRows() = default;
    ~CopyOutRows();
    CopyOutRows(const CopyOutRows&) = delete;
    CopyOutRows& operator=(const CopyOutRows&) = delete;

    // Starts the rows of query, which has columns columns, on a reading
    // connection of session's.
    DbError open(const std::shared_ptr<PostgresSession>& session, const std::string& query, int columns);
    // Steps to the next row; at a failure failure() tells it.
    Step next();
    DbError failure() const { return failure_; }
    // A field of the current row, its text ending in a NUL; none off a row.
    const CopyField* field(int column) const
    {
        return column >= 0 && static_cast<std::size_t>(column) < fields_.size()
            ? &fields_[static_cast<std::size_t>(column)]
            : nullptr;
    }
    const char* text(const CopyField& field) const { return row_.data() + field.at; }
    // Lets the rows go, the COPY stopped where it has not ended; the reading
    // connection is free again.
    void close();

private:
    Step failed(const DbError& error);

    std::shared_ptr<PostgresSession> session_; // the reading connection
    int columns_ = 0;
    bool streaming_ = false; // rows may follow
    std::string row_;        // the current row's fields, decoded
    std::vector<CopyField> fields_;
    DbError failure_;
};

} // namespace wy::db
