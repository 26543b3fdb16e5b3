#pragma once
// A database file of this program's engine written again as a Jet 4 file by
// the tests' writer (support/jet_writer.h): every table with its columns in
// their Access types and every row, streamed, and each view as a saved query
// of the catalogue (by name). So the tests and the benchmarks make the books
// an office kept in Jet files from sets the program makes itself.
#include "support/jet_writer.h"

#include <QString>

#include <vector>

namespace wy::test {

// Empty on success, else the failure. More tables (of the office's own) may come after the set's.
QString writeJetCopy(const QString& source, const QString& jetPath, std::vector<jet::Table> more = {},
                     const jet::Options& options = {});

} // namespace wy::test
