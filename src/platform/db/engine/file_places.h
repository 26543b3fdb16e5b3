#pragma once
// How the stores of databases that are files (an SQLite set, a Jet file)
// name them and the files beside them, and what they answer alike. Internal
// to the layer.
#include "platform/db/database_store.h"

#include <QString>

namespace wy::db {

// A store whose database is the file at a path.
class FilePlaceStore : public DatabaseStore {
public:
    explicit FilePlaceStore(QString path) : path_(std::move(path)) {}

    bool carriesPassword() const override { return false; }
    DbError name(QString& name) const override;
    DbError exists(bool& exists) override;
    DbError placeRefused() const override;

protected:
    Source source() const override { return {{}, path_}; }

    QString path_;
};

// The file of path's folder named after it with suffix after its base name,
// of its extension: "books.ZQ" and "_2026" give "books_2026.ZQ".
QString pathBeside(const QString& path, const QString& suffix);

} // namespace wy::db
