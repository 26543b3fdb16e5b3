#pragma once
// The printer, paper and orientation of one job, from a print settings block:
// unless MRPRN keeps the system's settings ("F" applies them), the block's
// printer (PRN), orientation (O) and paper size (W and H, millimetres) are
// taken, with the default printer's own values where a key is absent. The
// number of copies (COPIES, at least 1) holds in every case. The choice holds
// for the job alone; no system setting changes.
#include "platform/print/print_job.h"
#include "platform/ui/dialogs.h"
#include <QString>
#include <optional>

namespace wy::billprint {

using namespace Qt::StringLiterals;

// The job the block asks for, without asking the operator anything. An empty
// PRN and "<系统默认打印机>" take the system's default printer; a printer
// named is looked up without regard to case, and one the system does not
// have (any more) stays the job's, so that the job is refused with the
// reason instead of going elsewhere unseen.
print::JobSetup jobFromSettings(const QString& block, const QString& documentName);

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

// The pages a block asks to print, from 1: all when SCOPE is "ALL" (also
// when absent), else FROM (default 1) to TO (default 999).
struct PageRange {
    int first = 1;
    int last = 999999;
};
PageRange pageRange(const QString& block);

// A failed preview or print as the printers tell it, under "报表打印": a
// paper narrower than the layout as "指定纸张小于实际打印尺寸！", any other
// failure as "报表打印失败！" with its reason.
void showOutputFailure(const print::PrintError& error);

// Where a print went, in a message box under "打印": the queue (with a warning
// when the queue is paused and holds it) or the PDF file; nothing when no
// page went out.
void showPrintSent(const print::PrintSent& sent);

} // namespace wy::billprint
