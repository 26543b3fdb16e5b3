#pragma once
// Where an engine keeps a whole database, and what is done to it whole: made,
// dropped, checked, copied while others work. Every engine answers the same
// questions (a file beside its folder, a database of a server, a Jet file
// that is only read), so that code above the layer asks the store of a
// connection string and never which engine holds it.
#include "platform/db/db_error.h"

#include <QString>

#include <memory>

namespace wy::db {

class DatabaseStore {
public:
    virtual ~DatabaseStore() = default;

    // Whether the store's database can be written; a Jet file is only read,
    // and everything that would write it is refused.
    virtual bool writable() const = 0;
    // Whether the place's own text carries a password (a command line shows
    // it to every user of the machine).
    virtual bool carriesPassword() const = 0;
    // Whether there is anything at the place: a file of that name, a
    // database of that name on the server.
    virtual DbError exists(bool& exists) = 0;
    // Whether what is there is a database of the store's engine (a file's
    // header); a file that is not, no connection can hold open.
    virtual bool holdsDatabase() = 0;
    // The engine's own check of the whole database: no error when sound.
    virtual DbError checkIntegrity() = 0;
    // An empty database where there was none.
    virtual DbError create() = 0;
    // The database removed, and whatever of it the engine keeps beside it.
    virtual DbError drop() = 0;
    // A copy of the whole database into a new one, copy (a file's path, a
    // database of the same server), as one snapshot while others write; never
    // over one that is there, and a failure leaves nothing of its own.
    virtual DbError copyTo(const QString& copy) = 0;
    // What copies broken off (the program killed) left beside the database.
    virtual void removeAbandonedCopies() = 0;
};

// The store of the database a connection string names (ConnectionString:
// a file, whatever engine its header tells, or a database on a server).
std::unique_ptr<DatabaseStore> databaseStoreOf(const QString& connectionString);
// The store of the database a configuration names: a file's path, or a
// libpq connection string (ConnectionString::forDatabase).
std::unique_ptr<DatabaseStore> databaseStoreAt(const QString& configured);

} // namespace wy::db
