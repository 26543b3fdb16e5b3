#pragma once
// What the Access dialect asks of the engine it runs on, beyond running
// statements: each engine answers in its own folder (sqlite/, postgres/), so
// the dialect never asks which engine it has.
#include "platform/db/db_error.h"
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/engine/engine.h"
#include <vector>

namespace wy::db::dialect {

class SqlTarget;

class AccessEngine {
public:
    virtual ~AccessEngine() = default;

    // Installs the dialect's functions, operators, aggregates and text order
    // on this connection.
    virtual DbError attachAccess() = 0;
    // A version that changes whenever the tables or views change.
    virtual SchemaVersion accessSchemaVersion() = 0;
    // The tables and views. A table's columns come with them where the engine
    // reads every column at once (a server's catalogue); where it reads them a
    // table at a time (a file's) they are left to readAccessColumns,
    // columnsRead false. Views get theirs when described.
    virtual void readAccessObjects(std::vector<SchemaObject>& objects) = 0;
    // An engine that reads every column with the objects is never asked.
    virtual void readAccessColumns(SchemaObject&) {}
    // The forms of the SQL the translator writes for this engine.
    virtual const SqlTarget& sqlTarget() const = 0;
};

// The engine's answers; an engine that has none does not run the dialect
// (DialectError).
AccessEngine& accessEngineOf(EngineConnection& engine);

} // namespace wy::db::dialect
