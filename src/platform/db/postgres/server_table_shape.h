#pragma once
// A table's shape as a server keeps it, read from pg_catalog: its key and
// indexes as the program's form made them (the folded key's index and the
// hidden row key left out, a folded or text-ordered column read back as the
// column), and what it is made with beyond columns: defaults and identities,
// generated columns, CHECKs (but the one a Byte column has), foreign keys,
// triggers, rules and row security.
#include "platform/db/engine/engine.h"

#include <string>

namespace wy::db {

DbError readServerTableShape(EngineConnection& engine, const std::string& table, TableShape& shape);
// The working schema's tables whose rows row security hides from the login
// (row_security_active: the table's owner only where it is forced, never a
// role that bypasses it), with their policies.
DbError readServerRowsHidden(EngineConnection& engine, QList<RowsHidden>& tables);

} // namespace wy::db
