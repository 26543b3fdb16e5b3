/*
 * Names backup files after their set, moment and period, reads those names back, and works out
 * which ones to prune. generationsIn lists a folder and lets generationOf decide which names
 * belong to the set. generationsToPrune touches no disk: each rule adds file names to one shared
 * set, and what no rule added is returned for the caller to remove.
 */
#include "accountsets/backup_generations.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// Used both to write and to parse the moment; the pattern in generationOf spells out the same
// digits, so the two change together.
const QString MomentForm = u"yyyyMMdd-HHmmss"_s;

QString fileNamePart(const QString& setName)
{
    QString part = setName;
    // Different set names can end up alike: "A/B" and "A\B" both become "A_B".
    for (QChar& c : part)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return part;
}

// Keeps the newest generation of each bucket (generations newest first; a bucket of -1 keeps none).
template <class BucketOf>
void keepNewestOfEach(const QList<Generation>& generations, std::set<QString>& retained, BucketOf bucketOf)
{
    // Relies on the newest-first order: the first generation to claim a bucket is its newest.
    std::set<long long> seen;
    for (const Generation& generation : generations) {
        const long long bucket = bucketOf(generation);
        if (bucket >= 0 && seen.insert(bucket).second)
            retained.insert(generation.file);
    }
}

} // namespace

QString generationFileName(const QString& setName, const QDateTime& moment, int period)
{
    return fileNamePart(setName) + u'_' + moment.toString(MomentForm) + u'_' + QString::number(period) + u".bk"_s;
}

std::optional<Generation> generationOf(const QString& fileName, const QString& setName)
{
    // The greedy first group leaves underscores to the set's name: "a_b_20240131-080000_5.bk"
    // gives "a_b". Nine digits at most keep toInt from overflowing.
    static const QRegularExpression form(u"^(.+)_([0-9]{8}-[0-9]{6})_([0-9]{1,9})\\.bk$"_s);
    const QRegularExpressionMatch match = form.match(fileName);
    if (!match.hasMatch() || match.captured(1) != fileNamePart(setName))
        return std::nullopt;
    // The pattern lets through digits that are no date, such as month 13.
    const QDateTime moment = QDateTime::fromString(match.captured(2), MomentForm);
    if (!moment.isValid())
        return std::nullopt;
    return Generation{fileName, moment, match.captured(3).toInt()};
}

QList<Generation> generationsIn(const QString& folder, const QString& setName)
{
    QList<Generation> generations;
    // For set "A" the filter also finds files of a set "A_B"; generationOf drops those.
    const QStringList names = QDir(folder).entryList({fileNamePart(setName) + u"_*.bk"_s}, QDir::Files);
    for (const QString& name : names)
        if (const std::optional<Generation> generation = generationOf(name, setName))
            generations << *generation;
    std::sort(generations.begin(), generations.end(),
              [](const Generation& a, const Generation& b) { return a.moment > b.moment; });
    return generations;
}

QString failedChecksFolder()
{
    return u"未通过检查"_s;
}

QStringList generationsToPrune(const QList<Generation>& generations, const QDate& today, const RetentionCounts& counts,
                               int currentPeriod, const QString& newestChecked)
{
    QList<Generation> newestFirst = generations;
    std::sort(newestFirst.begin(), newestFirst.end(),
              [](const Generation& a, const Generation& b) { return a.moment > b.moment; });
    std::set<QString> retained{newestChecked};
    // With 7 days and 5 weeks on 10 May, daysFrom is 4 May and weeksFrom 30 March.
    const QDate daysFrom = today.addDays(1 - std::max(counts.days, 0));
    const QDate weeksFrom = daysFrom.addDays(-7 * std::max(counts.weeks, 0));
    for (const Generation& generation : newestFirst)
        if (generation.moment.date() >= daysFrom)
            retained.insert(generation.file);
    keepNewestOfEach(newestFirst, retained, [&](const Generation& generation) -> long long {
        // Weeks count back from daysFrom: for 4 May, 27 April to 3 May is bucket 0 and 26 April
        // begins bucket 1.
        const QDate day = generation.moment.date();
        return day >= weeksFrom && day < daysFrom ? (day.daysTo(daysFrom) - 1) / 7 : -1;
    });
    // Months counted back from the one the weeks end in, its days before them only.
    const QDate lastMonthDay = weeksFrom.addDays(-1);
    keepNewestOfEach(newestFirst, retained, [&](const Generation& generation) -> long long {
        const QDate day = generation.moment.date();
        if (day >= weeksFrom)
            return -1;
        // Never negative, as later days were turned away above. From 29 March, the December before
        // is 12 + 3 - 12 = 3.
        const long long back = (lastMonthDay.year() - day.year()) * 12LL + lastMonthDay.month() - day.month();
        return back < std::max(counts.months, 0) ? back : -1;
    });
    // The last of each period already closed: of a period before the current, or, where the current is not
    // known, before the newest any generation tells.
    int current = currentPeriod;
    for (const Generation& generation : newestFirst)
        if (currentPeriod <= 0)
            current = std::max(current, generation.period);
    // With current at 5, the newest of periods 3 and 4 are retained, and 5 is left to the other
    // rules.
    keepNewestOfEach(newestFirst, retained, [&](const Generation& generation) -> long long {
        return generation.period < current ? generation.period : -1;
    });
    QStringList pruned;
    for (const Generation& generation : newestFirst)
        if (!retained.count(generation.file))
            pruned << generation.file;
    return pruned;
}

} // namespace wy::accountsets
