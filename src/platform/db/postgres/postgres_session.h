#pragma once
// One libpq connection as the engine and its statements share it: commands
// sent and waited for so that a cancel can stop them, the write lock, and the
// schema changes other connections announce. A connection the server drops
// (a restart, a network failure) is reported once as lost, its transaction
// counted as rolled back, and opened again at the next statement. Internal to
// the layer.
#include "platform/db/engine/engine.h"
#include "platform/db/postgres/server_login.h"

#include <libpq-fe.h>

#include <QDate>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace wy::db {

struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ResultFree>;

// Sends one command without parameters, as a pipeline takes it.
bool sendCommand(PGconn* connection, const std::string& sql);

class PostgresSession {
public:
    // everyRow: row security off (ConnectionOptions::everyRow), its readers' too.
    PostgresSession(ServerLogin login, bool readOnly, bool everyRow = false);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    // Connects and sets the session up: texts in UTF-8, ISO dates, exact
    // doubles, the program's date, schema changes heard, the busy timeout.
    DbError connect();
    PGconn* connection() const { return connection_; }
    // Open, or lost and to be connected again.
    bool isOpen() const { return connection_ != nullptr || lost_; }
    void close();
    // Connects again when the server dropped the connection; an error when
    // it still cannot be reached.
    DbError reconnectWhenLost();
    // Moves at every connect: statements prepared before are gone.
    int generation() const { return generation_; }
    // A result for a command libpq could not send, the connection's loss noted.
    PgResult sendFailed();
    // After a command that failed outside finish(): the server dropped the
    // connection, and its transaction went with it.
    void noteWhetherLost();

    // Waits for the command just sent to finish, asking the interrupt check
    // meanwhile; the first failed result, else the last one.
    PgResult finish();
    // The commands send() sends, count of them, in one round trip; the
    // results of each, those after a failure aborted.
    std::vector<PgResult> sendPipelined(const std::function<bool()>& send, int count);
    // Inside a transaction: the commands in a savepoint of their own, all in
    // one round trip, so that a failure undoes them alone, as on SQLite; the
    // first failed result, else the last. A failure leaves the savepoint
    // standing for undoSavepoint().
    PgResult sendInSavepoint(const std::function<bool()>& send, int count, bool& standing);
    // The same, every command's result: the savepoint's first, its release's last.
    std::vector<PgResult> sendEachInSavepoint(const std::function<bool()>& send, int count, bool& standing);
    void undoSavepoint(bool& standing);
    // Whether this connection made an object only it sees (a report's TEMP
    // view), which a reading connection of its own would not find.
    bool holdsTemporaryObjects() const { return temporaryObjects_; }
    void madeTemporaryObject() { temporaryObjects_ = true; }
    // One moment of the database for this connection's reads: a REPEATABLE
    // READ READ ONLY transaction, whose snapshot its reading connections take
    // for their passes (exported when the first asks for it).
    DbError beginMoment();
    void endMoment();
    // Whether a pass may read on a reading connection of its own: outside a
    // transaction, or inside a moment, whose snapshot the reader shares; never
    // where this connection made objects only it sees.
    bool readsApart() const;
    // A connection of the same login for a pass that reads apart, not used by
    // any other read meanwhile, its interrupt check this one's and Date() the
    // program's; begin
    // receives the commands that start its read transaction, in this
    // connection's moment when it is in one.
    DbError borrowReader(std::shared_ptr<PostgresSession>& reader, std::vector<std::string>& begin);
    // Ends the read transaction a borrowed reader began and lets it go; the
    // next borrower waits for the ROLLBACK.
    static void giveBackReader(std::shared_ptr<PostgresSession>& reader);
    // Gives back a reader that could not start its pass and tells why: inside
    // a moment the failure may be the moment's own, gone with this
    // connection, whose loss is then told instead.
    DbError readerFailed(std::shared_ptr<PostgresSession>& reader, const DbError& error);
    // Sends a command whose result the next command waits for first (the
    // end of a read transaction, which the reader need not wait for), unless
    // takeUnsettled() takes it (a cursor's next batch, made by the server
    // while the caller reads the one before).
    void sendWithoutWaiting(const std::string& sql);
    // Takes in what has come of the command sent without waiting, waiting
    // for nothing, so that the server is not held up by a full socket.
    void readArrived();
    // Waits for the command sent without waiting and gives its result.
    PgResult takeUnsettled();
    // Sends sql, which ends in a COPY … TO STDOUT, and waits for the rows to
    // start: the COPY's result, else the first failed one.
    PgResult startCopyOut(const std::string& sql);
    // The next row of the COPY started, waiting for it as finish() waits:
    // its length, -1 after the last (finish() then gives the COPY's result),
    // -2 for a failure. The row is libpq's, freed with PQfreemem.
    int nextCopyRow(char*& row);
    // Stops the COPY started before its last row: the server is asked to
    // cancel it, and what it sent meanwhile is let go of.
    void stopCopyOut();
    // Runs sql, which ends in a COPY … FROM STDIN, with data as the rows it
    // reads, waiting for its end as finish() does: the first failed result,
    // else the last.
    PgResult copyIn(const std::string& sql, std::string_view data);
    // A command without parameters, run to its end; an error for a failure.
    DbError run(const std::string& sql, LockMet lock = LockMet::Updating);
    // The same, its result for the caller to read.
    PgResult query(const std::string& sql);

