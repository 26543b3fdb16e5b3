#pragma once
// Periods of an account set: a period code is year × 100 + period number.
// The period dialog and the main window's period panel read them from the
// settings; a year's last period depends on the periods per year, where -1
// ("任意") leaves the count open.
#include "platform/text/value.h"
#include <QString>
#include <functional>

namespace wy::mainwindow {

// The number in the last two characters of a period code's text (200705 → 5).
int periodNumberOf(const wy::text::Value& periodCode);

// "期间:2007年05期" for FCurrYear 2007 and FCurrPeriod 200705.
QString periodPanelText(const wy::text::Value& currYear, const wy::text::Value& currPeriod);

// The periods that exist per year of an open account set.
struct PeriodBounds {
    int startYear = 0;
    int startPeriod = 0;  // period number of FStartPeriod
    int currYear = 0;
    int currPeriod = 0;   // period number of FCurrPeriod
    int periodsPerYear = 12;
    // With periodsPerYear -1: the highest period that the fee rows of a year
    // hold, 0 when they hold none.
    std::function<int(int year)> highestFeePeriod;

    int firstPeriodOf(int year) const;
    int lastPeriodOf(int year) const;
};

} // namespace wy::mainwindow
