/*
 * Takes the period number out of a period code and builds the period text for display, working on
 * the code's text rather than by arithmetic.
 */
#include "mainwindow/period_span.h"

#include "platform/text/format.h"
#include "platform/text/numbers.h"

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

int periodNumberOf(const wy::text::Value& periodCode)
{
    // Code 200712 gives 12.
    return int(wy::text::val(periodCode.toText().right(2)));
}

QString periodPanelText(const wy::text::Value& currYear, const wy::text::Value& currPeriod)
{
    return u"期间:"_s + currYear.toText() + u"年"_s + wy::text::formatNumber(periodNumberOf(currPeriod), u"00"_s)
        + u"期"_s;
}

} // namespace wy::mainwindow
