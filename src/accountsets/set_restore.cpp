/*
 * Restores a set by building the new one beside it and exchanging the two at the end. restoreSet
 * checks the backup, claims the replacement, copies the backup into the new place, and reads that
 * back on a second thread while takePlace works. takePlace calls readBackSame, which waits for the
 * reading and can still turn the exchange down. Until then a failure or a stop is returned as a
 * refusal with its reason. restoreSetFrom wraps this for the database tool and turns the result
 * into a CopyOutcome.
 */
#include "accountsets/set_restore.h"

#include "accountsets/backup_content.h"
#include "accountsets/backup_steps.h"
#include "accountsets/own_logins.h"
#include "platform/db/database_store.h"
#include "platform/text/clock.h"
#include "services/text_helpers.h"
#include "services/work_points.h"

#include <QDir>
#include <QFileInfo>

#include <future>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// A lock is something the operator can act on, so it gets words of its own; other errors keep
// their description.
QString refusalOf(const db::DbError& error)
{
    return error.category == db::ErrorCategory::Locked
        ? u"帐套数据库正被其他工作站使用，请其他工作站退出系统后再恢复。"_s
        : error.description;
}

SetRestore refused(const QString& why)
{
    SetRestore restore;
    restore.error = why;
    return restore;
}

} // namespace

SetRestore restoreSet(const SetPlace& set, const QString& backupPath, const QDateTime& moment, const CopyStop& stop)
{
    const auto stopped = [&] { return backup::stopAsked(stop); };
    // The backup is read and checked before the set's place is asked anything.
    BackupContent backup(backupPath, stop);
    if (!backup.failure().isEmpty())
        return refused(backup.failure());
    services::reachWorkPoint("restore checked");
    if (stopped())
        return refused(backup::stopReason());
    // The operators' own logins outlive a server's database; what they may do on it goes with it. A database
    // that cannot be read (lost) held none the restore could keep.
    bool ownLogins = false;
    // Asked before the replacement, while the old database is still in place to answer. The result
    // of the call is dropped on purpose: a failure is treated as no own logins.
    if (set.kind == SetPlace::Kind::Server)
        (void)readHoldsOwnLogins(set.connectionString(), ownLogins);
    const std::unique_ptr<db::DatabaseStore> store = db::databaseStoreOf(set.connectionString());
    bool claimed = false;
    std::unique_ptr<db::DatabaseReplacement> replacement;
    if (const db::DbError error = store->beginReplacement({u"_恢复中_"_s, u"_恢复前_"_s, moment}, claimed, replacement);
        error.isError())
        return refused(refusalOf(error));
    // No error and no claim means that another restore holds the place, which is not a database
    // failure and so is told separately.
    if (!claimed)
        return refused(u"另一工作站正在恢复帐套数据库，请稍后再试。"_s);
    SetPlace place = SetPlace::of(replacement->place().connectionString());
    place.passing = true;
    CopyReadBack copied;
    if (QString failure = backup.copyInto(place, copied); !failure.isEmpty())
        return refused(failure);
    services::reachWorkPoint("restore copied");
    if (stopped())
        return refused(backup::stopReason());
    // The new set is read back on a connection of its own while it goes into the set's place, which waits for it.
    std::future<QString> readBack = std::async(std::launch::async, [&] { return backup.readBack(place, copied); });
    const auto readBackSame = [&] {
        services::reachWorkPoint("restore taking place");
        // get() may be called once on a future, so takePlace must not call this function a second
        // time.
        const QString differs = readBack.get();
        // A difference is handed over as a database error, since an error is what makes takePlace
        // give up; its text reaches the operator through refusalOf.
        if (!differs.isEmpty())
            return db::DbError::make(db::ErrorCategory::Other, differs, differs);
        // Asked after the wait, so a stop that came during a long reading still counts.
        return stopped() ? db::DbError::make(db::ErrorCategory::Interrupted, backup::stopReason()) : db::DbError{};
    };
    QString replaced;
    if (const db::DbError error = replacement->takePlace(replaced, readBackSame, stop); error.isError())
        return refused(refusalOf(error));
    // The new database is already in place here. A failure therefore returns replaced and verified
    // along with the error, unlike the refusals above, which leave both unset.
    if (ownLogins)
        if (const db::DbError error = installOwnLoginsAgain(set.connectionString()); error.isError())
            return {u"帐套已恢复，但各操作员的服务器登录还不能用："_s + error.description
                        + u"请由帐套所有者在［维护 → 服务器登录］中再迁移一次。"_s,
                    replaced, backup.verified()};
    return {{}, replaced, backup.verified()};
}

CopyOutcome restoreSetFrom(const SetPlace& set, const QString& backupFile, const CopyStop& stop)
{
    const QString failed = u"恢复数据库失败！"_s + services::CrLf;
    if (!QFileInfo(backupFile).isFile())
        return backup::failure(failed + u"文件“"_s + QDir::toNativeSeparators(backupFile) + u"”不存在。"_s);
    const SetRestore restored = restoreSet(set, backupFile, text::Clock::now(), stop);
    // A stop and a failure both come back as an error text, so stop is asked again to tell them
    // apart.
    if (!restored.error.isEmpty())
        return backup::stopAsked(stop) ? backup::cancelled(true) : backup::failure(failed + restored.error);
    CopyOutcome done;
    done.file = backupFile;
    done.notes = {restored.replaced, restored.verified};
    return done;
}

} // namespace wy::accountsets
