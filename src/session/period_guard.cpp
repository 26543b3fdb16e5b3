/*
 * Ties a write to the period its window was shown: the guard's query runs through WriteSteps with
 * the work, and its refusal text is what isPeriodChanged later recognises.
 */
#include "session/period_guard.h"

using namespace Qt::StringLiterals;

namespace wy::session {

const QString PeriodChangedText = u"当前会计期间已被其他用户改变，请重新打开帐套。"_s;

db::WriteGuard shownPeriodGuard(long long shownPeriod)
{
    return {u"SELECT FCurrPeriod FROM MMAisSet WHERE FCurrPeriod = ?", {text::Value(shownPeriod)}, PeriodChangedText};
}

db::DbError inShownPeriod(db::Connection& connection, long long shownPeriod, const std::function<db::DbError()>& work)
{
    db::WriteSteps steps(connection, QString(), shownPeriodGuard(shownPeriod));
    steps.perform(QString(), work);
    steps.finish(QString());
    return steps.error();
}

bool isPeriodChanged(const QString& failure)
{
    // Compares the end only, so text put before the refusal does no harm.
    return failure.endsWith(PeriodChangedText);
}

} // namespace wy::session
