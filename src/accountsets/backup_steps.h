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
    QString replaced;     // where the replaced set was set aside (empty when there was none)
    bool verified = true; // false for a backup without a seal (an earlier version's), checked but not verified
};

// A question before a file is written: replace the file there, create its
// missing folder (one level).
enum class CopyQuestion { None, ReplaceFile, MakeFolder };

// Asked by a backup or a restore between its steps and inside its long ones
// (the engine's check, the pages going into a file set): true once its caller
// wants it stopped. It then ends as a failure would, leaving no backup file
// and the set as it was, and says so (CopyOutcome::cancelled).
using CopyStop = std::function<bool()>;

// Told, on the thread the backup goes on on, once the set is copied: from then
// on the backup reads only its copy, never the set, and holds nothing of it
// (a caller lowers that thread's priority there, the threads it starts after
// inheriting it).
using CopyTaken = std::function<void()>;

// The answers the caller has given so far: yes to each question set.
struct CopyAnswers {
    bool replaceFile = false;
    bool makeFolder = false;

    void agree(CopyQuestion question);
};

// How a backup or a restore ended: done (file names the backup), a question
// to answer (text asks it, titled questionTitle; nothing was written) or a
// failure (text tells it in the operator's words; nothing was left behind), which
// may be a stop its caller asked for (cancelled).
struct CopyOutcome {
    CopyQuestion question = CopyQuestion::None;
    QString text;
    QString questionTitle;
    QString file;
    RestoreNotes notes;     // a restore's
    QStringList notCarried; // a backup's: the office's own objects it does not hold (objects_not_carried.h)
    bool cancelled = false; // failed since it was asked to stop (CopyStop)

    bool done() const { return question == CopyQuestion::None && text.isEmpty(); }
    bool failed() const { return question == CopyQuestion::None && !text.isEmpty(); }
};

namespace backup {

CopyOutcome failure(const QString& text);
// A backup or a restore stopped as it was asked to, what it leaves told.
CopyOutcome cancelled(bool restore);
// Whether stop, where given, asks to stop.
bool stopAsked(const CopyStop& stop);
// Why a step ended where the work was asked to stop, for the step's caller
// (the person is told cancelled()).
QString stopReason();

// The questions before target is written, as answers settle them: done when
// the work may go on.
CopyOutcome prepareTarget(const QString& target, const QString& missingFolderQuestion, const CopyAnswers& answers);

// A backup into backupFile by copy (into the file it is given, which carries
// the backup's mark from its first write on), after the questions, sealed
// (backup_seal.h) before it takes backupFile's place. A copy that its check
// (checkCopy, where given) refuses never takes it: the check reads the copy
// while it is sealed and packed. Its work point (services/work_points.h)
// "backup copied" lies between the copy and the seal, where copied, when
// given, is told. stop is asked between the steps and as the backup is
// packed; copy and checkCopy ask it of their own.
CopyOutcome backUpTo(const QString& backupFile, const CopyAnswers& answers,
                     const std::function<db::DbError(const QString& into)>& copy,
                     const std::function<db::DbError(const QString& copied)>& checkCopy = {}, const CopyStop& stop = {},
                     const CopyTaken& copied = {});

} // namespace backup
} // namespace wy::accountsets
