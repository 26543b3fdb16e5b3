#pragma once
// The name a set imported from older books takes: a file in the program
// folder, or a database on the server. The import offers the file's own name,
// or the next one free in the folder or on the server, and the clerk may type
// another.
#include "platform/db/db_error.h"

#include <QString>

#include <functional>
#include <optional>

namespace wy::accountsets {

// "WY2019.ZQ" when the folder holds no file of that name, else the first of
// "WY2019_2.ZQ", "WY2019_3.ZQ" … that it does not hold.
QString freeSetFileName(const QString& folder, const QString& baseName);

// The same on a server: "wy2019" when the server holds no database of that
// name, or an empty one (made for the set by an administrator), else the
// first of "wy2019_2", "wy2019_3" … that is free so. connectionTo gives the
// server's connection string naming a database. A server that does not
// answer is the error, name left as baseName.
db::DbError freeServerDatabaseName(const std::function<QString(const QString& database)>& connectionTo,
                                   const QString& baseName, QString& name);

// The name as typed, made whole: trimmed, a file's given ".ZQ" where it ends
// otherwise, a database's in small letters. The refusal, in the clerk's
// words, of one that is empty or names another folder.
struct TargetName {
    QString name;
    QString refusal; // empty: the name stands
};
TargetName typedTargetName(const QString& typed, bool toServer);

} // namespace wy::accountsets
