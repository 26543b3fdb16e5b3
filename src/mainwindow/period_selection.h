#pragma once
// The choice of the period dialog: a year from the first to the current year
// and a period within the allowed range of that year. Stepping follows the
// dialog's spins: a spin stops at either end of its range, and a new year
// keeps the period when it is allowed there, else takes the year's first.
#include "widgets/period_popup_menu.h"
#include <QString>

namespace wy::mainwindow {

class PeriodSelection {
public:
    PeriodSelection(wy::session::PeriodRange range, wy::session::FeePeriodLookup highestFeePeriod);

    // Starts on the period code (blank: the current period). Returns the
    // reason when that period is not one of the account set's.
    QString start(const QString& periodCode);

    int year() const { return year_; }
    int period() const { return period_; }
    int firstYear() const { return range_.startYear; }
    int lastYear() const { return range_.currYear; }
    int firstPeriod() const { return firstPeriodOf(year_); }
    int lastPeriod() const { return lastPeriodOf(year_); }

    void setYear(int year);     // clamped to the allowed years
    void setPeriod(int period); // clamped to the year's allowed periods
    QString periodCode() const { return QString::number(year_ * 100 + period_); }

private:
    int firstPeriodOf(int year) const { return wy::session::firstPeriodOf(range_, year); }
    int lastPeriodOf(int year) const { return wy::session::lastPeriodOf(range_, year, highestFeePeriod_); }

    wy::session::PeriodRange range_;
    wy::session::FeePeriodLookup highestFeePeriod_;
    int year_ = 0;
    int period_ = 0;
};

} // namespace wy::mainwindow
