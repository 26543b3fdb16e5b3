#include "accountsets/backup_generation.h"

#include "accountsets/backup_check.h"
#include "accountsets/set_store.h"
#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_store.h"
#include "platform/text/clock.h"
#include "services/text_helpers.h"
#include "services/work_points.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// The name a generation is written and checked under until it takes its own.
const QString Checking = u".checking"_s;
// The name its copy on the second folder is written under until it is read back.
const QString Copying = u".copying"_s;

// How often a writer waiting for another's claim asks for it again.
constexpr std::chrono::milliseconds ClaimRetry{1000};

// Why the step failed, in one line.
QString oneLine(const QString& text)
{
    QString line = text.trimmed();
    line.replace(services::CrLf, u"："_s);
    line.replace(u'\n', u' ');
    return line;
}

int currentPeriodOf(db::Connection& set)
{
    QList<text::Value> row;
    if (db::readStoredRow(set, u"SELECT FCurrPeriod FROM MMAisSet", row).isError() || row.isEmpty())
        return 0;
    return int(row.front().asInteger());
}

// What writers killed midway left in folder: files of a generation's form not yet named as one.
void removeLeftovers(const QString& folder, const QString& setName)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({u"*.bk.*"_s}, QDir::Files | QDir::Hidden)) {
        const qsizetype end = name.indexOf(u".bk."_s) + 3;
        const QString rest = name.mid(end);
        const bool ours =
            rest == Checking || rest == Checking + u".writing"_s || rest == Checking + u".packing"_s || rest == Copying;
        if (ours && generationOf(name.left(end), setName))
            QFile::remove(dir.filePath(name));
    }
}

