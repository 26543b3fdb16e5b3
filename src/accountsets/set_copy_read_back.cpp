#include "accountsets/set_copy_run.h"

#include "platform/db/kept_cells.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// A table copied as stored, read back as its source was: its rows and their digest. apart, where given, opens
// more connections to the committed copy, among which a large table's rows are read.
db::DbError readKeptTally(db::Connection& target, const TableTally& source, const QStringList& columns,
                          const QString& kinds, TableTally& read, const db::SameFileOpener& apart)
{
    read = {source.table};
    db::KeptRows kept;
    if (db::DbError error = apart ? db::readKeptRowsApart(target, apart, source.table, columns, kinds, kept)
                                  : db::readKeptRows(target, source.table, columns, kinds, kept);
        error.isError())
        return error;
    read.rows = kept.rows;
    // A cell no longer kept is a checksum no tally of kept cells gives.
    read.checksum = kept.digest.value_or(~source.checksum);
    return {};
}

// A table of a copy read back from target as its source was read (CopyReadBack): empty when it holds the
// source's rows and checksum, else the difference.
Said readBack(db::Connection& target, const TableTally& source, const QStringList& columns, const QString& keptKinds,
              const db::SameFileOpener& apart = {})
{
    TableTally written;
    if (const db::DbError error = keptKinds.isEmpty()
            ? tallyTable(target, source.table, columns, written)
            : readKeptTally(target, source, columns, keptKinds, written, apart);
        error.isError())
        return saidOf(error);
    if (written == source)
        return {};
    return {u"核对失败：表“%1”源 %2 行（校验 %3），目标 %4 行（校验 %5）"_s.arg(
                source.table, QString::number(source.rows), source.checksumText(), QString::number(written.rows),
                written.checksumText()),
            u"the check failed: table %1 has %2 rows (checksum %3) in the source, %4 (checksum %5) "
            "in the target"_s.arg(source.table, QString::number(source.rows), source.checksumText(),
                                  QString::number(written.rows), written.checksumText())};
}

} // namespace

Said SetCopyRun::check(const std::vector<TableTally>& tallies)
{
    for (int i = 0; i < tables_.size(); ++i) {
        const std::size_t at = std::size_t(i);
        if (!tell(SetCopyProgress::Stage::Checking, i, tallies[at].rows))
            return cancelled();
        if (Said differs = readBack(*target_, tallies[at], readBack_.columns[at], readBack_.keptKinds[at]);
            !differs.isEmpty())
            return differs;
    }
    return {};
}

Said CopyReadBack::readFile(const QString& path, const std::function<bool()>& interrupted) const
{
    if (source.empty())
        return {};
    db::ConnectionOptions readOnly;
    readOnly.readOnly = true;
    // The copy is committed and nothing writes it until it is used: a large table is read on several connections.
    const db::SameFileOpener apart = [&](std::unique_ptr<db::Connection>& opened) {
        opened = std::make_unique<db::Connection>(readOnly);
        opened->setInterruptCheck(interrupted);
        return opened->openFile(path);
    };
    std::unique_ptr<db::Connection> copy;
    if (const db::DbError error = apart(copy); error.isError())
        return saidOf(error);
    for (std::size_t i = 0; i < source.size(); ++i)
        if (Said differs = readBack(*copy, source[i], columns[i], keptKinds[i], apart); !differs.isEmpty())
            return differs;
    return {};
}

} // namespace wy::accountsets
