#pragma once
// A job as the operator meets it: the PDF pseudo-printer's file asked for,
// a printer that cannot be set up, a failed output and where a print went,
// each told in a box (the job itself: job_settings.h).
#include "billprint/job_settings.h"
#include "platform/ui/dialogs.h"
#include <QString>
#include <optional>

namespace wy::billprint {

using namespace Qt::StringLiterals;

// How a printer that cannot be set up for the job is told: the failed step
// (a line break and the reason follow it), the box's title and icon. The
// reports say "初始化打印"; a custom bill tells it as its own failure.
struct SetupFailureBox {
    QString step = u"设置打印机失败！"_s;
    QString title = u"设置打印机"_s;
    ui::MsgIcon icon = ui::iconOf(ui::MsgKind::Failure);
};

// The job ready to print: the PDF pseudo-printer asks for its file, and the
// printer is tried with the paper. A failure is shown with its reason as the
// box says and gives nothing, as does a cancelled file choice.
// Once printed, showPrintSent tells where the job went.
std::optional<print::JobSetup> prepareJob(const QString& block, const QString& documentName,
                                          const SetupFailureBox& failure = {});

// A failed preview or print as the printers tell it, under "报表打印": a
// paper narrower than the layout as "指定纸张小于实际打印尺寸！", any other
// failure as "报表打印失败！" with its reason.
void showOutputFailure(const print::PrintError& error);

// Where a print went, in a message box under "打印": the queue (with a warning
// when the queue is paused and holds it) or the PDF file; nothing when no
// page went out.
void showPrintSent(const print::PrintSent& sent);

} // namespace wy::billprint
