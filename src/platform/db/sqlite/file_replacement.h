#pragma once
// A database file replaced whole: filled in a new file beside it, whose
// pages then replace its own under its write lock, the file as it was set
// aside beside it first. Internal to the layer.
#include "platform/db/database_store.h"

namespace wy::db {

DbError beginFileReplacement(const QString& path, const ReplacementNames& names, bool& claimed,
                             std::unique_ptr<DatabaseReplacement>& replacement);

// The claim on a piece of work about the file (DatabaseStore::claimWork).
DbError claimFileWork(const QString& path, const QString& work, bool& claimed, std::unique_ptr<WorkClaim>& claim);

} // namespace wy::db
