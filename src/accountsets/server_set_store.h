#pragma once
// An account set that is a database on a PostgreSQL server: backups are
// pg_dump archives, a restore goes through a new database that takes the
// set's place only once it proves a whole account set, the year-end copy is
// a new database named after the set and the year.
#include "accountsets/set_store.h"

#include <QDateTime>

namespace wy::accountsets {

class ServerSetStore : public SetStore {
public:
    // server: the set's libpq connection string.
    explicit ServerSetStore(QString server) : server_(std::move(server)) {}

    QString backup(const QString& backupFile) override;
    QString restore(const QString& backupFile, QString& kept) override;
    QString makeYearEndCopy(int closedYear, QString& copy) override;
    void dropYearEndCopy(const QString& copy) override;

private:
    QString server_;
};

struct ServerRestore {
    QString error; // why nothing changed; empty when the set was replaced
    QString kept;  // the database the replaced set was renamed to, when there was one
};

// Replaces the set on the server by the archive's, as of moment: refused
// while another connection is on the set, and for an archive that is not a
// whole account set, with nothing changed.
ServerRestore restoreServerSet(const QString& server, const QString& archivePath, const QDateTime& moment);

} // namespace wy::accountsets
