/*
 * Gives local time cut to whole seconds, or the fixed moment while one is set; a mutex guards that
 * moment, so threads may read and change it concurrently.
 */
#include "platform/text/clock.h"

#include <QMutex>
#include <optional>

namespace wy::text {

namespace {

QMutex mutex;
std::optional<QDateTime> fixedMoment;

} // namespace

QDateTime Clock::now()
{
    {
        // A fixed moment is returned as it was set, fractions included.
        QMutexLocker lock(&mutex);
        if (fixedMoment)
            return *fixedMoment;
    }
    // Whole seconds: stored times and printed times carry no fractions.
    QDateTime moment = QDateTime::currentDateTime();
    QTime time = moment.time();
    moment.setTime(QTime(time.hour(), time.minute(), time.second()));
    return moment;
}

void Clock::setFixed(const QDateTime& moment)
{
    QMutexLocker lock(&mutex);
    fixedMoment = moment;
}

void Clock::reset()
{
    QMutexLocker lock(&mutex);
    fixedMoment.reset();
}

} // namespace wy::text
