/*
 * Runs a bill job from the settings block to the preview or the printer and shows the operator how
 * it ended. Both jobs first get their paper and printer data, then open the shared connection,
 * name the print document, produce the pages and send them out. The custom bill is drawn on a
 * surface and only printed; the standard bill is laid out once, and that one model serves preview
 * and printing. Once the connection is open, each path runs on to the close at the end.
 */
#include "billprint/windows/bill_printing.h"

#include "billprint/bill_numbers.h"
#include "billprint/custom_bill.h"
#include "billprint/standard_bill.h"
#include "billprint/standard_bill_layout.h"
#include "billprint/windows/printer_setup.h"
#include "platform/print/print_surface.h"
#include "platform/print/windows/preview_dialog.h"
#include "platform/print/windows/printer_sink.h"
#include "platform/ui/dialogs.h"
#include "session/ais_connection.h"
#include "session/windows/connection_failures.h"
#include "startup/windows/frm_wait.h"

using namespace Qt::StringLiterals;

namespace wy::billprint {

void PrintCustomBill(const QString& mode, const db::SqlFragment& condition, const QString& settings,
                     const QString& title, bool storesCapitals)
{
    // Tested first, so a mode that names both 预览 and 打印 is refused as well and no printer is
    // touched.
    if (mode.contains(u"预览"_s)) {
        ui::msgBox(u"［自定义单据］不支持打印预览功能！"_s, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure),
                   u"打印"_s);
        return;
    }
    // A printer that cannot be set up for the bill fails the bill before anything is read.
    std::optional<print::JobSetup> job = prepareJob(
        settings, title, {.step = u"单据打印失败！"_s, .title = u"报表"_s, .icon = ui::iconOf(ui::MsgKind::Failure)});
    if (!job)
        return;
    // A non-empty result means the connection did not open; there is nothing to close then.
    if (!session::openAisConnShowing().isEmpty())
        return;
    job->documentName = billJobName(session::AisConn(), condition, title);
    print::PrintSurface surface(job->pageWidthTwips(), job->pageHeightTwips());
    // All bills are drawn before the first page is sent, so a failure while drawing prints
    // nothing.
    QString failure = drawCustomBills(session::AisConn(), {mode, condition, settings, title, storesCapitals}, surface);
    print::PrintSent sent;
    if (failure.isEmpty()) {
        // The range 1 to 999999 stands for all pages; the custom bill takes no page range from the
        // block.
        if (const print::PrintError error = print::printPages(surface.endDoc(), *job, 1, 999999, &sent))
            failure = u"报表打印失败！\r\n"_s + error.message;
    }
    if (!failure.isEmpty())
        ui::msgBox(failure, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), u"报表"_s);
    else
        showPrintSent(sent);
    session::closeAisConnShowing();
}

void PrintStandardBill(const QString& mode, const db::SqlFragment& where, const QString& settings, const QString& title)
{
    const BillRequest request{mode, where, settings, title};
    // The two flags are independent: a mode may ask for both, and then the preview comes first.
    const bool previewing = mode.contains(u"预览"_s);
    const bool printing = mode.contains(u"打印"_s);
    // Only a printed job needs its printer ready; a preview shows the job's paper.
    std::optional<print::JobSetup> job = printing ? prepareJob(settings, title) : jobFromSettings(settings, title);
    if (!job) {
        startup::UnloadFrmWait();
        return;
    }
    if (!session::openAisConnShowing().isEmpty())
        return;
    job->documentName = billJobName(session::AisConn(), where, title);
    const print::LayoutResult laidOut =
        layOutStandardBills(session::AisConn(), request, job->pageWidthTwips(), job->pageHeightTwips());
    // The wait window goes before any message box or preview opens.
    startup::UnloadFrmWait();
    // A failed set-up or query is shown whatever the mode. Other errors, such as paper too narrow
    // for the layout, are shown only when the mode asked for output.
    if (laidOut.error.kind == print::PrintError::Kind::Failed) {
        ui::msgBox(u"报表打印失败！\r\n"_s + laidOut.error.message, ui::MsgButtons::OK,
                   ui::iconOf(ui::MsgKind::Failure), u"报表"_s);
    } else if (laidOut.error) {
        if (previewing || printing)
            showOutputFailure(laidOut.error);
    } else {
        if (previewing) {
            // Needed only for the caption and window size of the preview; the pages come from the
            // model laid out above.
            const print::ReportLayout layout = standardBillLayout();
            print::showPreview(laidOut.model, layout.previewCaption, layout.previewWidth, layout.previewHeight);
        }
        if (printing) {
            // The block's page range limits the printed job only; the preview gets the whole
            // model.
            const PageRange range = pageRange(settings);
            print::PrintSent sent;
            if (const print::PrintError error = print::printPages(laidOut.model, *job, range.first, range.last, &sent))
                showOutputFailure(error);
            else
                showPrintSent(sent);
        }
    }
    session::closeAisConnShowing();
}

} // namespace wy::billprint
