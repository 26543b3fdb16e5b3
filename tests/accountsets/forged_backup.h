#pragma once
// Backups changed by someone who knows their form: the content of a backup
// the program wrote (unpacked, its seal's 48 bytes cut off) given statements
// of their own, sealed and packed again as the program does, so that only the
// restore's own checks stand between it and the set; and a file sealed as
// the earlier version sealed its backups (the digest and the mark after it,
// no mark in a header), as its server archives were, which is also how a
// packed backup's bytes are sealed.
#include "accountsets/backup_seal.h"
#include "file_bytes.h"
#include "platform/db/connection.h"
#include "support/written_test_plant.h"
#include "unpacked_backup.h"

#include <QCryptographicHash>
#include <QStringList>

#include <gtest/gtest.h>

namespace wy::accountsets::testing {

inline constexpr qsizetype SealBytes = 48;
inline const QByteArray SealMark("WY-BACKUP-SHA256", 16);

inline ::testing::AssertionResult forgeBackup(const QString& backup, const QStringList& statements)
{
    using namespace Qt::StringLiterals;
    const QString unpacked = unpackedBeside(backup);
    if (unpacked.isEmpty())
        return ::testing::AssertionFailure() << "the backup did not unpack";
    const QByteArray sealed = bytesOf(unpacked);
    QFile::remove(unpacked);
    const QString content = backup + u".content"_s;
    if (!writeBytes(content, sealed.left(sealed.size() - SealBytes)))
        return ::testing::AssertionFailure() << "the content was not written";
    {
        db::Connection native(db::nativeSqlite());
        if (const db::DbError error = native.openFile(content); error.isError())
            return ::testing::AssertionFailure() << error.description.toStdString();
        for (const QString& sql : statements)
            if (const db::DbError error = native.execute(db::Sql::asWritten(sql, db::Sql::Written::TestPlant{}));
                error.isError())
                return ::testing::AssertionFailure() << sql.toStdString() << ": " << error.description.toStdString();
    }
    if (const QString failure = sealBackup(content); !failure.isEmpty())
        return ::testing::AssertionFailure() << failure.toStdString();
    if (const QString failure = packBackup(content, backup); !failure.isEmpty())
        return ::testing::AssertionFailure() << failure.toStdString();
    return QFile::remove(content) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "left behind";
}

inline QByteArray sealedTheEarlierWay(const QByteArray& content)
{
    return content + QCryptographicHash::hash(content + SealMark, QCryptographicHash::Sha256) + SealMark;
}

} // namespace wy::accountsets::testing
