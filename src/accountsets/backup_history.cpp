/*
 * Keeps a set's backup settings and the records of its backups in two tables of the set itself.
 * Reads first ask whether the table is there, so a set without it gives defaults or an empty list
 * rather than an error. Every write goes through a WriteSteps whose finish returns the text for
 * the person. Record reads share readRecords, record inserts share insertedValues, and both ways
 * of saving settings share writeSettings, so a new column has to be followed through these
 * helpers.
 */
#include "accountsets/backup_history.h"

#include "platform/db/connection_string.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "platform/db/write_steps.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// These names are also written out in the SQL below; a renamed table has to change in both places.
const QString SettingsTable = u"MM备份设置"_s;
const QString RecordsTable = u"MM备份记录"_s;
const QString FolderName = u"备份"_s;

const std::array<std::pair<BackupState, QString>, 6>& stateTexts()
{
    // Read both ways: stateText takes the text stored in FState from here and stateOf turns it
    // back. Changing a text makes records already stored under the old one read as Failed, and a
    // state left out would be stored as empty text.
    static const std::array<std::pair<BackupState, QString>, 6> texts = {{
        {BackupState::Writing, u"进行中"_s},
        {BackupState::Checked, u"已检查"_s},
        {BackupState::CheckFailed, u"未通过"_s},
        {BackupState::Failed, u"失败"_s},
        {BackupState::Broken, u"中断"_s},
        {BackupState::Cancelled, u"取消"_s},
    }};
    return texts;
}

BackupState stateOf(const QString& text)
{
    for (const auto& [state, said] : stateTexts())
        if (said == text)
            return state;
    // A text not in the table reads as Failed, so wentWrong reports such a record instead of
    // passing over it.
    return BackupState::Failed;
}

bool holdsTable(db::Connection& connection, const QString& table)
{
    QStringList columns;
    // An error while reading the columns counts as no table, so callers cannot tell the two apart.
    return !db::readTableColumns(connection, table, columns).isError() && !columns.isEmpty();
}

// The order is a contract: recordOf reads by these positions, insertedValues lists its values in
// them, and InsertRecord has one placeholder for each of the 13.
const db::Sql RecordColumns = u"FFile, FMoment, FPeriod, FReason, FWorkstation, FOperator, FFolder, FSecondFolder, "
                              "FBytes, FRows, FState, FNote, FTold";

BackupRecord recordOf(const db::ForwardReader& rows)
{
    BackupRecord record;
    record.file = rows.value(0).toText();
    record.moment = rows.value(1).asDate();
    record.period = int(rows.value(2).asInteger());
    record.reason = rows.value(3).toText();
    record.workstation = rows.value(4).toText();
    record.operatorName = rows.value(5).toText();
    record.folder = rows.value(6).toText();
    record.secondFolder = rows.value(7).toText();
    record.bytes = rows.value(8).asDouble();
    // The count is stored as a Double, which holds whole numbers exactly up to 2^53.
    record.rows = std::int64_t(rows.value(9).asDouble());
    record.state = stateOf(rows.value(10).toText());
    record.note = rows.value(11).toText();
    record.told = rows.value(12).asBool();
    return record;
}

db::DbError readRecords(db::Connection& connection, const std::optional<BackupState>& state,
                        QList<BackupRecord>& records, int limit)
{
    // Cleared before anything can return, so neither a missing table nor an error leaves the
    // caller's old records in the list.
    records.clear();
    if (!keepsBackupRecords(connection))
        return {};
    db::ForwardReader rows;
    // The file name settles ties between equal moments, so the order stays the same from one read
    // to the next.
    const db::Sql order = u" ORDER BY FMoment DESC, FFile DESC";
    if (db::DbError error = state ? rows.open(u"SELECT " + RecordColumns + u" FROM MM备份记录 WHERE FState = ?" + order,
                                              connection, {stateText(*state)})
                                  : rows.open(u"SELECT " + RecordColumns + u" FROM MM备份记录" + order, connection);
        error.isError())
        return error;
    // The limit is tested before next(), so no row beyond it is fetched; 0 or less reads them all.
    while ((limit <= 0 || records.size() < limit) && rows.next())
        records << recordOf(rows);
    // next() also ends the loop when reading fails; the error tells that apart from the last row.
    return rows.error();
}

int countOr(const text::Value& value, int fallback)
{
    // Only a missing value falls back: a stored 0 stays 0, which is a valid count of weeks or
    // months.
    return value.isNull() || value.isEmpty() ? fallback : int(value.asInteger());
}

} // namespace

QString defaultBackupFolder(const QString& connectionString, const QString& programFolder)
{
    const db::ConnectionString string = db::ConnectionString::parse(connectionString).value_or(db::ConnectionString{});
    // For a file set the folder lies beside the file: D:/data/set.db gives D:/data/备份.
    const QString beside = string.namesServer() ? programFolder : QFileInfo(string.dataSource).absolutePath();
    return QDir(beside).filePath(FolderName);
}

