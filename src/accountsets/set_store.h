#pragma once
// Where an account set lives and how whole copies of it are made there: a
// file, copied beside itself, or a database on a server, copied into
// databases of their own. A backup of either is a set file (backup_seal.h),
// which a restore of either takes (backup_content.h). The database tool's
// backup and restore and the year-end copy of the closing ask the set's
// store, never which engine holds the set.
#include "accountsets/account_set_copy.h"
#include "accountsets/period_calendar.h"

#include <QString>

#include <memory>

namespace wy::accountsets {

class SetStore {
public:
    virtual ~SetStore() = default;

    // The database tool's routines: each ends with the question still to be
    // answered, a failure or the backup file (backup_steps.h). A backup tells
    // in the outcome what of the set it does not hold; a restore in the
    // outcome's notes where it set aside the set it replaced and whether the
    // backup was verified by its seal. Each stops where stop asks it to,
    // leaving no backup file and the set as it was (backup_steps.h). A backup
    // tells copied once it holds nothing of the set any more (backup_steps.h:
    // CopyTaken).
    virtual CopyOutcome backup(const QString& backupFile, const CopyAnswers& answers, const CopyStop& stop = {},
                               const CopyTaken& copied = {}) = 0;
    virtual CopyOutcome restore(const QString& backupFile, const CopyAnswers& answers, const CopyStop& stop = {}) = 0;

    // The copy of the set as it stands at the end of closedYear, made inside
    // the closing's write under a name of its own that tells it is not named
    // yet: empty on success with copy naming it, else why not.
    virtual QString makeYearEndCopy(int closedYear, QString& copy) = 0;
    // Settles a copy that a closing killed midway left, inside the next
    // closing's write (one closing writes at a time, so none is making it):
    // taken back where that closing did not happen (the set still stands at
    // closing, the period now closed), named for its year where it did. What became of it,
    // for the operator; empty when there was none.
    virtual QString settleYearEndCopy(const PeriodCode& closing) = 0;
    // Once the closing is committed, the copy takes its year's name (copy then
    // names it): empty on success, else why not.
    virtual QString nameYearEndCopy(QString& copy) = 0;
    // Takes a copy back when the closing that made it failed.
    virtual void dropYearEndCopy(const QString& copy) = 0;
    // Where the year-end copy goes, before a closing, and where a copy went
    // after it, in the operator's words.
    virtual QString yearEndCopyPlace() const = 0;
    virtual QString yearEndCopyNote(const QString& copy) const = 0;
};

// The store of the set a connection string names (db::ConnectionString: the
// file, or a database on a server).
std::unique_ptr<SetStore> setStoreOf(const QString& connectionString);

} // namespace wy::accountsets
