#pragma once
// A Jet file's table as libmdb, the reference reader, reads it (its rows, its indexes): what the
// test writer's files and the engine's readings are held against.
#include <string>
#include <vector>

namespace wy::test {

// The rows in libmdb's order, each value as libmdb's text ("NULL" for a
// Null), dates as year-month-day and time, Decimals with every digit of
// their scale, Singles to eight digits.
std::vector<std::vector<std::string>> libmdbRows(const std::string& path, const std::string& table,
                                                 std::vector<std::string>* columnNames = nullptr);
// The table's indexes as libmdb reads their declarations: "name kind flags: columns", the kind 1 for the key, the
// flags 1 for a unique one.
std::vector<std::string> libmdbIndexes(const std::string& path, const std::string& table);

} // namespace wy::test
