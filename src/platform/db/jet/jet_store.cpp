/*
 * Answers for a Jet file as a database store that can be looked at but not changed. Its one class
 * is reached through the factory at the end, so callers see only the DatabaseStore interface.
 * Questions about the file go to the Jet engine with the stored path, while the operations that
 * would change or copy it end in one shared refusal naming that path.
 */
#include "platform/db/jet/jet_store.h"

#include "platform/db/engine/file_places.h"
#include "platform/db/jet/jet_engine.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace wy::db {
namespace {

class JetStore final : public FilePlaceStore {
public:
    using FilePlaceStore::FilePlaceStore;

    bool writable() const override { return false; }
    DbError beside(const QString& suffix, std::unique_ptr<DatabaseStore>& store) const override
    {
        // The neighbour is again a Jet store, so it refuses writes as this one does.
        store = jetStore(pathBeside(path_, suffix));
        return {};
    }
    DbError renameTo(const QString&) override { return refused(); }
    bool holdsDatabase() override { return isJetDatabase(path_); }
    // Opening reads the catalogue, every page of it checked.
    DbError checkIntegrity(const std::function<bool()>&) override
    {
        std::unique_ptr<EngineConnection> engine;
        // A file that can't be opened gives its own error here, with no connection to close.
        if (DbError error = openJet(path_, engine); error.isError())
            return error;
        return engine->close();
    }
    DbError create() override { return refused(); }
    DbError drop() override { return refused(); }
    DbError copyTo(const QString&, std::uint32_t, CopyCheck, const std::function<bool()>&) override
    {
        return refused();
    }
    DbError beginReplacement(const ReplacementNames&, bool& claimed, std::unique_ptr<DatabaseReplacement>&) override
    {
        // Cleared before the refusal, so that the caller never reads a claim left over from its
        // own variable.
        claimed = false;
        return refused();
    }
    // Nothing of the program's is ever written beside a Jet file.
    void removeAbandonedCopies() override {}
    DbError claimWork(const QString&, bool& claimed, std::unique_ptr<WorkClaim>&) override
    {
        claimed = false;
        return refused();
    }

private:
    DbError refused() const
    {
        return DbError::make(ErrorCategory::Other, u"The Jet file '%1' is only read: it is not changed."_s.arg(path_),
                             u"Jet 文件“%1”只能读取，不能修改。"_s.arg(QDir::toNativeSeparators(path_)));
    }
};

} // namespace

std::unique_ptr<DatabaseStore> jetStore(const QString& path)
{
    return std::make_unique<JetStore>(path);
}

} // namespace wy::db
