#include "mainwindow/period_span.h"

#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace wy::mainwindow {

int periodNumberOf(const wy::text::Value& periodCode)
{
    return int(wy::text::val(periodCode.toText().right(2)));
}

QString periodPanelText(const wy::text::Value& currYear, const wy::text::Value& currPeriod)
{
    return QStringLiteral("期间:") + currYear.toText() + QStringLiteral("年")
        + wy::text::formatNumber(periodNumberOf(currPeriod), QStringLiteral("00")) + QStringLiteral("期");
}

} // namespace wy::mainwindow
