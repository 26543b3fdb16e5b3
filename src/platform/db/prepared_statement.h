#pragma once
// A statement prepared once and run many times with bound parameters, for
// code that writes many rows (the account-set generator inserts a million).
// Run it inside a transaction when it writes many rows.
#include "platform/db/db_error.h"
#include "platform/text/value.h"

#include <memory>
#include <vector>

namespace wy::db {

class ConnectionCore;
class EngineStatement;

class PreparedStatement {
public:
    PreparedStatement();
    ~PreparedStatement();
    PreparedStatement(PreparedStatement&&) noexcept;
    PreparedStatement& operator=(PreparedStatement&&) noexcept;

    int parameterCount() const;
    // True for a statement that returns rows and writes nothing (a SELECT).
    bool onlyReads() const;
    // Parameters are numbered from 0 in the order of their "?" marks. Values
    // are stored as the layer stores them (Yes/No -1/0, dates as text).
    DbError bind(int index, const text::Value& value);
    // Binds one value to each mark, in order. A value short would leave its
    // mark Null, one over would be dropped: either is a fault of the caller's
    // statement, refused before anything is bound.
    DbError bindAll(const std::vector<text::Value>& values);
    void clearBindings();
    // Runs the statement with the values bound now; they stay bound.
    DbError execute(long long* rowsAffected = nullptr);
    // Runs a statement that returns no rows once for each of rows' values
    // (bound as bindAll binds them), the rows each run changed in changes; on
    // a server, inside a transaction, in one round trip (a few hundred rows
    // at a time: their results wait on the socket until all are sent). A
    // failure ends the runs: the runs before it may stand, so the transaction
    // is to be undone.
    DbError executeEach(const std::vector<std::vector<text::Value>>& rows, std::vector<long long>& changes);
    void finalize();

private:
    friend class Connection;
    struct Impl;
    bool isPrepared() const;
    void adopt(std::shared_ptr<ConnectionCore> core, std::unique_ptr<EngineStatement> statement);
    std::unique_ptr<Impl> impl_;
};

} // namespace wy::db
