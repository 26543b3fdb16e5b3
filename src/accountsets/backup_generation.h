#pragma once
// One generation of a set's own backups (backup_generations.h): the set's
// backup (set_store.h) written into its backup folder under a name that is no
// generation's until it is checked (the generation's name and ".checking";
// the backup itself is written as ".writing" and sealed before it takes even
// that), read back with the restore's checks (backup_check.h), named, copied
// onto the second folder where one is set and reachable (these on a thread of
// their own, which may lower its priority once the set is copied), recorded
// (backup_history.h), and only then are the older ones pruned. A backup that
// fails its check is moved into the folder's 未通过检查 and prunes nothing; a
// failure at any step (a full disk, a folder that cannot be written, a stick
// pulled) leaves no file under a generation's name and prunes nothing.
//
// One writer of a set's generations at a time, whichever workstation: each
// holds the set's claim (DatabaseStore::claimWork, "backing-up") while it
// writes, which ends with its holder, a program killed midway too; a writer
// that takes it first settles what one killed midway left: its record marked
// 中断 and its files of a generation's form not yet named removed.
#include "accountsets/backup_history.h"
#include "accountsets/backup_steps.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::accountsets {

struct GenerationRequest {
    QString connectionString; // the set (db::ConnectionString)
    BackupReason reason = BackupReason::Day;
    QString workstation;
    QString operatorName;
    QString programFolder; // where a set on a server keeps its backups by default (its 备份)
    QString folder;        // written there rather than into the set's own folder (wuye --backup); empty: the set's
    CopyStop stop;
    // Told on the thread the backup goes on on once the set is copied, which
    // from then on reads only its copy (backup_steps.h: CopyTaken): the day's
    // backup lowers that thread's priority there (services/thread_priority.h),
    // so that nothing of the set's (its read lock, its record's writes) is ever
    // held at the lowest priority, which a busy machine would leave waiting
    // while the clerk's save waits for it.
    CopyTaken onceCopied;
    // While another holds the claim: wait for it, asking stop meanwhile, or end as Busy at once.
    bool waitForClaim = true;
    // Told once while another holds the claim, with the record that holder is writing (none, an invalid
    // moment, where the set holds none).
    std::function<void(const BackupRecord& writing)> othersWriting;
    // Asked once the claim is held and what an earlier writer left is settled, on the writer's own connection
    // to the set: false ends the writer as NotDue, having written nothing.
    std::function<bool(db::Connection& set)> beforeWriting;
};

struct GenerationOutcome {
    enum class End { Written, NotDue, Busy, Failed, CheckFailed, Cancelled };
    End end = End::Failed;
    QString file;          // the generation written (its whole path), or where one that failed its check is held apart
    QString text;          // why it failed or stopped, in the person's words
    BackupRecord record;   // as recorded: its state tells how it ended
    bool recorded = false; // false for a set that holds no records yet (an upgrade brings it there)
    QStringList pruned;    // the generations removed, their whole paths
};

// The workstation a record names: the machine's name, and the workstation's
// number where it has one.
QString workstationName(const QString& workstationNumber);

// The name the set's generations carry: a file set's file without its
// extension, a server set's database; empty when it cannot be told.
QString generationSetName(const QString& connectionString);

// Records a generation written before the set held its records (the backup
// before an upgrade), once it does: empty on success, else why not.
QString recordGeneration(const QString& connectionString, const BackupRecord& record);

// The claim a writer of a set's generations holds (DatabaseStore::claimWork).
QString generationsClaim();

GenerationOutcome writeGeneration(const GenerationRequest& request);

} // namespace wy::accountsets
