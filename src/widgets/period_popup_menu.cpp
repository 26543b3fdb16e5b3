#include "widgets/period_popup_menu.h"

#include "session/ais_settings_cache.h"
#include "session/fee_periods.h"

#include <QCursor>
#include <QMenu>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::widgets {

int firstPeriodOf(const PeriodRange& range, int year)
{
    return year > range.startYear ? 1 : range.startPeriod % 100;
}

int lastPeriodOf(const PeriodRange& range, int year, const FeePeriodLookup& highestFeePeriod)
{
    if (year >= range.currYear)
        return range.currPeriod % 100;
    if (range.periodsPerYear > 0)
        return range.periodsPerYear;
    const int highest = highestFeePeriod ? highestFeePeriod(year) : 0;
    return std::max(highest > 0 ? highest : 12, firstPeriodOf(range, year));
}

std::optional<PeriodRange> loadedPeriodRange()
{
    const text::Value values[] = {session::GetAisSet(u"FStartYear"_s), session::GetAisSet(u"FStartPeriod"_s),
                                  session::GetAisSet(u"FCurrYear"_s), session::GetAisSet(u"FCurrPeriod"_s),
                                  session::GetAisSet(u"FPeriodsPerYear"_s)};
    for (const text::Value& value : values) {
        if (value.isNull() || value.isEmpty())
            return std::nullopt;
    }
    return PeriodRange{int(values[0].asInteger()), int(values[1].asInteger()), int(values[2].asInteger()),
                       int(values[3].asInteger()), int(values[4].asInteger())};
}

void buildPeriodMenu(QMenu& menu, const PeriodRange& range, const FeePeriodLookup& highestFeePeriod)
{
    for (int year = range.startYear; year <= range.currYear; ++year) {
        const int first = firstPeriodOf(range, year);
        const int last = lastPeriodOf(range, year, highestFeePeriod);
        QMenu* yearMenu = menu.addMenu(u"%1年度"_s.arg(year));
        for (int period = first; period <= last; ++period) {
            QAction* item = yearMenu->addAction(u"%1期"_s.arg(period, 2, 10, QLatin1Char('0')));
            item->setData(year * 100 + period);
        }
    }
}

int PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int x, int y, bool atXY)
{
    if (action == u"释放"_s) {
        menu.reset();
        return 0;
    }
    if (action != u"弹出"_s)
        return 0;
    if (!menu) {
        const std::optional<PeriodRange> range = loadedPeriodRange();
        if (!range)
            return 0;
        menu = std::make_unique<QMenu>();
        buildPeriodMenu(*menu, *range, &session::highestFeePeriod);
    }
    QPoint position(x, y);
    if (!atXY) {
        position = QCursor::pos();
        if (x != AtCursor && y != AtCursor)
            position += QPoint(x, y);
    }
    const QAction* picked = menu->exec(position);
    return picked ? picked->data().toInt() : 0;
}

} // namespace wy::widgets
