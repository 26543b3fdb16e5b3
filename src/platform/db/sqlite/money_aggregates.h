#pragma once
// SUM and AVG of Currency values as Jet gives them: exact in ten-thousandths,
// where SQLite's sum of doubles drifts (ten rows of 0.1 do not add up to 1).
// Registered as acc_money_sum and acc_money_avg.
struct sqlite3;

namespace wy::db::dialect {

void registerMoneyAggregates(sqlite3* db);

} // namespace wy::db::dialect
