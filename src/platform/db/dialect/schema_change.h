#pragma once
// ALTER TABLE … DROP COLUMN. SQLite refuses it while any view (TEMP views
// too) reads the column, and a view with bracketed joins breaks it for every
// table. Jet allows it and the program rebuilds its views afterwards, so the
// column is dropped with every view set aside: the views are dropped, the
// column goes, and the views are created again from their stored text,
// retrying until no more succeed. A view that no longer compiles stays
// dropped. All of it runs under one savepoint, so a failure leaves nothing
// changed, and inside the caller's transaction a rollback undoes it.
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/syntax.h"

struct sqlite3;

namespace wy::db::dialect {

void dropColumn(sqlite3* db, const SchemaCache& schema, const AlterTable& statement);

} // namespace wy::db::dialect
