#pragma once
// The folder a restore reads a backup's content in, a whole copy of the
// office's data, or makes the template it compares the content with: under
// the system's folder for temporary files, held by a
// lock of its own while the restore runs and removed when it ends. A restore
// killed midway leaves it behind; the next restore on the machine removes
// every such folder whose lock no running program holds, as a restore
// removes what one killed left beside the set.
#include <QLockFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace wy::accountsets {

class RestoreWorkFolder {
public:
    // Removes what restores killed midway left, then makes the folder.
    RestoreWorkFolder();

    // Why the folder could not be made; empty when it was.
    QString failure() const;
    QString filePath(const QString& name) const { return folder_.filePath(name); }

    // The folders of restores under way or left behind, as their names begin.
    static QString namePrefix();

private:
    QTemporaryDir folder_; // removed after its lock is let go of
    std::unique_ptr<QLockFile> lock_;
};

} // namespace wy::accountsets
