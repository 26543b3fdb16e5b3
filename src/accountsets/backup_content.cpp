#include "accountsets/backup_content.h"

#include "accountsets/account_set_check.h"
#include "accountsets/backup_packing.h"
#include "accountsets/backup_rows.h"
#include "accountsets/backup_seal.h"
#include "accountsets/backup_tables.h"
#include "platform/db/database_copy.h"
#include "platform/db/database_store.h"
#include "services/text_helpers.h"

#include <QDir>
#include <QFile>

#include <future>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// The first bytes of every archive of the server's dump tool (its custom format).
bool isServerArchive(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "PGDMP";
}

QString serverArchiveRefusal(const QString& named)
{
    return named
        + u"是早期版本为数据库服务器上的帐套做的备份（pg_dump 归档），本版本不恢复它：归档中的语句会在服务器上运行，"
          "无法先行检查。"_s
        + services::CrLf
        + u"要把它带过来，请用早期版本恢复它，再用本版本备份；或者，确认它是本单位自己做的备份后，请数据库管理员用 "
          "pg_restore 把它恢复到一个新建的空数据库中，用本版本打开该数据库一次，再用“备份”或 wuye --copy-set "
          "把它带到帐套所在的地方。"_s;
}

// Only a sound account set may replace the account set.
QString refusalOfSet(const QString& path, const QString& named)
{
    const AccountSetCheck check = checkAccountSetFile(path, named);
    return check.outcome == AccountSetCheck::Outcome::AccountSet ? QString() : check.reason;
}

} // namespace

BackupContent::BackupContent(const QString& backupPath, const CopyStop& stop)
    : stop_(stop), named_(u"文件“"_s + QDir::toNativeSeparators(backupPath) + u"”"_s), backupPath_(backupPath)
{
    if (failure_ = work_.failure(); !failure_.isEmpty())
        return;
    content_ = work_.filePath(u"backup.ZQ"_s);
    // A backup as carried is unpacked straight into its content here, both seals checked on the way; an earlier
    // version's is read as it stands.
    const UnpackedBackup unpacked = unpackBackup(backupPath, content_, stop_);
    if (unpacked.state != UnpackedBackup::State::Unpacked && unpacked.state != UnpackedBackup::State::NotPacked) {
        failure_ = unpacked.reason;
        return;
    }
    const UnsealedBackup unsealed = unpacked.state == UnpackedBackup::State::Unpacked
        ? unpacked.sealed
        : unsealBackup(backupPath, content_, backupPath);
    verified_ = unsealed.state == UnsealedBackup::State::Verified;
    failure_ = unsealed.reason;
    if (failure_.isEmpty() && isServerArchive(content_))
        failure_ = serverArchiveRefusal(named_);
    if (!failure_.isEmpty())
        return;
    // A backup is of a set, which is written: a Jet file's content is older books, no backup.
    const std::unique_ptr<db::DatabaseStore> backedUp = db::databaseStoreAt(content_);
    if (!backedUp->writable() || !backedUp->holdsDatabase()) {
        failure_ = named_ + u"不是数据库文件。"_s;
        return;
    }
    // A seal tells only that nobody changed the bytes since someone sealed
    // them: its tables' declarations before a row is read.
    if (failure_ = refusalOfDeclaredTables(content_, named_); !failure_.isEmpty())
        return;
    // The backup's values as they stand (its views only read), then what it holds. Its every page is read by
    // the engine's check beside the copy (copyInto); a refusal here may come of damage, which it then names.
    failure_ = refusalOfSet(content_, named_);
    if (failure_.isEmpty())
        failure_ = prepareFileSet(content_, named_);
    if (!failure_.isEmpty())
        if (const Damage damage = damageOf(); !damage.text.isEmpty() && !damage.rowsOnly)
            failure_ = damage.text;
}

BackupContent::Damage BackupContent::damageOf() const
{
    db::IntegrityFindings found;
    const db::DbError error =
        db::checkDatabaseIntegrity(content_, QDir::toNativeSeparators(backupPath_), stop_, &found);
    if (!error.isError())
        return {};
    if (found.first.isEmpty())
        return {named_ + u"已损坏："_s + error.description, false};
    return {named_
                + (found.rowsOnly ? u"中有记录不符合本程序的表的规则（%1），不能恢复。"_s
                                  : u"已损坏（部分数据页无法读取：%1），不能恢复。"_s)
                      .arg(found.first),
            found.rowsOnly};
}

QString BackupContent::failureOf(const Said& copied)
{
    const Damage damage = damage_.get();
    if (!damage.text.isEmpty() && (!damage.rowsOnly || copied.isEmpty()))
        return damage.text;
    return copied.isEmpty() ? QString() : named_ + u"无法恢复："_s + copied.chinese;
}

QString BackupContent::copyInto(const SetPlace& target, CopyReadBack& readLater)
{
    // The check reads the content on a connection of its own while the rows are copied and read back; damage
    // refuses the restore whatever the copy made of it, and the place filled is then never put in the set's.
    damage_ = std::async(std::launch::async, [this] { return damageOf(); });
    const SetCopyProgressFn goOn = [this](const SetCopyProgress&) { return !backup::stopAsked(stop_); };
    const SetCopyResult copied = copyAccountSet(SetPlace::backupFile(content_), target, goOn, {}, &readLater);
    return copied.copied() ? QString() : failureOf(copied.failure);
}

QString BackupContent::readBack(const SetPlace& target, const CopyReadBack& readLater)
{
    return failureOf(readLater.readFile(target.text, [this] { return backup::stopAsked(stop_); }));
}

} // namespace wy::accountsets
