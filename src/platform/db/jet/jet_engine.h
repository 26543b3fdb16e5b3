#pragma once
// The Jet engine: an old Access file opened read-only, which answers the
// catalogue and reads a whole table forward (SELECT * FROM [table]); any
// other statement, a write or a transaction is refused in the layer's words.
// Internal to the layer.
#include "platform/db/dialect/access_engine.h"
#include "platform/db/engine/engine.h"
#include "platform/db/engine/engine_registry.h"

#include <QString>

#include <atomic>
#include <limits>
#include <memory>

namespace wy::db {

namespace jet {
class JetFile;
} // namespace jet

class JetEngine final : public EngineConnection, public dialect::AccessEngine {
public:
    explicit JetEngine(std::unique_ptr<jet::JetFile> file);
    ~JetEngine() override;

    bool isOpen() const override { return file_ != nullptr; }
    DbError close() override;
    DbError prepare(const std::string& sql, StatementHandle& out) override;
    DbError run(const std::string& sql) override;
    long long changes() override { return 0; }
    std::optional<std::int64_t> lastInsertedRowKey(const std::string&) override { return std::nullopt; }
    DbError tableColumns(const std::string& table, std::vector<std::string>& names) override;
    // A Jet table's rows have no key the layer could find them by again.
    std::string_view hiddenRowKey() const override { return {}; }
    // A file only read: nobody commits to it.
    DbError commitMark(std::string& mark) override
    {
        mark.clear();
        return {};
    }
    DbError rowKey(const std::string&, std::vector<std::string>& columns) override
    {
        columns.clear();
        return {};
    }
    DbError tableNames(std::vector<std::string>& names) override;
    DbError tableShape(const std::string& table, TableShape& shape) override;
    // Nothing of the layer's is ever written into a Jet file.
    DbError holdsLayerObjects(bool& holds) override
    {
        holds = false;
        return {};
    }
    // A Jet file carries no mark of this program's schema.
    DbError setVersion(int& version) override
    {
        version = 0;
        return {};
    }
    DbError markSetVersion(int) override;
    // Nothing changes a file opened read-only: every read sees one moment.
    DbError beginOneMomentRead() override { return {}; }
    void endOneMomentRead() override {}
    DbError gatherStatistics() override { return {}; }
    DbError commitUnsynced() override { return {}; }
    DbError beginWrite() override;
    DbError commit() override;
    DbError rollback() override;
    bool inTransaction() const override { return false; }
    bool writing() const override { return false; }
    DbError markUndoPoint() override;
    DbError undoToMark() override;
    int schemaVersion() override { return 1; }
    bool readsHoldOffWriters() const override { return false; }
    bool readsKeysInBatches() const override { return false; }
    bool tellsColumnOrigins() const override { return true; }
    std::string_view binaryCollation() const override { return {}; }
    bool isKeyword(std::string_view) const override { return false; }
    int parameterLimit() const override { return 0; }
    std::int64_t mostMoneyTicks() const override { return std::numeric_limits<std::int64_t>::max(); }
    void setInterruptCheck(std::function<bool()> check) override { interruptCheck_ = std::move(check); }
    void interrupt() override { interrupted_ = true; }
    void setBusyTimeout(int, bool) override {}
    // Nobody writes a Jet file through the layer.
    void letWaitingWritersIn() override {}

    // Nothing to attach: the engine evaluates no expression.
    DbError attachAccess() override { return {}; }
    dialect::SchemaVersion accessSchemaVersion() override { return {1, 0}; }
    void readAccessObjects(std::vector<dialect::SchemaObject>& objects) override;
    const dialect::SqlTarget& sqlTarget() const override;

    // Whether the statement is to be stopped: asked between rows.
    bool stopRequested();

private:
    std::unique_ptr<jet::JetFile> file_;
    std::function<bool()> interruptCheck_;
    std::atomic<bool> interrupted_{false};
};

// Whether a file is a Jet database, by its header, whatever its name.
bool isJetDatabase(const QString& path);
// Opens a Jet file read-only: a file that is not Jet, or is damaged where
// its catalogue is, is refused naming it.
DbError openJet(const QString& path, std::unique_ptr<EngineConnection>& out);

// The Jet engine as the registry knows it: a file named by its path whose
// header is Jet's, opened read-only whatever the connection asks.
const EngineKind& jetEngineKind();

} // namespace wy::db
