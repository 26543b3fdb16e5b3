/*
 * Builds a two-level menu of years and periods on the first show and keeps it in the caller's
 * handle. The pick is read from the number stored in the chosen item. Releasing the handle makes
 * the next show read the period range again.
 */
#include "widgets/period_popup_menu.h"

#include "session/fee_periods.h"

#include <QCursor>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace wy::widgets {

void buildPeriodMenu(QMenu& menu, const session::PeriodRange& range, const session::FeePeriodLookup& highestFeePeriod)
{
    for (int year = range.startYear; year <= range.currYear; ++year) {
        const int first = session::firstPeriodOf(range, year);
        const int last = session::lastPeriodOf(range, year, highestFeePeriod);
        QMenu* yearMenu = menu.addMenu(u"%1年度"_s.arg(year));
        for (int period = first; period <= last; ++period) {
            QAction* item = yearMenu->addAction(u"%1期"_s.arg(period, 2, 10, QLatin1Char('0')));
            // Year 2005 and period 3 give 200503, while the caption pads the period to 03.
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
        const std::optional<session::PeriodRange> range = session::loadedPeriodRange();
        // The handle stays empty here, so a later call tries again once the settings are loaded.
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
