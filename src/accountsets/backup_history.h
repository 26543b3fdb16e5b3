#pragma once
// What an account set holds about its own backups: where they go and how
// many are retained (MM备份设置, one row, which ADMIN sets), and every backup the
// program made of it on its own, whatever became of it (MM备份记录): every
// workstation reads 上次备份 there, and ADMIN the history. A set not brought
// to this version yet holds neither: its settings read as the defaults.
#include "accountsets/backup_generations.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace wy::accountsets {

struct BackupSettings {
    QString folder;       // as ADMIN gave it; empty for the default (defaultBackupFolder)
    QString secondFolder; // on another disk; empty for none
    RetentionCounts retained;
    int ageLimitDays = 7; // ADMIN is told once the last checked backup is older
    QDate warnedOn;       // the day ADMIN was last told what needs seeing to
};

// The folder a set's backups go to when its settings name none: "备份" beside
// a file set, the program folder's "备份" for a set on a server.
// connectionString: the set (db::ConnectionString).
QString defaultBackupFolder(const QString& connectionString, const QString& programFolder);
// The settings' folder, or the default where they name none.
QString backupFolderOf(const BackupSettings& settings, const QString& connectionString, const QString& programFolder);

db::DbError readBackupSettings(db::Connection& connection, BackupSettings& settings);
// In one write of its own: empty on success, else why not.
QString saveBackupSettings(db::Connection& connection, const BackupSettings& settings);
// Why settings cannot be saved (a count or a limit out of range); empty when they can.
QString refusalOfBackupSettings(const BackupSettings& settings);

enum class BackupState {
    Writing,     // 进行中: being written; one left so was broken off
    Checked,     // 已检查: written and read back with the restore's checks
    CheckFailed, // 未通过: written, but its check failed; held apart
    Failed,      // 失败: nothing written under a generation's name
    Broken,      // 中断: the program ended while it was written
    Cancelled,   // 取消: stopped as asked
};
QString stateText(BackupState state);

// Why a generation was made.
enum class BackupReason { Day, BeforeClosing, BeforeUpgrade, BeforeRestore, CommandLine };
QString reasonText(BackupReason reason);

struct BackupRecord {
    QString file; // the generation's file name (backup_generations.h)
    QDateTime moment;
    int period = 0;
    QString reason;
    QString workstation;
    QString operatorName;
    QString folder;       // where it was written
    QString secondFolder; // where it was copied too; empty when it was not
    double bytes = 0;
    std::int64_t rows = 0;
    BackupState state = BackupState::Writing;
    QString note; // why it failed, or what became of its copy on the second folder
    bool told = false;

    // Whether this ended badly (its copy onto the second folder too), for the next login to tell.
    bool wentWrong() const;
};

// The set's records, newest first, of state where one is given; at most limit of them (0: all).
db::DbError readBackupRecords(db::Connection& connection, QList<BackupRecord>& records, int limit = 0,
                              const std::optional<BackupState>& state = {});
// The newest record of state; none (an invalid moment) when there is none.
db::DbError readNewestRecord(db::Connection& connection, BackupState state, BackupRecord& record);
// Whether the set holds the records' table (a set not yet brought to this version does not).
bool keepsBackupRecords(db::Connection& connection);

// Each in one write of its own: empty on success, else why not.
QString addBackupRecord(db::Connection& connection, const BackupRecord& record);
QString updateBackupRecord(db::Connection& connection, const BackupRecord& record);
QString markBackupRecordsTold(db::Connection& connection, const QStringList& files);
// After a restore, the records of the set as it stood before (records) in
// place of the restored set's, and its settings: the set keeps the history of
// its backups and where they go whatever backup it was restored from. One write.
QString keepBackupHistory(db::Connection& connection, const QList<BackupRecord>& records,
                          const BackupSettings& settings);

// What the record says, in one line for the person: its moment, why it was
// made, where it was made, and how it ended.
QString recordLine(const BackupRecord& record);

} // namespace wy::accountsets