QString backupFolderOf(const BackupSettings& settings, const QString& connectionString, const QString& programFolder)
{
    // A folder of nothing but spaces counts as none given.
    return settings.folder.trimmed().isEmpty() ? defaultBackupFolder(connectionString, programFolder)
                                               : settings.folder.trimmed();
}

db::DbError readBackupSettings(db::Connection& connection, BackupSettings& settings)
{
    // Starts from the defaults, which are what the caller gets, without an error, when the table
    // or its row is missing.
    settings = {};
    if (!holdsTable(connection, SettingsTable))
        return {};
    db::ForwardReader row;
    if (db::DbError error = row.open(u"SELECT FBackupFolder, FSecondFolder, FKeepDays, FKeepWeeks, FKeepMonths, "
                                     "FAgeLimitDays, FWarnedDate FROM MM备份设置 WHERE FID = 1",
                                     connection);
        error.isError())
        return error;
    if (!row.next())
        return row.error();
    settings.folder = row.value(0).toText();
    settings.secondFolder = row.value(1).toText();
    // The fallbacks repeat the defaults of RetentionCounts, so an empty cell reads like a missing
    // row; change them together.
    settings.retained = {countOr(row.value(2), 7), countOr(row.value(3), 5), countOr(row.value(4), 12)};
    settings.ageLimitDays = countOr(row.value(5), 7);
    settings.warnedOn = row.value(6).asDate().date();
    return {};
}

QString refusalOfBackupSettings(const BackupSettings& settings)
{
    // Days start at 1, while weeks and months may be 0, which turns that rule off in
    // generationsToPrune. The first count out of range is the one reported.
    const struct {
        int value;
        int least;
        QString name;
    } counts[] = {{settings.retained.days, 1, u"保留每天的备份的天数"_s},
                  {settings.retained.weeks, 0, u"保留每周最后一个备份的周数"_s},
                  {settings.retained.months, 0, u"保留每月最后一个备份的月数"_s},
                  {settings.ageLimitDays, 1, u"备份过期提醒的天数"_s}};
    for (const auto& count : counts)
        if (count.value < count.least || count.value > 999)
            return u"%1应在 %2 到 999 之间。"_s.arg(count.name).arg(count.least);
    // Compared trimmed and cleaned, so "D:/a/" and "D:/a" count as the same folder. An empty
    // second folder passes, as it means no copy.
    if (!settings.secondFolder.trimmed().isEmpty()
        && QDir::cleanPath(settings.secondFolder.trimmed()) == QDir::cleanPath(settings.folder.trimmed()))
        return u"第二备份文件夹不能与备份文件夹相同。"_s;
    return {};
}

QString stateText(BackupState state)
{
    for (const auto& [known, said] : stateTexts())
        if (known == state)
            return said;
    return {};
}

QString reasonText(BackupReason reason)
{
    // Without a default case, a compiler that warns of unhandled enumerators points out a reason
    // added without its text.
    switch (reason) {
    case BackupReason::Day: return u"每日"_s;
    case BackupReason::BeforeClosing: return u"结帐前"_s;
    case BackupReason::BeforeUpgrade: return u"升级前"_s;
    case BackupReason::BeforeRestore: return u"恢复前"_s;
    case BackupReason::CommandLine: return u"命令行"_s;
    }
    return {};
}

// Writing and Cancelled do not count: the one has not ended, the other was asked for.
bool BackupRecord::wentWrong() const
{
    // A checked one with a note could not be copied onto the second folder.
    return state == BackupState::CheckFailed || state == BackupState::Failed || state == BackupState::Broken
        || (state == BackupState::Checked && !note.isEmpty());
}

db::DbError readBackupRecords(db::Connection& connection, QList<BackupRecord>& records, int limit,
                              const std::optional<BackupState>& state)
{
    return readRecords(connection, state, records, limit);
}

db::DbError readNewestRecord(db::Connection& connection, BackupState state, BackupRecord& record)
{
    // Reset first, so an error or no match leaves a blank record rather than the caller's old one.
    record = {};
    QList<BackupRecord> records;
    // The newest comes first in readRecords, so a limit of 1 is enough.
    if (db::DbError error = readRecords(connection, state, records, 1); error.isError())
        return error;
    if (!records.isEmpty())
        record = records.front();
    return {};
}

bool keepsBackupRecords(db::Connection& connection)
{
    return holdsTable(connection, RecordsTable);
}

