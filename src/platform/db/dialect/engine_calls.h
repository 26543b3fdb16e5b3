#pragma once
// The dialect's own statements (its questions of the catalogue, trial runs of
// a schema change) on either engine. Failures throw DialectError with the
// layer's category.
#include "platform/db/engine/engine.h"
#include <functional>
#include <string>
#include <vector>

namespace wy::db::dialect {

// Runs sql with the texts as its parameters and visits every row; a failure
// (a lock past the busy timeout above all) is thrown, so that a list read only
// in part never passes for the whole.
void eachRow(EngineConnection& engine, const std::string& sql, const std::vector<std::string>& parameters,
             const std::function<void(const EngineStatement&)>& visit, LockMet lock = LockMet::Reading);
// Runs a statement that returns no rows the caller needs.
void execute(EngineConnection& engine, const std::string& sql);
// Prepares sql and throws its failure.
void checkCompiles(EngineConnection& engine, const std::string& sql);
// Prepares sql and reports whether it compiles; the error stays unthrown.
bool compiles(EngineConnection& engine, const std::string& sql);

std::string cellText(const EngineStatement& statement, int column);
long long cellInteger(const EngineStatement& statement, int column);

} // namespace wy::db::dialect
