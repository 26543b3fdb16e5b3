#pragma once
// ALTER TABLE … DROP COLUMN. SQLite refuses it while any view (TEMP views
// too) reads the column, and a view with bracketed joins breaks it for every
// table. Jet allows it and the program rebuilds its views afterwards, so the
// column is dropped with every view set aside: the views are dropped, the
// column goes, and the views are created again from their stored text. A
// view that no longer compiles stays dropped.
//
// Which views come back is found by doing it once under a savepoint that is
// then rolled back, so translating the statement changes nothing; the steps
// returned redo it in that order under a savepoint of their own. Inside the
// caller's transaction a rollback undoes it all.
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/syntax.h"
#include "platform/db/engine/engine.h"
#include <string>
#include <vector>

namespace wy::db::dialect {

class SqlTarget;

std::vector<std::string> dropColumnSteps(EngineConnection& engine, const SqlTarget& target, const SchemaCache& schema,
                                         const AlterTable& statement);

} // namespace wy::db::dialect
