/*
 * Copies one table from the source to the target and tallies its rows on the way. copyTable
 * creates the table if it is one of the source's own, matches the columns, then lets copyAsStored
 * take it whole where that is possible; otherwise copyValues goes row by row. For each cell
 * copyCell checks the value, adds it to the row's tally and puts it into the batch, in column
 * order. The row is then checked by the rules, counted and ended. The first fault, failure or stop
 * ends the copy of the table.
 */
#include "accountsets/set_copy_run.h"

#include "accountsets/backup_money.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/sql_literal.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

Said SetCopyRun::copyTable(int index, TableTally& tally)
{
    const QString& table = tables_[index];
    tally = {table};
    // An own table must exist in the target before readTarget below asks for its columns; a
    // template table is not found here and is left alone.
    if (const auto own = std::find_if(ownShapes_.begin(), ownShapes_.end(),
                                      [&](const OwnTable& made) { return made.name == table; });
        own != ownShapes_.end())
        if (Said failure = createOwnTable(*own); !failure.isEmpty())
            return failure;
    QStringList columns;
    if (const db::DbError error = db::readTableColumns(source_, table, columns); error.isError())
        return saidOf(error);
    db::ForwardReader rows;
    if (const db::DbError error = rows.open(selectColumnsSql(table, columns), source_); error.isError())
        return saidOf(error);
    QStringList targetNames;
    if (Said failure = matchColumns(table, columns, rows, targetNames); !failure.isEmpty())
        return failure;
    readBack_.columns.push_back(columns);
    TargetTable target;
    if (Said failure = readTarget(table, targetNames, target); !failure.isEmpty())
        return failure;
    const Declared declared{columns, targetNames, target};
    CopiedRowRules rules(table, targetNames);
    // Rules that only the program can read rule out the stored copy, since they need the values of
    // each row.
    if (attached_ && !rules.readByProgramOnly()) {
        bool asStored = false;
        // Two outcomes end here: a failure, or a table fully copied, where the empty failure is
        // the success returned. With neither, the rows are copied one by one below.
        if (Said failure = copyAsStored(index, declared, rules, tally, asStored); !failure.isEmpty() || asStored)
            return failure;
    }
    return copyValues(index, rows, declared, rules, tally);
}

Said SetCopyRun::copyValues(int index, db::ForwardReader& rows, const Declared& declared, CopiedRowRules& rules,
                            TableTally& tally)
{
    const QString& table = tables_[index];
    const QStringList& targetNames = declared.targetNames;
    const TargetTable& target = declared.target;
    db::RowBatchWriter insert(*target_, table, targetNames);
    if (!tell(SetCopyProgress::Stage::Copying, index, 0))
        return cancelled();
    std::vector<WrittenColumn> written;
    for (int i = 0; i < declared.columns.size(); ++i) {
        const std::size_t at = std::size_t(i);
        // Worked out once per table, so that the loop over the cells does not ask for types and
        // rules again at every row.
        written.push_back({rows.fieldType(i).type, target.types[at], target.required[at], rules.reads(i)});
    }
    // Reused from row to row. On copyCell's short path a column the rules do not read keeps what
    // was here before, so rules.check may rely just on columns that rules.reads named.
    std::vector<text::Value> values(written.size());
    text::Value stored;
    RowTally rowTally;
    while (rows.next()) {
        for (int i = 0; i < declared.columns.size(); ++i) {
            const std::size_t at = std::size_t(i);
            // tally.rows still counts the rows before this one: a fault in the third row is
            // reported with 2. The row's half-filled tally and batch are given up with the copy.
            if (const ValueFault fault = copyCell(rows, i, written[at], values[at], stored, rowTally, insert);
                fault != ValueFault::None)
                return refusedValue(table, target.key, rows, tally.rows, targetNames[i], fault, target.types[at]);
        }
        if (const CopiedRowRules::Broken broken = rules.check(values); !broken.column.isEmpty())
            return refusedRow(table, target.key, rows, tally.rows, broken.column, broken.why);
        // Counts the row and starts rowTally again, so from here on tally.rows includes the row
        // being ended.
        tally.addRow(rowTally);
        if (db::DbError error = insert.endRow(); error.isError())
            return failedBatch(table, declared, insert, tally.rows, error);
        if (tally.rows % ProgressEveryRows == 0 && !tell(SetCopyProgress::Stage::Copying, index, tally.rows))
            return cancelled();
    }
    // next() also returns false when reading fails; without this a table cut short would pass for
    // a complete one.
    if (rows.error().isError())
        return saidOf(rows.error());
    // Rows still waiting in the batch are written here, so a fault of the last ones may show up
    // only now.
    if (db::DbError error = insert.flush(); error.isError())
        return failedBatch(table, declared, insert, tally.rows, error);
    return tell(SetCopyProgress::Stage::Copying, index, tally.rows) ? Said{} : cancelled();
}

ValueFault SetCopyRun::copyCell(const db::ForwardReader& rows, int i, const WrittenColumn& column, text::Value& value,
                                text::Value& stored, RowTally& rowTally, db::RowBatchWriter& insert) const
{
    const db::RawCell cell = rows.cell(i);
    const db::ColumnType& type = column.type;
    // A number the target stores as the source does goes on as it is stored.
    if (column.sourceType == type.type && db::storedAsItStands(cell, type.type)) {
        const ValueFault fault = cell.kind == db::RawCell::Kind::Null && column.required
            ? ValueFault::Required
            : faultOf(db::valueOfCell(cell), type, onServer_);
        // A fault that inBackupForm accepts does not stop the copy: the amount is written by
        // backupMoneyCell instead of as a number.
        const bool backupForm = inBackupForm(fault);
        if (fault != ValueFault::None && !backupForm)
            return fault;
        // The tally takes the source's amount and not the form written. RowTally::addCell turns
        // such a cell back into its amount, so reading the copy back gives the same checksum.
        if (!rowTally.addCell(cell, column.sourceType))
            rowTally.addValue(rows.value(i));
        if (backupForm)
            insert.put(backupMoneyCell(rows.value(i).asCurrency()));
        else
            insert.put(cell);
        if (column.readByRules)
            value = rows.value(i);
        return ValueFault::None;
    }
    if (const ValueFault damaged = faultOfCell(cell); damaged != ValueFault::None)
        return damaged;
    // A text or bytes is read as it is stored; numbers and dates are checked before their conversion.
    const bool asRead = type.type == db::AdoType::VarWChar || type.type == db::AdoType::LongVarWChar
        || type.type == db::AdoType::LongVarBinary;
    // Where the source is a backup, a money cell may hold an amount in backup form. Any other cell
    // gives nullopt and is read in the ordinary way.
    const std::optional<text::Currency> backedUp =
        fromBackup_ && type.type == db::AdoType::Currency ? moneyOfBackupCell(cell) : std::nullopt;
    if (backedUp)
        value = stored = text::Value(*backedUp);
    else
        value = asRead ? rows.value(i) : rows.value(i, stored);
    // A null in a required column is settled first, so faultOf is not what decides it.
    const ValueFault fault =
        value.isNull() && column.required ? ValueFault::Required : faultOf(asRead ? value : stored, type, onServer_);
    const bool backupForm = inBackupForm(fault);
    if (fault != ValueFault::None && !backupForm)
        return fault;
    rowTally.addValue(value);
    insert.put(backupForm ? backupMoneyCell(value.asCurrency()) : value);
    return ValueFault::None;
}

} // namespace wy::accountsets
