#pragma once
// The restore of an account set, one flow whatever holds it: the backup read
// and checked (backup_content.h), then copied by the program into a place
// its store makes beside the set (db::DatabaseReplacement: a new file, or a
// new database of the server), which then takes the set's place, the set it
// replaces set aside beside it. One restore of a set runs at a time; a failure at
// any step leaves the set as it was and nothing of the restore behind.
#include "accountsets/account_set_copy.h"
#include "accountsets/backup_steps.h"
#include "accountsets/set_copy.h"

#include <QDateTime>
#include <QString>

namespace wy::accountsets {

struct SetRestore {
    QString error;         // why nothing changed, or what is left to do once it was; empty when replaced whole
    QString replaced;      // where the replaced set was set aside, when there was one
    bool verified = false; // the backup's seal was checked (false for an earlier version's backup)
};

// Refused while another workstation is on the set (a server's is asked
// before and after the copy, a file's readers are met by its write lock),
// while another restore of the set is under way, for a backup whose seal
// fails, and for one that is not a whole account set or carries an object
// the program does not make. Its work points (services/work_points.h):
// "restore checked" once the backup is read and checked, before the set's
// place is asked anything; "restore copied" between the rows copied into
// the new place and its taking the set's place; "restore taking place" once
// as much of the new place is in the set's as can be taken back (a file
// set's pages written under its journal), before the set changes for good.
// The places are named after moment. stop is asked between the steps and
// inside the long ones, up to the moment the set changes for good: true ends
// the restore as a refusal would, the set as it was and nothing left.
SetRestore restoreSet(const SetPlace& set, const QString& backupPath, const QDateTime& moment,
                      const CopyStop& stop = {});

// The database tool's restore of the set from backupFile, after the questions
// of its store: a failure in the operator's words, or done with notes telling
// what became of the set replaced (backup_steps.h); cancelled where stop
// stopped it.
CopyOutcome restoreSetFrom(const SetPlace& set, const QString& backupFile, const CopyStop& stop = {});

} // namespace wy::accountsets
