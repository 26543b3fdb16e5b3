#pragma once
// The pop-up menu of the account set's periods: one submenu per year
// ("2005年度") holding its periods ("03期"); the pick is a period code,
// year × 100 + period.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace wy::widgets {

// Passed as x or y: show the menu at the mouse cursor itself.
constexpr int AtCursor = -8888;

struct PeriodRange {
    int startYear = 0;
    int startPeriod = 0; // period code
    int currYear = 0;
    int currPeriod = 0;     // period code
    int periodsPerYear = 0; // -1 ("任意") leaves the count open
};

// The range of FStartYear, FStartPeriod, FCurrYear, FCurrPeriod and
// FPeriodsPerYear of the loaded settings; nullopt when one of them is Null.
std::optional<PeriodRange> loadedPeriodRange();

// The highest period of a year's fee rows, 0 for none: what an open count of
// periods per year goes by.
using FeePeriodLookup = std::function<int(int year)>;

// The start period in the start year, else 1.
int firstPeriodOf(const PeriodRange& range, int year);
// The current period in the current year, else the periods per year; with an
// open count, the highest period of the year's fee rows, or 12 when it has none.
int lastPeriodOf(const PeriodRange& range, int year, const FeePeriodLookup& highestFeePeriod);

// Fills an empty menu: a submenu per year from the start year to the current
// one, each holding the periods from the first to the last of that year.
void buildPeriodMenu(QMenu& menu, const PeriodRange& range, const FeePeriodLookup& highestFeePeriod = {});

// "弹出": builds the menu into the caller's handle when it is empty (from the
// loaded settings; later shows reuse it), shows it at (x, y) on the screen
// when atXY is set, otherwise at the mouse cursor moved by (x, y) unless one of
// them is AtCursor, and returns the picked period code, 0 when dismissed.
// "释放": releases the menu. Any other action, or settings without periods,
// give 0.
int PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int x, int y, bool atXY);

} // namespace wy::widgets
