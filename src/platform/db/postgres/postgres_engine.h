#pragma once
// The PostgreSQL engine over libpq. What SQLite gives by being one file with
// one lock, a server gives this way (platform/db/README.md, "Two engines"):
// - Writers serialise on one transaction-level advisory lock of the database,
//   taken at BEGIN, and by a single write statement outside a transaction too,
//   so a write transaction sees every write committed before it and none
//   during it, as under BEGIN IMMEDIATE. The wait for it ends after the busy
//   timeout in the layer's "locked" error.
// - Statements are prepared once on the server; "?" marks become "$n" and
//   bracketed names quoted names.
// - A schema change is announced to every connection of the database by
//   NOTIFY; a statement whose result shape changed under it is prepared again.
// - A running statement is stopped by a cancel request, when interrupt() is
//   called or the interrupt check says so.
// The statement's text is read by the server's own rules (statement_text.h).
// It answers the Access dialect's questions (dialect/access_engine.h) in its
// own words. Internal to the layer.
#include "platform/db/engine/engine.h"
#include "platform/db/engine/engine_registry.h"

#include <QString>

namespace wy::db {

// Opens a connection to the server database the libpq connection string
// names ("host=… port=… dbname=… user=…" or a postgresql:// URI; a password
// comes from the caller's setting or libpq's password file, never from the
// program). shown receives the string without its password, which opens the
// database again in this program (server_login.h). everyRow: row security
// off (ConnectionOptions::everyRow).
DbError openPostgres(const QString& connectionString, bool readOnly, std::unique_ptr<EngineConnection>& out,
                     QString* shown = nullptr, bool everyRow = false);

// The server engine as the registry knows it: a connection string of the
// provider PostgreSQL, whose data source libpq reads.
const EngineKind& postgresEngineKind();

} // namespace wy::db
