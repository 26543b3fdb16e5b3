#pragma once
// The account set a benchmark works on: generated once into a temporary
// folder of its own, or a set made earlier with wy_make_large_set, which is
// never written (one made by an earlier template is brought up to the current
// one in a copy, as the program does on opening it); either way with a working
// copy that each run gets afresh, so that no run sees the writes of another.
#include "large_set_writer.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace wy::bench {

class GeneratedSet {
public:
    // Generates the model's set.
    explicit GeneratedSet(const LargeSetModel& model);
    // Works on a copy of the set at existing (brought up to date); its shape (householders, fee
    // items, periods, current period) is read from the file.
    explicit GeneratedSet(const QString& existing);

    const QString& failure() const { return failure_; } // empty when the set is there
    const LargeSetModel& model() const { return *model_; }
    // The set the runs copy: the one named, or its copy brought up to date.
    const QString& original() const { return original_; }
    const QString& copy() const { return copy_; }
    // Another file in the working folder.
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Replaces the working copy by the set, written to disk.
    bool fresh() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<LargeSetModel> model_;
    QString original_;
    QString copy_;
    QString failure_;
};

// The set named on a benchmark's command line from argument *next on: a file
// made with wy_make_large_set, or "--householders N [--periods P] [--items K]"
// for a set generated with the defaults given for the rest; *next then stands
// after the set's arguments. A missing set prints the usage and gives null;
// --help prints it and ends the program.
std::unique_ptr<GeneratedSet> setFromArguments(int argc, char** argv, int* next, LargeSetSpec defaults,
                                               const char* usage);

} // namespace wy::bench
