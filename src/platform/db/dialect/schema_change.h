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

// The statements that make a view with its notes (view_notes.h), from its
// CREATE text with the notes as a comment after AS. SQLite keeps that text as
// it is; a server drops comments, so there the notes become the view's own
// comment, with a digest of the SELECT the server holds (acc_note_view).
std::vector<std::string> viewCreation(EngineKind kind, const std::string& createSql, const std::string& name);

// Statements run as one on a server (an anonymous code block), where a
// failure in their middle must leave nothing half done; a SELECT of a
// function is run for its effect.
std::string asOneServerStatement(const std::vector<std::string>& statements);

std::vector<std::string> dropColumnSteps(EngineConnection& engine, const SchemaCache& schema,
                                         const AlterTable& statement);

} // namespace wy::db::dialect
