#pragma once
// One libpq connection as the engine and its statements share it: commands
// sent and waited for so that a cancel can stop them, the write lock, and the
// schema changes other connections announce. Internal to the layer.
#include "platform/db/engine/engine.h"

#include <libpq-fe.h>

#include <QDate>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace wy::db {

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ResultFree>;

class PostgresSession {
public:
    explicit PostgresSession(PGconn* connection);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    PGconn* connection() const { return connection_; }
    bool isOpen() const { return connection_ != nullptr; }
    void close();

    // Waits for the command just sent to finish, asking the interrupt check
    // meanwhile; the first failed result, else the last one.
    PgResult finish();
    // A command without parameters, run to its end; an error for a failure.
    DbError run(const std::string& sql, LockMet lock = LockMet::Updating);
    // The same, its result for the caller to read.
    PgResult query(const std::string& sql);

    bool inTransaction() const;
    // BEGIN and the database's write lock, waited for up to the busy timeout.
    DbError beginWrite();
    DbError endTransaction(bool commit);
    bool writing() const { return writing_; }

    // Moves whenever the schema may have changed: another connection's change
    // announced, this connection's own change, and a rollback of a
    // transaction (or to a savepoint) that changed it.
    int schemaVersion();
    // Tells every connection of the database, at this transaction's end.
    DbError announceSchemaChange();
    // A rollback of this connection's transaction, or to a savepoint in it.
    void rolledBack();
    // Date() is the program's date, as on SQLite, not the server's: the
    // functions read it from the session setting wy.today, set here when the
    // program's date has moved since it was last set.
    DbError keepProgramDate();

    void setInterruptCheck(std::function<bool()> check) { interruptCheck_ = std::move(check); }
    void interrupt();
    DbError setBusyTimeout(int milliseconds);

    ColumnOrigin originOf(unsigned table, int column);

    long long changes = 0;
    int nextStatement = 0; // names the next prepared statement

private:
    void takeNotifications();

    PGconn* connection_;
    std::mutex cancelGuard_; // interrupt() may come from another thread
    PGcancel* cancel_ = nullptr;
    std::function<bool()> interruptCheck_;
    int busyTimeoutMs_ = 0;
    bool writing_ = false;
    int schemaVersion_ = 0;
    bool schemaChangedInTransaction_ = false;
    QDate programDate_; // as wy.today holds it; invalid when unknown
    std::map<std::pair<unsigned, int>, ColumnOrigin> origins_;
};

} // namespace wy::db
