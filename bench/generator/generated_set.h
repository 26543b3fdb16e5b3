#pragma once
// A generated account set written once into a temporary folder of its own,
// with a working copy that each run gets afresh, so that no run sees the
// writes of another.
#include "large_set_writer.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace wy::bench {

class GeneratedSet {
public:
    explicit GeneratedSet(const LargeSetModel& model)
        : original_(dir_.filePath(QStringLiteral("generated.ZQ"))), copy_(dir_.filePath(QStringLiteral("run.ZQ"))),
          failure_(dir_.isValid() ? writeLargeSet(model, original_) : QStringLiteral("无法建立临时文件夹"))
    {
    }

    const QString& failure() const { return failure_; } // empty when the set was written
    const QString& original() const { return original_; }
    const QString& copy() const { return copy_; }
    // Another file in the set's folder.
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Replaces the working copy by the generated set.
    bool fresh() const
    {
        QFile::remove(copy_);
        return failure_.isEmpty() && QFile::copy(original_, copy_);
    }

private:
    QTemporaryDir dir_;
    QString original_;
    QString copy_;
    QString failure_;
};

} // namespace wy::bench