namespace {

const db::Sql InsertRecord =
    u"INSERT INTO MM备份记录 (" + RecordColumns + u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

std::vector<text::Value> insertedValues(const BackupRecord& record)
{
    return {record.file,        record.moment,       record.period,           record.reason,
            record.workstation, record.operatorName, record.folder,           record.secondFolder,
            record.bytes,       double(record.rows), stateText(record.state), record.note,
            record.told};
}

const db::Sql UpdateSettings = u"UPDATE MM备份设置 SET FBackupFolder = ?, FSecondFolder = ?, FKeepDays = ?, "
                               "FKeepWeeks = ?, FKeepMonths = ?, FAgeLimitDays = ?, FWarnedDate = ? WHERE FID = 1";
// FID comes last and as a literal, so the seven values bound for UpdateSettings fit here in the
// same order.
const db::Sql InsertSettings = u"INSERT INTO MM备份设置 (FBackupFolder, FSecondFolder, FKeepDays, FKeepWeeks, "
                               "FKeepMonths, FAgeLimitDays, FWarnedDate, FID) VALUES (?, ?, ?, ?, ?, ?, ?, 1)";

// The settings' row written in the steps' write, made where a set brought from an earlier version lacks it.
void writeSettings(db::WriteSteps& steps, const QString& step, const BackupSettings& settings)
{
    // A warnedOn never set is stored as null, not as some date.
    const std::vector<text::Value> values = {settings.folder.trimmed(),
                                             settings.secondFolder.trimmed(),
                                             settings.retained.days,
                                             settings.retained.weeks,
                                             settings.retained.months,
                                             settings.ageLimitDays,
                                             settings.warnedOn.isValid() ? text::Value(settings.warnedOn.startOfDay())
                                                                         : text::Value::null()};
    // The update tells whether the row exists: no row changed means it has to be inserted. After a
    // failed update the count means nothing, so failed() is asked first.
    steps.run(step, UpdateSettings, values);
    if (!steps.failed() && steps.lastRowsChanged() == 0)
        steps.run(step, InsertSettings, values);
}

} // namespace

// Does not check the values; refusalOfBackupSettings is a separate call for before this one.
QString saveBackupSettings(db::Connection& connection, const BackupSettings& settings)
{
    db::WriteSteps steps(connection, u"保存备份设置失败！"_s);
    writeSettings(steps, u"保存备份设置失败！"_s, settings);
    return steps.finish(u"保存备份设置失败！"_s);
}

QString addBackupRecord(db::Connection& connection, const BackupRecord& record)
{
    db::WriteSteps steps(connection, u"记录备份失败！"_s);
    steps.run(u"记录备份失败！"_s, InsertRecord, insertedValues(record));
    return steps.finish(u"记录备份失败！"_s);
}

// Writes only what can change after the record was added. Moment, period, reason, workstation,
// operator and first folder stay as inserted, and a change to them in record is not stored.
QString updateBackupRecord(db::Connection& connection, const BackupRecord& record)
{
    db::WriteSteps steps(connection, u"记录备份失败！"_s);
    steps.run(u"记录备份失败！"_s,
              u"UPDATE MM备份记录 SET FSecondFolder = ?, FBytes = ?, FRows = ?, FState = ?, FNote = ?, FTold = ? "
              "WHERE FFile = ?",
              {record.secondFolder, record.bytes, double(record.rows), stateText(record.state), record.note,
               record.told, record.file},
              1);
    return steps.finish(u"记录备份失败！"_s);
}

QString markBackupRecordsTold(db::Connection& connection, const QStringList& files)
{
    // One WriteSteps spans the whole loop, so the files are marked in a single write.
    db::WriteSteps steps(connection, u"记录备份失败！"_s);
    for (const QString& file : files)
        steps.run(u"记录备份失败！"_s, u"UPDATE MM备份记录 SET FTold = -1 WHERE FFile = ?", {file});
    return steps.finish(u"记录备份失败！"_s);
}

QString keepBackupHistory(db::Connection& connection, const QList<BackupRecord>& records,
                          const BackupSettings& settings)
{
    // The set replaced knew every backup the restored one knew, and how each ended: a backup holds its own
    // record as it stood while it was written.
    const QString step = u"保留备份记录失败！"_s;
    db::WriteSteps steps(connection, step);
    // Has to come before the inserts, or it would take the new rows too. With no records given,
    // the history ends up empty.
    steps.run(step, u"DELETE FROM MM备份记录");
    for (const BackupRecord& record : records)
        steps.run(step, InsertRecord, insertedValues(record));
    // The restored set may lack the settings row, which writeSettings then inserts.
    writeSettings(steps, step, settings);
    return steps.finish(step);
}

QString recordLine(const BackupRecord& record)
{
    // Gives, for example, "2024-05-10 08:00:00（每日，PC1）已检查"; an empty workstation or note is left
    // out along with its punctuation.
    QString line = record.moment.toString(u"yyyy-MM-dd hh:mm:ss"_s) + u"（"_s + record.reason;
    if (!record.workstation.isEmpty())
        line += u"，"_s + record.workstation;
    line += u"）"_s + stateText(record.state);
    if (!record.note.isEmpty())
        line += u"："_s + record.note;
    return line;
}

} // namespace wy::accountsets