// Sleeps for a while, asking stop meanwhile: false when it was asked to stop.
bool waitAWhile(const CopyStop& stop)
{
    const auto end = std::chrono::steady_clock::now() + ClaimRetry;
    while (std::chrono::steady_clock::now() < end) {
        if (backup::stopAsked(stop))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return !backup::stopAsked(stop);
}

// The generation copied onto the second folder and read back there: empty when it is there whole, else why
// not. A copy that fails leaves nothing under the generation's name.
QString copyToSecondFolder(const QString& generation, const QString& second, double bytes)
{
    if (!QFileInfo(second).isDir())
        return u"第二备份文件夹“%1”现在不可用，没有复制。"_s.arg(QDir::toNativeSeparators(second));
    if (const QStorageInfo space(second); space.isValid() && double(space.bytesAvailable()) < bytes)
        return u"第二备份文件夹“%1”的剩余空间不足，没有复制。"_s.arg(QDir::toNativeSeparators(second));
    const QString target = QDir(second).filePath(QFileInfo(generation).fileName());
    const QString copying = target + Copying;
    QFile from(generation);
    QFile to(copying);
    QCryptographicHash written(QCryptographicHash::Sha256);
    QString failure;
    if (!from.open(QIODevice::ReadOnly))
        failure = from.errorString();
    else if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failure = to.errorString();
    while (failure.isEmpty() && !from.atEnd()) {
        const QByteArray block = from.read(1 << 20);
        if (block.isEmpty() && from.error() != QFileDevice::NoError)
            failure = from.errorString();
        else if (to.write(block) != block.size())
            failure = to.errorString();
        written.addData(block);
    }
    if (failure.isEmpty() && (!to.flush() || ::fsync(to.handle()) != 0))
        failure = to.errorString();
    to.close();
    if (failure.isEmpty()) {
        QFile back(copying);
        QCryptographicHash read(QCryptographicHash::Sha256);
        if (!back.open(QIODevice::ReadOnly) || !read.addData(&back) || read.result() != written.result())
            failure = u"复制后读出的内容与备份不同"_s;
    }
    if (failure.isEmpty()) {
        std::error_code moved;
        std::filesystem::rename(QFile::encodeName(copying).toStdString(), QFile::encodeName(target).toStdString(),
                                moved);
        if (moved)
            failure = QString::fromLocal8Bit(moved.message());
    }
    if (failure.isEmpty())
        return {};
    QFile::remove(copying);
    return u"复制到第二备份文件夹“%1”失败：%2"_s.arg(QDir::toNativeSeparators(second), failure);
}

// The generations of the set in folder that the settings do not keep, removed.
QStringList prune(const QString& folder, const QString& setName, const RetentionCounts& retained, int period,
                  const QString& newest)
{
    QStringList pruned;
    for (const QString& name :
         generationsToPrune(generationsIn(folder, setName), text::Clock::today(), retained, period, newest)) {
        const QString path = QDir(folder).filePath(name);
        if (QFile::remove(path))
            pruned << path;
    }
    return pruned;
}

class GenerationWriter {
public:
    explicit GenerationWriter(const GenerationRequest& request) : request_(request) {}

    GenerationOutcome write()
    {
        const std::unique_ptr<db::DatabaseStore> store = db::databaseStoreOf(request_.connectionString);
        setName_ = generationSetName(request_.connectionString);
        if (setName_.isEmpty())
            return failed(u"无法读出帐套的名称。"_s);
        std::unique_ptr<db::WorkClaim> claim;
        if (GenerationOutcome waited; !takeClaim(*store, claim, waited))
            return waited;
        if (const db::DbError error = set_.open(request_.connectionString); error.isError())
            return failed(error.description);
        keepsRecords_ = keepsBackupRecords(set_);
        if (const db::DbError error = readBackupSettings(set_, settings_); error.isError())
            return failed(error.description);
        folder_ = request_.folder.isEmpty()
            ? backupFolderOf(settings_, request_.connectionString, request_.programFolder)
            : request_.folder;
        if (QString failure = settleBroken(); !failure.isEmpty())
            return failed(failure);
        if (request_.beforeWriting && !request_.beforeWriting(set_)) {
            GenerationOutcome notDue;
            notDue.end = GenerationOutcome::End::NotDue;
            return notDue;
        }
        return writeUnderClaim();
    }

private:
    // The claim held, or the outcome once it is not to be waited for.
    bool takeClaim(db::DatabaseStore& store, std::unique_ptr<db::WorkClaim>& claim, GenerationOutcome& otherwise)
    {
        for (bool told = false;;) {
            bool claimed = false;
            if (const db::DbError error = store.claimWork(generationsClaim(), claimed, claim); error.isError()) {
                otherwise = failed(error.description);
                return false;
            }
            if (claimed)
                return true;
            if (!told && request_.othersWriting) {
                request_.othersWriting(recordBeingWritten());
                told = true;
            }
            if (!request_.waitForClaim) {
                otherwise.end = GenerationOutcome::End::Busy;
                return false;
            }
            if (!waitAWhile(request_.stop)) {
                otherwise = cancelled();
                return false;
            }
        }
    }

    // The record another holder of the claim is writing, read on a connection of its own.
    BackupRecord recordBeingWritten() const
    {
        db::Connection set;
        BackupRecord writing;
        if (!set.open(request_.connectionString).isError())
            (void)readNewestRecord(set, BackupState::Writing, writing); // none when it cannot be read
        return writing;
    }

    // Under the claim, a record still being written is one a writer killed midway left, with its files.
    QString settleBroken()
    {
        for (const QString& folder : {folder_, settings_.secondFolder.trimmed()})
            removeLeftovers(folder, setName_);
        QList<BackupRecord> broken;
        if (const db::DbError error = readBackupRecords(set_, broken, 0, BackupState::Writing); error.isError())
            return error.description;
        for (BackupRecord& record : broken) {
            removeLeftovers(record.folder, setName_);
            // Only a checked backup takes a generation's name: one named was checked before its writer ended
            // (and a set restored from a backup holds that backup's own record as it stood while written).
            const bool named = QFileInfo::exists(QDir(record.folder).filePath(record.file));
            record.state = named ? BackupState::Checked : BackupState::Broken;
            record.note = named ? QString() : u"程序在备份时中止，没有留下这个备份。"_s;
            if (QString failure = updateBackupRecord(set_, record); !failure.isEmpty())
                return failure;
        }
        return {};
    }

    GenerationOutcome writeUnderClaim()
    {
        record_.moment = text::Clock::now();
        record_.period = currentPeriodOf(set_);
        // Two generations made within one second take the next free second, so that neither is written over.
        while (QFileInfo::exists(generationPath()) || QFileInfo::exists(failedPath()))
            record_.moment = record_.moment.addSecs(1);
        record_.file = generationFileName(setName_, record_.moment, record_.period);
        record_.reason = reasonText(request_.reason);
        record_.workstation = request_.workstation;
        record_.operatorName = request_.operatorName;
        record_.folder = QDir::toNativeSeparators(QFileInfo(folder_).absoluteFilePath());
        if (keepsRecords_)
            if (QString failure = addBackupRecord(set_, record_); !failure.isEmpty())
                return failed(failure);
        services::reachWorkPoint("generation recorded");
        if (!QDir().mkpath(folder_))
            return ended(BackupState::Failed, u"无法建立备份文件夹“%1”。"_s.arg(QDir::toNativeSeparators(folder_)));
        // The set is copied on a thread of its own, which goes on with what reads only the copy (its seal and
        // packing, its check, its copy onto the second folder), told once the copy holds nothing of the set: the
        // day's backup lowers it there, so that no lock of the set's waits on a thread at the lowest priority.
        const QString checking = generationPath() + Checking;
        const QString second = settings_.secondFolder.trimmed();
        struct {
            CopyOutcome backedUp;
            BackupCheck check;
            QString unnamed;
            QString secondNote;
        } made;
        std::thread([&] {
            made.backedUp = setStoreOf(request_.connectionString)
                                ->backup(checking, CopyAnswers{}, request_.stop, request_.onceCopied);
            if (!made.backedUp.done())
                return;
            services::reachWorkPoint("generation written");
            made.check = checkBackup(checking, request_.stop);
            if (made.check.cancelled || !made.check.failure.isEmpty())
                return;
            made.unnamed = named(checking);
            if (made.unnamed.isEmpty() && !second.isEmpty())
                made.secondNote =
                    copyToSecondFolder(generationPath(), second, double(QFileInfo(generationPath()).size()));
        }).join();
        if (made.backedUp.cancelled)
            return ended(BackupState::Cancelled, made.backedUp.text);
        if (!made.backedUp.done())
            return ended(BackupState::Failed, made.backedUp.text);
        if (made.check.cancelled) {
            QFile::remove(checking);
            return ended(BackupState::Cancelled, backup::cancelled(false).text);
        }
        if (!made.check.failure.isEmpty())
            return heldApart(checking, made.check.failure);
        if (!made.unnamed.isEmpty())
            return ended(BackupState::Failed, made.unnamed);
        record_.bytes = double(QFileInfo(generationPath()).size());
        record_.rows = made.check.rows;
        record_.note = made.secondNote;
        if (!second.isEmpty() && made.secondNote.isEmpty())
            record_.secondFolder = QDir::toNativeSeparators(QFileInfo(second).absoluteFilePath());
        GenerationOutcome outcome = ended(BackupState::Checked, {});
        outcome.file = generationPath();
        if (outcome.end != GenerationOutcome::End::Written)
            return outcome;
        outcome.pruned = prune(folder_, setName_, settings_.retained, record_.period, record_.file);
        if (!record_.secondFolder.isEmpty())
            outcome.pruned << prune(second, setName_, settings_.retained, record_.period, record_.file);
        return outcome;
    }

    QString generationPath() const
    {
        return QDir(folder_).filePath(generationFileName(setName_, record_.moment, record_.period));
    }
    QString failedPath() const
    {
        return QDir(folder_).filePath(failedChecksFolder() + u'/'
                                      + generationFileName(setName_, record_.moment, record_.period));
    }

    // The checked file takes the generation's name, never over a file there.
    QString named(const QString& checking) const
    {
        if (QFileInfo::exists(generationPath()) || !QFile::rename(checking, generationPath())) {
            QFile::remove(checking);
            return u"无法把备份命名为“%1”。"_s.arg(QDir::toNativeSeparators(generationPath()));
        }
        return {};
    }

    // A backup whose check failed is held apart where no generation is looked for, and named in its record.
    GenerationOutcome heldApart(const QString& checking, const QString& failure)
    {
        const QString apart = failedPath();
        if (!QDir().mkpath(QFileInfo(apart).absolutePath()) || !QFile::rename(checking, apart)) {
            QFile::remove(checking);
            return ended(BackupState::CheckFailed, u"备份没有通过检查，已删除："_s + failure);
        }
        GenerationOutcome outcome = ended(BackupState::CheckFailed, u"备份没有通过检查："_s + failure);
        outcome.file = apart;
        return outcome;
    }

    // The record as the writer ended, and the outcome it tells.
    GenerationOutcome ended(BackupState state, const QString& why)
    {
        record_.state = state;
        if (!why.isEmpty())
            record_.note = oneLine(why);
        GenerationOutcome outcome;
        outcome.end = state == BackupState::Checked ? GenerationOutcome::End::Written
            : state == BackupState::CheckFailed     ? GenerationOutcome::End::CheckFailed
            : state == BackupState::Cancelled       ? GenerationOutcome::End::Cancelled
                                                    : GenerationOutcome::End::Failed;
        outcome.text = why;
        if (keepsRecords_) {
            if (QString failure = updateBackupRecord(set_, record_); !failure.isEmpty()) {
                // A backup that cannot be recorded is not counted, as none is that was not.
                outcome.end = GenerationOutcome::End::Failed;
                outcome.text = failure;
                return outcome;
            }
        }
        outcome.record = record_;
        outcome.recorded = keepsRecords_;
        return outcome;
    }

    GenerationOutcome failed(const QString& why) const
    {
        GenerationOutcome outcome;
        outcome.text = why;
        return outcome;
    }
    GenerationOutcome cancelled() const
    {
        GenerationOutcome outcome;
        outcome.end = GenerationOutcome::End::Cancelled;
        outcome.text = backup::cancelled(false).text;
        return outcome;
    }

    const GenerationRequest& request_;
    QString setName_;
    db::Connection set_;
    bool keepsRecords_ = false;
    BackupSettings settings_;
    QString folder_;
    BackupRecord record_;
};

} // namespace

QString workstationName(const QString& workstationNumber)
{
    const QString machine = QSysInfo::machineHostName();
    return workstationNumber.trimmed().isEmpty() ? machine
                                                 : machine + u"（工作端 "_s + workstationNumber.trimmed() + u"）"_s;
}

QString generationSetName(const QString& connectionString)
{
    QString name;
    if (db::databaseStoreOf(connectionString)->name(name).isError())
        return {};
    return QFileInfo(name).isAbsolute() ? QFileInfo(name).completeBaseName() : name;
}

QString recordGeneration(const QString& connectionString, const BackupRecord& record)
{
    db::Connection set;
    if (const db::DbError error = set.open(connectionString); error.isError())
        return error.description;
    return addBackupRecord(set, record);
}

QString generationsClaim()
{
    return u"backing-up"_s;
}

GenerationOutcome writeGeneration(const GenerationRequest& request)
{
    return GenerationWriter(request).write();
}

} // namespace wy::accountsets
