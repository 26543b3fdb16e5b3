/*
 * Opens the report window by its registered name as a document, provided the availability check
 * passes; otherwise it returns without opening anything.
 */
#include "mainwindow/report_opening.h"

#include "platform/ui/window_registry.h"
#include "startup/windows/window_availability.h"
#include <QString>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

void openReportWindow()
{
    const QString name = QString::fromUtf16(ReportWindowName);
    if (startup::targetAvailable(startup::TargetKind::Window, name, u"报表"_s))
        wy::ui::openWindowByName(name, wy::ui::ShowAs::Document);
}

} // namespace wy::mainwindow
