#pragma once
// How the stores of databases that are files (an SQLite set, a Jet file)
// name them and the files beside them. Internal to the layer.
#include <QString>

namespace wy::db {

// The file of path's folder named after it with suffix after its base name,
// of its extension: "books.ZQ" and "_2026" give "books_2026.ZQ".
QString pathBeside(const QString& path, const QString& suffix);

} // namespace wy::db
