#pragma once
// The printer, paper and orientation of one job, from a print settings block:
// unless MRPRN keeps the system's settings ("F" applies them), the block's
// printer (PRN), orientation (O) and paper size (W and H, millimetres) are
// taken, with the default printer's own values where a key is absent. The
// number of copies (COPIES, at least 1) holds in every case. The choice holds
// for the job alone; no system setting changes.
#include "platform/print/print_job.h"

#include <QString>

namespace wy::billprint {

// The job the block asks for, without asking the operator anything. An empty
// PRN and "<系统默认打印机>" take the system's default printer; a printer
// named is looked up without regard to case, and one the system does not
// have (any more) stays the job's, so that the job is refused with the
// reason instead of going elsewhere unseen.
print::JobSetup jobFromSettings(const QString& block, const QString& documentName);

// The pages a block asks to print, from 1: all when SCOPE is "ALL" (also
// when absent), else FROM (default 1) to TO (default 999).
struct PageRange {
    int first = 1;
    int last = 999999;
};
PageRange pageRange(const QString& block);

} // namespace wy::billprint
