/*
 * Backs a set up into one file and restores a set from such a file. While the operator has still
 * to agree to something, prepareTarget returns a question, and the routine has to be called again
 * with that answer agreed. backUpTo then copies, checks, seals, packs and renames; it takes the
 * copying and the checking as callbacks, so it knows nothing of the database behind them. A
 * restore settles its target the same way and leaves the rest to restoreSetFrom. The outcome of
 * each step travels as a CopyOutcome, or inside backUpTo as the first failure's text.
 */
#include "accountsets/account_set_copy.h"

#include "accountsets/backup_packing.h"
#include "accountsets/backup_seal.h"
#include "accountsets/backup_steps.h"
#include "accountsets/own_tables.h"
#include "accountsets/set_restore.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/database_store.h"
#include "services/text_helpers.h"
#include "services/work_points.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <future>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

using services::CrLf;
using namespace backup;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

CopyOutcome asking(CopyQuestion question, const QString& text, const QString& title)
{
    CopyOutcome outcome;
    outcome.question = question;
    outcome.text = text;
    outcome.questionTitle = title;
    return outcome;
}

// A backup holding a table its restore would refuse by its name is no backup.
db::DbError refusalOfTableNames(const QString& backupFile)
{
    // Opened read-only, so that looking at the names cannot change the copy that is sealed
    // afterwards.
    db::ConnectionOptions options = db::nativeSqlite();
    options.readOnly = true;
    db::Connection backup(options);
    QStringList tables;
    if (db::DbError error = backup.openFile(backupFile); error.isError())
        return error;
    if (db::DbError error = db::readTableNames(backup, tables); error.isError())
        return error;
    return refusalOfOwnTableNames(tables).asError();
}

} // namespace

void CopyAnswers::agree(CopyQuestion question)
{
    // Agreeing adds up over several calls: one answer never takes back the other, and a question
    // of neither kind changes nothing.
    if (question == CopyQuestion::ReplaceFile)
        replaceFile = true;
    else if (question == CopyQuestion::MakeFolder)
        makeFolder = true;
}

CopyOutcome backup::failure(const QString& text)
{
    CopyOutcome outcome;
    outcome.text = text;
    return outcome;
}

CopyOutcome backup::cancelled(bool restore)
{
    // A cancelled run has the form of a failure, with its text to show; only the cancelled flag
    // tells the two apart.
    CopyOutcome outcome =
        failure(restore ? u"恢复数据库已取消，帐套数据库没有改变。"_s : u"备份数据库已取消，没有生成备份文件。"_s);
    outcome.cancelled = true;
    return outcome;
}

bool backup::stopAsked(const CopyStop& stop)
{
    // A default CopyStop holds no function, which means that nobody can stop the work; calling it
    // unasked would throw.
    return stop && stop();
}

QString backup::stopReason()
{
    return db::DbError::make(db::ErrorCategory::Interrupted, u"The operation was stopped."_s).description;
}

CopyOutcome backup::prepareTarget(const QString& target, const QString& missingFolderQuestion,
                                  const CopyAnswers& answers)
{
    // At most one question comes out of a call: where the file exists its folder does too, so the
    // folder is asked about only when there is no file to replace. An empty outcome means the
    // target can be written.
    const QFileInfo info(target);
    if (info.isFile() && !answers.replaceFile)
        return asking(CopyQuestion::ReplaceFile, u"文件“"_s + shown(target) + u"”已经存在，是否覆盖？"_s, u"提示"_s);
    const QString folder = info.absolutePath();
    if (QFileInfo(folder).isDir())
        return {};
    if (!answers.makeFolder)
        return asking(CopyQuestion::MakeFolder, missingFolderQuestion, u"询问"_s);
    // mkdir makes the last level only: for /a/b/set.bk with /a missing as well it fails, and the
    // operator gets the message below.
    if (!QDir().mkdir(folder))
        return failure(u"建立文件夹失败！"_s + CrLf + u"无法建立文件夹“"_s + shown(folder) + u"”。"_s);
    return {};
}

