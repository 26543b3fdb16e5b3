/*
 * Turns a settings block into a print job that has been tried on a printer, and shows the operator
 * how printing ended.
 */
#include "billprint/windows/printer_setup.h"

#include "billprint/job_settings.h"
#include "platform/print/windows/printer_sink.h"
#include "platform/ui/dialogs.h"
#include "services/settings_text.h"

#include <QDir>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace wy::billprint {

// Returns nothing in two cases: the operator gave no PDF file, which stays silent, or the printer
// refused the setup, which is reported under the caller's step and title.
std::optional<print::JobSetup> prepareJob(const QString& block, const QString& documentName,
                                          const SetupFailureBox& failure)
{
    print::JobSetup job = jobFromSettings(block, documentName);
    if (job.printer == print::PdfPrinterName) {
        const std::optional<QString> file = ui::saveFileDialog(u"打印到 PDF 文件"_s, u"PDF 文件|*.pdf"_s,
                                                               QDir::home().filePath(documentName + u".pdf"_s));
        if (!file || file->isEmpty())
            return std::nullopt;
        job.pdfFile = *file;
    }
    // This printer serves only to try the setup and is discarded on return; the caller receives
    // just the job.
    QPrinter printer;
    if (const print::PrintError error = print::setUpPrinter(printer, job)) {
        ui::msgBox(failure.step + u"\r\n"_s + error.message, ui::MsgButtons::OK, failure.icon, failure.title);
        return std::nullopt;
    }
    return job;
}

void showPrintSent(const print::PrintSent& sent)
{
    if (sent.printer.isEmpty()) // no page to print
        return;
    ui::msgBox(sent.text(), ui::MsgButtons::OK,
               ui::iconOf(sent.held() ? ui::MsgKind::Warning : ui::MsgKind::Information), u"打印"_s);
}

void showOutputFailure(const print::PrintError& error)
{
    // Paper that is too narrow gets a fixed text; other errors append their own message.
    const QString text = error.kind == print::PrintError::Kind::PaperTooNarrow
        ? u"指定纸张小于实际打印尺寸！"_s
        : u"报表打印失败！\r\n"_s + error.message;
    ui::msgBox(text, ui::MsgButtons::OK, ui::iconOf(ui::MsgKind::Failure), u"报表打印"_s);
}

} // namespace wy::billprint
