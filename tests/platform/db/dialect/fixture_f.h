#pragma once
// Fixture F of the dialect's acceptance table: the account-set template's
// tables, the fee items 01 02 03 (F1 apportioned) as columns, the template's
// views and the four fee views created through the dialect from the fee-view
// builder's statements, and a handful of rows. The clock stands at
// 2024-03-15 00:30.
#include "dialect_db.h"
#include <QStringList>
#include <string>
#include <vector>

namespace wy::db::test {

// The Access statements that follow the template's tables: fee-item columns,
// views, rows.
std::vector<std::string> fixtureFStatements();

// Sets the clock; empty on success, else the statement that failed and why.
std::string buildFixtureF(DialectDb& db);

// CreateFeeViews("交费"): 交费 over the given item codes, then 交费_分摊费用.
// DROP VIEW failures are ignored, as the builder ignores them.
std::vector<std::string> rebuildFeeViewStatements(const QStringList& feeCodes);

} // namespace wy::db::test
