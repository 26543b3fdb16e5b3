/*
 * Runs one output of a report: lays it out, then previews or prints it according to the mode. The
 * layout comes from a callback whose exceptions end the run with a message, while later steps hand
 * back errors as values. The status bar is busy just during the layout and is set back on both the
 * failing and the normal path.
 */
#include "reports/windows/report_output.h"

#include "billprint/windows/printer_setup.h"
#include "platform/print/layout_engine.h"
#include "platform/print/windows/preview_dialog.h"
#include "platform/print/windows/report_printing.h"
#include "platform/ui/dialogs.h"
#include "services/windows/status_text.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace wy::reports {

namespace {

const QString PrintedDocument = u"报表"_s;

} // namespace

print::PrintError printLaidOut(const print::ReportLayout& layout, print::LayoutRows& rows, const print::JobSetup& job,
                               const QString& settings, print::PrintSent* sent)
{
    // The page range is read from the settings here, apart from the job, so callers pass the same
    // settings the job was made from.
    const billprint::PageRange range = billprint::pageRange(settings);
    return print::printReport(layout, rows, job, range.first, range.last, print::qtTextMetrics(), sent);
}

void outputReport(const QString& mode, const QString& title, const std::function<print::ReportLayout()>& layOut,
                  print::LayoutRows& rows, const QString& settings, QWidget* window)
{
    services::ShowStatus(u"正在生成打印数据....."_s, window, 11);
    print::ReportLayout layout;
    try {
        layout = layOut();
    } catch (const std::exception& failure) {
        // The status is reset before the message box, so the bar doesn't claim work is going on
        // while the operator reads it.
        services::ShowStatus(u"就绪"_s, window, 0);
        ui::msgBox(u"报表打印失败！\r\n"_s + QString::fromUtf8(failure.what()), ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Failure), PrintedDocument);
        return;
    }
    services::ShowStatus(u"就绪"_s, window, 0);
    if (mode == u"预览"_s) {
        // The preview takes its page size from the settings' job but doesn't apply their page
        // range. Its job is named by the fixed document name, not the title.
        const print::JobSetup job = billprint::jobFromSettings(settings, PrintedDocument);
        const print::LayoutResult pages =
            print::layOutReport(layout, rows, job.pageWidthTwips(), job.pageHeightTwips());
        if (pages.error)
            billprint::showOutputFailure(pages.error);
        else
            print::showPreview(pages.model, layout.previewCaption);
    } else if (mode == u"打印"_s) {
        // The job's own failures (and a cancelled PDF file) have been shown by now.
        const std::optional<print::JobSetup> job = billprint::prepareJob(
            settings, title.trimmed().isEmpty() ? PrintedDocument : title.trimmed(), {.title = u"初始化打印"_s});
        // An empty job ends the run without a message, because one would repeat what the operator
        // has already seen.
        if (!job)
            return;
        print::PrintSent sent;
        // sent is read just when the error tests false; on failure the reason is shown instead.
        if (const print::PrintError error = printLaidOut(layout, rows, *job, settings, &sent))
            billprint::showOutputFailure(error);
        else
            billprint::showPrintSent(sent);
    }
}

} // namespace wy::reports
