#pragma once
// The printer, paper and orientation of one job, from a print settings block:
// unless MRPRN keeps the system's settings ("F" applies them), the block's
// printer (PRN), orientation (O) and paper size (W and H, millimetres) are
// taken, with the default printer's own values where a key is absent. The
// number of copies (COPIES, at least 1) holds in every case. The choice holds
// for the job alone; no system setting changes.
#include "platform/print/print_job.h"
#include <QString>
#include <optional>

namespace wy::billprint {

// The job the block asks for, without asking the operator anything. A PRN
// that names no installed printer (compared without regard to case), an empty
// one and "<系统默认打印机>" take the system's default printer.
print::JobSetup jobFromSettings(const QString& block, const QString& documentName);

// The job ready to print: the PDF pseudo-printer asks for its file, and the
// printer is tried with the paper. A failure is shown with its reason under
// failureTitle ("设置打印机", or "初始化打印" for the reports) and gives
// nothing, as does a cancelled file choice.
std::optional<print::JobSetup> prepareJob(const QString& block, const QString& documentName,
                                          const QString& failureTitle = QStringLiteral("设置打印机"));

} // namespace wy::billprint