    bool inTransaction() const;
    // Inside a transaction that keeps standing after a failing statement,
    // as SQLite's do: each statement goes under a savepoint of its own.
    bool guardsEachStatement() const { return inTransaction() && !failureEndsTransaction_; }
    // Until the transaction ends a failing statement aborts it, and the
    // statements go without a savepoint each.
    void letFailureEndTransaction() { failureEndsTransaction_ = true; }
    // BEGIN and the database's write lock, waited for up to the busy timeout.
    DbError beginWrite();
    DbError endTransaction(bool commit);
    bool writing() const { return writing_; }

    // Moves whenever the schema may have changed: another connection's change
    // announced, this connection's own change, and a rollback of a
    // transaction (or to a savepoint) that changed it.
    int schemaVersion();
    // The server sends a listener the notices committed before a statement
    // by the statement's end, between transactions: an empty one brings them.
    int schemaVersionNow();
    // Tells every connection of the database, at this transaction's end.
    DbError announceSchemaChange();
    // A rollback of this connection's transaction, or to a savepoint in it.
    void rolledBack();
    // Date() is the program's date, as on SQLite, not the server's: the
    // functions (views' too) read it from the session setting wy.today, set
    // at connect and before a statement when the program's date has moved.
    DbError keepProgramDate();

    // Its reading connections ask the same check: never one let go of, whose owner may be gone.
    void setInterruptCheck(std::function<bool()> check);
    void interrupt();
    DbError setBusyTimeout(int milliseconds);

    ColumnOrigin originOf(unsigned table, int column);

    long long changes = 0;
    int nextStatement = 0; // names the next prepared statement

private:
    void takeNotifications();
    // Reads the result of a command sent without waiting.
    void settle();
    // Waits for more of the command's answer, asking the interrupt check
    // meanwhile (and cancelling the command once it says so); false when
    // the connection failed.
    bool awaitInput(bool& cancelled);

    ServerLogin login_;
    bool readOnly_;
    bool everyRow_;
    PGconn* connection_ = nullptr;
    bool lost_ = false;
    int generation_ = 0;
    std::mutex cancelGuard_; // interrupt() may come from another thread
    PGcancel* cancel_ = nullptr;
    std::function<bool()> interruptCheck_;
    int busyTimeoutMs_ = 0;
    bool writing_ = false;
    bool failureEndsTransaction_ = false;
    int schemaVersion_ = 0;
    bool schemaChangedInTransaction_ = false;
    QDate programDate_; // as wy.today holds it; invalid when unknown
    std::map<std::pair<unsigned, int>, ColumnOrigin> origins_;
    bool unsettled_ = false; // a command sent without waiting
    bool temporaryObjects_ = false;
    bool moment_ = false;                                   // the transaction is a moment's (beginMoment)
    std::string momentSnapshot_;                            // its snapshot, once exported
    std::vector<std::shared_ptr<PostgresSession>> readers_; // guarded by cancelGuard_
};

} // namespace wy::db
