#pragma once
// What every backup and restore routine of the database tool shares: its
// results, its failure box, its questions before a file is written and the
// hourglass while it works.
#include "platform/db/db_error.h"

#include <QApplication>
#include <QString>

#include <functional>

namespace wy::accountsets::backup {

using namespace Qt::StringLiterals;

// The routines' results besides the backup file's path.
inline const QString Cancel = u"CANCEL"_s; // the operator declined a question
inline const QString Error = u"ERROR"_s;   // a failure already reported

// Shows text in a box titled title; gives Error.
QString failWith(const QString& text, const QString& title);

enum class Step { Go, Cancel, Failed };

// The questions before target is written: replace the file there, create its
// missing folder (one level).
Step prepareTarget(const QString& target, const QString& missingFolderQuestion, const QString& title);

// The routine's result after a step that did not go on.
QString stepResult(Step step);

// A backup into backupFile by copy (into the file it is given), after the
// questions, under the hourglass, sealed (backup_seal.h) before it takes
// backupFile's place: the routines' result.
QString backUpTo(const QString& backupFile, const std::function<db::DbError(const QString& into)>& copy);

class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace wy::accountsets::backup
