#pragma once
// What every backup and restore routine of the database tool shares: the
// questions it needs answered before a file is written, and how it ended.
// A routine asks nothing itself: it ends with the first question its caller
// has not answered yet, having written nothing, and the caller (the database
// tool's window, the tests) asks the person and calls again with the answer.
#include "platform/db/db_error.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace wy::accountsets {

// What a restore that replaced the set has to tell besides.
struct RestoreNotes {
    QString kept;         // where the replaced set was kept (empty when there was none)
    bool verified = true; // false for a backup without a seal (an earlier version's), checked but not verified
};

// A question before a file is written: replace the file there, create its
// missing folder (one level).
enum class CopyQuestion { None, ReplaceFile, MakeFolder };

// The answers the caller has given so far: yes to each question set.
struct CopyAnswers {
    bool replaceFile = false;
    bool makeFolder = false;

    void agree(CopyQuestion question);
};

// How a backup or a restore ended: done (file names the backup), a question
// to answer (text asks it, titled questionTitle; nothing was written) or a
// failure (text tells it in the operator's words; nothing was kept).
struct CopyOutcome {
    CopyQuestion question = CopyQuestion::None;
    QString text;
    QString questionTitle;
    QString file;
    RestoreNotes notes;     // a restore's
    QStringList notCarried; // a backup's: the office's own objects it does not hold (objects_not_carried.h)

    bool done() const { return question == CopyQuestion::None && text.isEmpty(); }
    bool failed() const { return question == CopyQuestion::None && !text.isEmpty(); }
};

namespace backup {

CopyOutcome failure(const QString& text);

// The questions before target is written, as answers settle them: done when
// the work may go on.
CopyOutcome prepareTarget(const QString& target, const QString& missingFolderQuestion, const CopyAnswers& answers);

// A backup into backupFile by copy (into the file it is given, which carries
// the backup's mark from its first write on), after the questions, sealed
// (backup_seal.h) before it takes backupFile's place. A copy that its check
// (checkCopy, where given) refuses never takes it: the check reads the copy
// while it is sealed and packed. Its work point (services/work_points.h)
// "backup copied" lies between the copy and the seal.
CopyOutcome backUpTo(const QString& backupFile, const CopyAnswers& answers,
                     const std::function<db::DbError(const QString& into)>& copy,
                     const std::function<db::DbError(const QString& copied)>& checkCopy = {});

} // namespace backup
} // namespace wy::accountsets
