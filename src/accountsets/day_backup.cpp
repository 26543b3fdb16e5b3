/*
 * Turns an account set's backup records and settings into messages, and runs the day's automatic
 * backup around them. runDayBackup fills a generation request and hands it to writeGeneration with
 * two callbacks, one for another workstation writing and one that decides whether a backup is due.
 * The deciding callback first gathers failures not yet told and, for an administrator, the
 * warnings of the day, passes them to news, and then sets the status text. After writeGeneration
 * returns, its outcome decides whether that text is replaced. The functions above it build the
 * texts and compare disks by device number.
 */
#include "accountsets/day_backup.h"

#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/text/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// Counts 1024 * 1024 bytes to the MB and keeps one decimal, so 1572864 bytes show as "1.5 MB".
QString sizeShown(double bytes)
{
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + u" MB"_s;
}

// The device of the path, or of the nearest folder above it that is there; none when nothing is.
std::optional<dev_t> deviceOf(const QString& path)
{
    QString at = QFileInfo(path).absoluteFilePath();
    // A backup folder may not have been created yet, so each failed stat moves one folder up: for
    // /a/b/c with only /a present, the device of /a is returned.
    for (;;) {
        struct stat status {};
        if (::stat(QFile::encodeName(at).constData(), &status) == 0)
            return status.st_dev;
        const QString above = QFileInfo(at).absolutePath();
        // The root is its own parent, so an unchanged path means nothing is left to try; without
        // this test the loop would not end.
        if (above == at)
            return std::nullopt;
        at = above;
    }
}

} // namespace

QString DayBackupNews::text() const
{
    QString text;
    if (!wentWrong.isEmpty())
        text += u"帐套的自动备份出了问题：\n"_s + wentWrong.join(u'\n');
    // The blank line separates the two parts only when failures were written first.
    if (!warnings.isEmpty())
        text += (text.isEmpty() ? QString() : u"\n\n"_s) + u"请注意帐套的备份：\n"_s + warnings.join(u'\n');
    return text;
}

QString lastBackupStatus(const BackupRecord& lastChecked)
{
    if (!lastChecked.moment.isValid())
        return u"上次备份：无"_s;
    return u"上次备份："_s + lastChecked.moment.toString(u"yyyy-MM-dd hh:mm"_s);
}

QString writingStatus(const QString& otherWorkstation)
{
    return otherWorkstation.isEmpty() ? u"正在自动备份…"_s : u"正在自动备份…（%1）"_s.arg(otherWorkstation);
}

QStringList backupWarnings(const QString& connectionString, const QString& programFolder,
                           const BackupSettings& settings, const BackupRecord& lastChecked, const QDate& today)
{
    QStringList warnings;
    const QString folder = backupFolderOf(settings, connectionString, programFolder);
    const QString second = settings.secondFolder.trimmed();
    const bool secondThere = !second.isEmpty() && QFileInfo(second).isDir();
    const db::ConnectionString string = db::ConnectionString::parse(connectionString).value_or(db::ConnectionString{});
    if (!string.namesServer()) {
        // The set and every backup on one disk are lost together.
        const std::optional<dev_t> set = deviceOf(string.dataSource);
        // When the set's device is unknown nothing can be compared, and no same-disk warning is
        // given.
        const bool firstBeside = set && deviceOf(folder) == set;
        // A second folder that is missing or not set protects nothing, so it counts as beside the
        // set; only a reachable one on another device suppresses the warning.
        const bool secondBeside = !secondThere || deviceOf(second) == set;
        if (firstBeside && secondBeside)
            warnings << u"备份文件夹“%1”与帐套文件在同一个磁盘上：这个磁盘损坏时，帐套和它的备份会一起丢失。"
                        "请在“选项”的“备份”页中设置另一个磁盘上的第二备份文件夹（如U盘或网络共享）。"_s.arg(
                            QDir::toNativeSeparators(folder));
    }
    if (!second.isEmpty() && !secondThere)
        warnings << u"第二备份文件夹“%1”现在不可用（没有插上或没有连接），备份不能复制到那里。"_s.arg(
            QDir::toNativeSeparators(second));
    else if (secondThere && lastChecked.bytes > 0)
        if (const QStorageInfo space(second); space.isValid() && double(space.bytesAvailable()) < lastChecked.bytes)
            warnings << u"第二备份文件夹“%1”的剩余空间（%2）不足以放下一个备份（上次的备份有 %3）。"_s.arg(
                QDir::toNativeSeparators(second), sizeShown(double(space.bytesAvailable())),
                sizeShown(lastChecked.bytes));
    // The limit day itself still passes: with a limit of 7, a backup 7 days old gives no warning
    // and one 8 days old does.
    if (!lastChecked.moment.isValid())
        warnings << u"帐套还没有检查通过的备份。"_s;
    else if (lastChecked.moment.date().daysTo(today) > settings.ageLimitDays)
        warnings << u"最近一次检查通过的备份是 %1 做的，已超过 %2 天。"_s.arg(
            lastChecked.moment.toString(u"yyyy-MM-dd hh:mm"_s), QString::number(settings.ageLimitDays));
    return warnings;
}

