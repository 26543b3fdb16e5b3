#pragma once
// The file a PDF job writes before it takes the target's name. It lies beside
// the file the target names (a link's file, so that the link stays a link and
// its file is the one printed), hidden as ".name.pdf.XXXXXX", and its job holds
// a lock (flock) on it while the job lives. A draft nobody holds is what a
// killed print left behind: the next print to the same file removes it.
#include "platform/print/print_error.h"

#include <QString>

namespace wy::print {

// The file a print to target writes: the file a link names, followed through
// every link; target itself when it is no link.
QString writtenFile(const QString& target);

class PdfDraft {
public:
    explicit PdfDraft(const QString& target);
    // A draft that did not take the target's name is removed.
    ~PdfDraft();
    PdfDraft(const PdfDraft&) = delete;
    PdfDraft& operator=(const PdfDraft&) = delete;

    // Refuses a target that is no regular file (nor a new name) or is
    // read-only, removes the drafts earlier prints to it left
    // behind, and makes and locks a new draft.
    PrintError reserve();
    const QString& fileName() const { return draft_; }
    // The whole draft takes the target's place, with the permissions the
    // target had.
    PrintError replaceTarget();

private:
    void unlock();

    const QString chosen_; // the name the operator chose
    const QString target_; // the file written, links followed
    QString draft_;
    int lock_ = -1; // the open draft whose lock says the job is alive
};

} // namespace wy::print
