#pragma once
// The SQLite engine: one open handle, its statements, and what SQLite keeps
// per connection (the busy handler, the progress handler that asks the
// interrupt check, the text order acc_text), with its answers to the Access
// dialect (sqlite_access.cpp). Internal to the layer.
#include "platform/db/dialect/access_engine.h"
#include "platform/db/engine/engine.h"
#include "platform/text/currency.h"

#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

namespace wy::db {

class SqliteEngine final : public EngineConnection, public dialect::AccessEngine {
public:
    // Takes the open handle; closes it when closed or destroyed. Gives it the
    // text order, which the account set's indexes are built with.
    explicit SqliteEngine(sqlite3* db);
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    sqlite3* handle() const { return db_; }

    bool isOpen() const override { return db_ != nullptr; }
    DbError close() override;
    DbError prepare(const std::string& sql, StatementHandle& out) override;
    DbError run(const std::string& sql) override;
    long long changes() override;
    std::optional<std::int64_t> lastInsertedRowKey(const std::string& table) override;
    DbError tableColumns(const std::string& table, std::vector<std::string>& names) override;
    DbError rowKey(const std::string& table, std::vector<std::string>& columns) override;
    std::string_view hiddenRowKey() const override { return "rowid"; }
    DbError tableNames(std::vector<std::string>& names) override;
    DbError tableShape(const std::string& table, TableShape& shape) override;
    // The layer's functions are registered on each connection, never stored.
    DbError holdsLayerObjects(bool& holds) override
    {
        holds = false;
        return {};
    }
    DbError setVersion(int& version) override;
    DbError markSetVersion(int version) override;
    DbError beginOneMomentRead() override;
    void endOneMomentRead() override;
    // The file's data_version, which another connection's commit changes.
    DbError commitMark(std::string& mark) override;
    // Plans by the indexes alone: statistics would be a table the set does not know.
    DbError gatherStatistics() override { return {}; }
    DbError commitUnsynced() override;
    DbError attachFile(const QString& path, const std::string& as) override;
    DbError detachFile(const std::string& as) override;
    DbError beginWrite() override;
    DbError commit() override;
    DbError rollback() override;
    bool inTransaction() const override;
    bool writing() const override;
    DbError markUndoPoint() override;
    DbError undoToMark() override;
    int schemaVersion() override;
    void setInterruptCheck(std::function<bool()> check) override;
    void interrupt() override;
    void setBusyTimeout(int milliseconds, bool stoppable) override;
    // A waiter tries again every WaitStep: the lock stays free a little longer.
    void letWaitingWritersIn() override;
    // A read holds the file's read lock, which a writer's commit waits for.
    bool readsHoldOffWriters() const override { return true; }
    bool readsKeysInBatches() const override { return false; }
    bool tellsColumnOrigins() const override { return true; }
    std::string_view binaryCollation() const override { return "BINARY"; }
    bool isKeyword(std::string_view word) const override;
    int parameterLimit() const override;
    std::int64_t mostMoneyTicks() const override { return text::Currency::DoubleExactTicks; }

    DbError attachAccess() override;
    dialect::SchemaVersion accessSchemaVersion() override;
    void readAccessObjects(std::vector<dialect::SchemaObject>& objects) override;
    void readAccessColumns(dialect::SchemaObject& table) override;
    const dialect::SqlTarget& sqlTarget() const override;

private:
    static int progress(void* engine);
    static int waitForLock(void* engine, int tries);

    sqlite3* db_;
    StatementHandle schemaVersionQuery_;
    int seenSchemaVersion_ = -1;
    bool readsAttached_ = false; // a file is attached (attachFile), which the connection only reads
    std::function<bool()> interruptCheck_;
    int busyTimeoutMs_ = 0;
    bool stoppableWaits_ = false;
    std::chrono::steady_clock::time_point waitingSince_;
};

} // namespace wy::db