CopyOutcome backup::backUpTo(const QString& backupFile, const CopyAnswers& answers,
                             const std::function<db::DbError(const QString& into)>& copy,
                             const std::function<db::DbError(const QString& copied)>& checkCopy, const CopyStop& stop,
                             const CopyTaken& copied)
{
    // Tested before prepareTarget, which would let a folder through: it is not a file to replace,
    // and the folder above it exists.
    if (QFileInfo(backupFile).isDir())
        return failure(u"未指定目标备份数据库文件名，请指定一文件名。"_s);
    if (CopyOutcome prepared = prepareTarget(backupFile, u"备份数据库文件存放路径不存在，是否建立？"_s, answers);
        !prepared.done())
        return prepared;
    // Written, sealed and packed beside its place, and only then put there: a
    // backup broken off leaves an earlier one as it was.
    const QString writing = backupFile + u".writing"_s;
    const QString packing = backupFile + u".packing"_s;
    QFile::remove(writing); // what a backup killed midway left
    QFile::remove(packing);
    QString failed;
    // From here failed keeps the first reason, and each later step runs only while it is empty. No
    // step returns early, so that the waiting and the removing below are reached on every such
    // path.
    if (const db::DbError error = copy(writing); error.isError())
        failed = error.description;
    services::reachWorkPoint("backup copied");
    if (failed.isEmpty() && copied)
        copied();
    // The check takes a processor of its own, the seal and the packing the other: they only read the copy.
    std::future<db::DbError> checked;
    if (failed.isEmpty() && checkCopy)
        checked = std::async(std::launch::async, [&] { return checkCopy(writing); });
    if (failed.isEmpty())
        failed = sealBackup(writing);
    if (failed.isEmpty())
        failed = packBackup(writing, packing, stop);
    // Waited for even when the seal or the packing failed, because the check may still be reading
    // the copy that is removed below. Its own finding counts only if nothing failed before it.
    if (checked.valid())
        if (const db::DbError damaged = checked.get(); damaged.isError() && failed.isEmpty())
            failed = damaged.description;
    // A stop asked for after the last step still leaves no backup: the person was told it would not be made.
    if (failed.isEmpty() && stopAsked(stop))
        failed = backup::stopReason();
    QFile::remove(writing);
    if (failed.isEmpty()) {
        std::error_code moved;
        // Both names lie in one folder, so the rename puts the finished file over an earlier
        // backup without copying it. QFile::rename would refuse a name already taken. The
        // error_code form reports a failure instead of throwing.
        std::filesystem::rename(QFile::encodeName(packing).toStdString(), QFile::encodeName(backupFile).toStdString(),
                                moved);
        if (moved)
            failed = shown(backupFile) + u"："_s + QString::fromLocal8Bit(moved.message());
    }
    if (!failed.isEmpty()) {
        QFile::remove(packing);
        // With a stop asked for, whatever failed is told as a cancellation, since steps that were
        // broken off report failures of their own.
        return stopAsked(stop) ? cancelled(false) : failure(u"备份数据库失败！"_s + CrLf + failed);
    }
    CopyOutcome done;
    done.file = backupFile;
    return done;
}

QString backupFileName(const QString& boxText)
{
    // The dot is looked for in the last part only. In "D:/a.b/set.mdb" the name is 7 long with its
    // dot at 3, so 4 characters are cut and "D:/a.b/set.bk" results; "D:/a.b/set" has no dot there
    // and becomes "D:/a.b/set.bk" too.
    const QFileInfo info(boxText);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? boxText : boxText.left(boxText.size() - (name.size() - dot));
    return base + u".bk"_s;
}

CopyOutcome BackupAccessDb(const QString& dbFile, const QString& backupFile, const CopyAnswers& answers,
                           const CopyStop& stop, const CopyTaken& copied)
{
    if (!QFileInfo(dbFile).isFile())
        return failure(u"指定备份数据库文件不存在！"_s);
    const QString source = QFileInfo(dbFile).absoluteFilePath();
    const std::unique_ptr<db::DatabaseStore> store = db::databaseStoreAt(source);
    return backUpTo(
        backupFile, answers,
        [&](const QString& into) {
            // ByCaller leaves the integrity check to the second callback, which backUpTo runs
            // beside the sealing. The table names are looked at only once the copy has succeeded.
            const db::DbError error = store->copyTo(into, BackupFileMark, db::CopyCheck::ByCaller, stop);
            return error.isError() ? error : refusalOfTableNames(into);
        },
        [&](const QString& copy) { return db::checkDatabaseIntegrity(copy, source, stop); }, stop, copied);
}

CopyOutcome RestoreAccessDb(const QString& dbFile, const QString& backupFile, const CopyAnswers& answers,
                            const CopyStop& stop)
{
    const QString target = QFileInfo(dbFile).absoluteFilePath();
    if (QFileInfo(backupFile).isDir())
        return failure(u"未指定目标备份数据库文件名，请指定一文件名。"_s);
    // Canonical paths see through links and relative parts. A file that does not exist gives an
    // empty one, so without the test for empty a missing backup and a missing target would count
    // as the same file.
    if (const QString same = QFileInfo(backupFile).canonicalFilePath();
        !same.isEmpty() && same == QFileInfo(target).canonicalFilePath())
        return failure(u"恢复数据库失败！"_s + CrLf + u"所选的备份文件就是帐套数据库文件本身，请选择一个备份文件。"_s);
    if (CopyOutcome prepared = prepareTarget(target, u"目标数据库文件存放路径不存在，是否建立？"_s, answers);
        !prepared.done())
        return prepared;
    return restoreSetFrom(SetPlace::file(target), backupFile, stop);
}

} // namespace wy::accountsets
