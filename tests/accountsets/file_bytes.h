#pragma once
// A file's bytes read whole, or written in place of what it held: the backup
// tests damage and cut short the backups they made.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace wy::accountsets::testing {

inline QByteArray bytesOf(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Whether the file now holds exactly the bytes.
inline bool writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace wy::accountsets::testing
