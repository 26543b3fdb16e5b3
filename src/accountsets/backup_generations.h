#pragma once
// The backups an account set keeps of itself, a file a generation, named
// "<set>_<yyyymmdd-hhmmss>_<period>.bk" in its backup folders: the set, the
// moment and the period it stood at. Only names of that form, of that set,
// are the program's: any other file in a folder is never touched.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wy::accountsets {

struct Generation {
    QString file; // the file's name in its folder
    QDateTime moment;
    int period = 0; // the set's period code (period_calendar.h) when it was made
};

// The name of the set's generation made at moment with the set at period. A
// character of the set's name that a file's name cannot hold becomes "_".
QString generationFileName(const QString& setName, const QDateTime& moment, int period);
// The generation a file's name tells, of the set named setName; none for any other name.
std::optional<Generation> generationOf(const QString& fileName, const QString& setName);
// The set's generations in folder, newest first; none where it cannot be read.
QList<Generation> generationsIn(const QString& folder, const QString& setName);

// The name of the folder, inside a backup folder, that keeps apart the
// generations whose check failed.
QString failedChecksFolder();

// How many generations are retained beside those of each closing.
struct RetentionCounts {
    int days = 7;
    int weeks = 5;
    int months = 12;
};

// The generations pruning removes of those given, on the day today: retained are
// every one of the last days days (today and the days before), before those
// the last of each of weeks weeks of seven days counted back, before those
// the last of each of months calendar months (the part of a month after the
// weeks left to them), the last of each period before currentPeriod (the last
// before its closing) forever, and the one named newestChecked.
QStringList generationsToPrune(const QList<Generation>& generations, const QDate& today, const RetentionCounts& counts,
                               int currentPeriod, const QString& newestChecked);

} // namespace wy::accountsets
