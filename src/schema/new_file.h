#pragma once
// Creates a database file only where none exists, and never leaves a
// half-built one behind: the file is built under a temporary name beside its
// place and moved there when complete.
#include <QString>

#include <cstdint>
#include <functional>

namespace wy::schema {

// build receives the temporary path, on which an empty database file exists
// (carrying mark in its header, Connection::createFile), and returns empty on
// success or the failure. Returns empty on success; fails without touching
// anything when path exists. A half-built file an interrupted run left under
// the temporary name is removed first; leftoverRemoved, when given, tells
// whether there was one.
QString createNewDatabaseFile(const QString& path, const std::function<QString(const QString& buildPath)>& build,
                              bool* leftoverRemoved = nullptr, std::uint32_t mark = 0);

} // namespace wy::schema