GenerationOutcome runDayBackup(const DayBackupRequest& request, const std::function<void(const QString&)>& status,
                               const std::function<void(const DayBackupNews&)>& news)
{
    // Read once, so that the warnings, warnedOn and the due test all use the same day even if the
    // run passes midnight.
    const QDate today = text::Clock::today();
    GenerationRequest generation;
    generation.connectionString = request.connectionString;
    generation.reason = BackupReason::Day;
    generation.workstation = request.workstation;
    generation.operatorName = request.operatorName;
    generation.programFolder = request.programFolder;
    generation.stop = request.stop;
    generation.onceCopied = request.onceCopied;
    generation.othersWriting = [&](const BackupRecord& writing) { status(writingStatus(writing.workstation)); };
    generation.beforeWriting = [&](db::Connection& set) {
        DayBackupNews said;
        QList<BackupRecord> records;
        QStringList told;
        if (!readBackupRecords(set, records).isError())
            for (const BackupRecord& record : records)
                if (!record.told && record.wentWrong()) {
                    said.wentWrong << recordLine(record);
                    told << record.file;
                }
        // Told once: a set that cannot be written is told again at the next login.
        if (!told.isEmpty())
            (void)markBackupRecordsTold(set, told);
        BackupRecord last;
        (void)readNewestRecord(set, BackupState::Checked, last); // none when it cannot be read
        BackupSettings settings;
        // warnedOn is stored only when there was something to warn of, so after a login without
        // warnings the next administrator login that day checks again.
        if (request.administrator && !readBackupSettings(set, settings).isError() && settings.warnedOn != today) {
            said.warnings = backupWarnings(request.connectionString, request.programFolder, settings, last, today);
            if (!said.warnings.isEmpty()) {
                settings.warnedOn = today;
                (void)saveBackupSettings(set, settings); // else told again at the next login
            }
        }
        if (!said.isEmpty())
            news(said);
        // Any date other than today makes a backup due, including a later one left by a
        // workstation whose clock runs ahead.
        const bool due = !last.moment.isValid() || last.moment.date() != today;
        status(due ? writingStatus() : lastBackupStatus(last));
        return due;
    };
    GenerationOutcome outcome = writeGeneration(generation);
    switch (outcome.end) {
    case GenerationOutcome::End::Written: status(lastBackupStatus(outcome.record)); break;
    case GenerationOutcome::End::Failed:
    case GenerationOutcome::End::CheckFailed: {
        // The callback's record is out of scope here, so the newest checked one is read again over
        // a new connection; if that cannot be opened, the text says there is none.
        db::Connection set;
        BackupRecord last;
        if (!set.open(request.connectionString).isError())
            (void)readNewestRecord(set, BackupState::Checked, last);
        status(u"自动备份失败，"_s + lastBackupStatus(last));
        break;
    }
    // No new text is needed: when nothing was due, beforeWriting has already shown the last
    // backup.
    case GenerationOutcome::End::NotDue:
    case GenerationOutcome::End::Busy:
    case GenerationOutcome::End::Cancelled: break;
    }
    return outcome;
}

} // namespace wy::accountsets
