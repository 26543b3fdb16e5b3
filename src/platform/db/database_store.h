#pragma once
// Where an engine keeps a whole database, and what is done to it whole: made,
// dropped, checked, copied while others work. Every engine answers the same
// questions (a file beside its folder, a database of a server, a Jet file
// that is only read), so that code above the layer asks the store of a
// connection string and never which engine holds it.
#include "platform/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace wy::db {

// Who checks a whole copy of a database (DatabaseStore::copyTo).
enum class CopyCheck { BeforeNamed, ByCaller };

class DatabaseStore;

// A database made beside a store's to take its place whole (a restore): the
// caller fills it, then puts it in the place. Until it is put there, and when
// it never is, it is removed with this object, which holds the claim on the
// replacement until then.
class DatabaseReplacement {
public:
    virtual ~DatabaseReplacement() = default;
    // The store of the place to fill: a file that is not there yet, or an
    // empty database of the same server.
    virtual const DatabaseStore& place() const = 0;
    // The place filled takes the database's place, the database it replaces
    // set aside beside it under a name of its own, which replaced receives (a
    // file's path, a database's name). Refused as Locked while another
    // workstation uses the database, with nothing changed. confirm is asked
    // before the database changes for good, once as much of the place is in
    // it as can be taken back (a file's pages, under its journal): an error
    // it gives is returned, the database as it was. interrupted, where given,
    // is asked as the pages go in: true stops them, the database as it was,
    // with ErrorCategory::Interrupted.
    virtual DbError takePlace(QString& replaced, const std::function<DbError()>& confirm,
                              const std::function<bool()>& interrupted = {}) = 0;
};

// The words a replacement's places are named by, each after the database's
// own name and followed by the moment ("_恢复中_20261214093005"), "_2", "_3" …
// after that where a place of the name is there already.
struct ReplacementNames {
    QString working;  // the place filled
    QString replaced; // the database replaced
    QDateTime moment;

    // The suffix of the number-th place of a word (1 for the first).
    QString suffix(const QString& word, int number) const;
    // The working place's suffix name ends with, of any moment and number;
    // empty when it ends with none.
    QString workingSuffixOf(const QString& name) const;
};

// A piece of work about a database that one holder at a time does, on this
// workstation or another (DatabaseStore::claimWork): held while this object
// lives, and let go of with its holder's end, a program killed midway too.
class WorkClaim {
public:
    virtual ~WorkClaim() = default;
};

class DatabaseStore {
public:
    virtual ~DatabaseStore() = default;

    // Whether the store's database can be written; a Jet file is only read,
    // and everything that would write it is refused.
    virtual bool writable() const = 0;
    // The connection string (ConnectionString) that opens the database.
    QString connectionString() const;
    // Its name, as the operator knows it: a file's path, the name of the
    // server's database (read without connecting: it may not be made yet).
    virtual DbError name(QString& name) const = 0;
    // The store of the database named after this one with suffix after its
    // name: a file of the same folder and extension, a database of the same
    // server reached with the same login (the name cut, by whole characters,
    // where it would pass the server's length for a name).
    virtual DbError beside(const QString& suffix, std::unique_ptr<DatabaseStore>& store) const = 0;
    // The database renamed to name (as name gives it), never over one that is
    // there; a server refuses while anyone is connected to it.
    virtual DbError renameTo(const QString& name) = 0;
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
    // interrupted, where given, is asked as it reads: true stops it with
    // ErrorCategory::Interrupted.
    virtual DbError checkIntegrity(const std::function<bool()>& interrupted = {}) = 0;
    // Why no database of the program's may be made at the place (a set copied
    // or moved there): a server's maintenance or template database, which
    // every database made later from the template would hold the set's tables
    // of; a name longer than the engine keeps, named with its limit (a server
    // cuts it, a file's folder refuses it with the file beside it the making
    // takes); none where one may.
    virtual DbError placeRefused() const = 0;
    // An empty database where there was none.
    virtual DbError create() = 0;
    // The database removed, and whatever of it the engine keeps beside it.
    virtual DbError drop() = 0;
    // A copy of the whole database, every object of it, into a new file at
    // copy, as one snapshot while others write; never over one that is there,
    // and a failure leaves nothing of its own. A server's database is not
    // copied whole (a set there is copied by the program's row copy) and a
    // Jet file is only read: their stores refuse. A copy given a mark carries
    // it in its header (applicationIdOf) before it takes its name. The copy
    // is checked by the engine before it takes its name, unless its caller
    // checks it itself, beside other work, before the copy is used.
    // interrupted, where given, is asked as it copies: true stops it with
    // ErrorCategory::Interrupted, leaving nothing.
    virtual DbError copyTo(const QString& copy, std::uint32_t mark = 0, CopyCheck check = CopyCheck::BeforeNamed,
                           const std::function<bool()>& interrupted = {}) = 0;
    // What copies broken off (the program killed) left beside the database.
    virtual void removeAbandonedCopies() = 0;
    // A place beside the database to fill for a replacement of it, one
    // replacement at a time: claimed is false (and replacement empty) while
    // another is under way, on this workstation or another, whoever is
    // connected. Otherwise refused as Locked while another workstation is
    // connected to a server's database (a file's readers are met when the
    // place is put in it). What replacements
    // stopped midway (the program killed) left is removed first.
    virtual DbError beginReplacement(const ReplacementNames& names, bool& claimed,
                                     std::unique_ptr<DatabaseReplacement>& replacement) = 0;
    // The claim on the work named work (a word of the program's own, such as
    // "backing-up") about the database, whoever is connected: claimed is
    // false (and claim empty) while another holds it. A file's is a lock file
    // beside it, the file's name and "." and work, found stale by its process
    // when the program holding it was killed; a server's a session's advisory
    // lock taken in the database itself, which any login that may connect to
    // the database can take.
    virtual DbError claimWork(const QString& work, bool& claimed, std::unique_ptr<WorkClaim>& claim) = 0;

protected:
    // What the connection string is made of: the provider of the engine's
    // strings (none for a file's engine) and the data source.
    struct Source {
        QString provider;
        QString dataSource;
    };
    virtual Source source() const = 0;
};

// The store of the database a connection string names (ConnectionString:
// a file, whatever engine its header tells, or a database on a server).
std::unique_ptr<DatabaseStore> databaseStoreOf(const QString& connectionString);
// The store of the database a configuration names: a file's path, or a
// libpq connection string (ConnectionString::forDatabase).
std::unique_ptr<DatabaseStore> databaseStoreAt(const QString& configured);

} // namespace wy::db
