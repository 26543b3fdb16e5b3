/*
 * Brings a table of older books into the new set value by value. Each row is checked cell by cell
 * as read, rewritten to the current form, checked again for what the target can hold, tallied and
 * handed to a batch writer. The tally is taken after the rewrite, so it describes the rows the
 * target should hold, not those of the old books.
 */
#include "accountsets/set_copy_run.h"

#include "accountsets/older_books.h"
#include "platform/db/database_catalogue.h"
#include "platform/text/names_read.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// A set in a file keeps money as a Double, exact to the ten-thousandth only
// within Currency::heldExactlyByDouble: an amount beyond it is refused, naming
// where it is, rather than written as another amount.
Said moneyBeyondFile(std::int64_t row, const QStringList& columns, const std::vector<text::Value>& values)
{
    // Stops at the first amount out of range; values and columns run in parallel, so the index
    // names the column.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].kind() != text::Value::Kind::Currency || values[i].asCurrency().heldExactlyByDouble())
            continue;
        const QString amount = values[i].asCurrency().toString(4);
        const QString column = columns[qsizetype(i)];
        return {u"第 %1 行字段“%2”的金额 %3 超出帐套文件能精确保存的范围（绝对值小于 1000 亿），请复制到服务器"_s.arg(
                    QString::number(row), column, amount),
                u"row %1, column %2: the amount %3 is beyond the money a set in a file keeps exactly (under "
                "100,000,000,000 either way): copy it to a server"_s.arg(QString::number(row), column, amount)};
    }
    return {};
}

} // namespace

// The order matters: an own table must exist in the target before its columns are matched and its
// shape read, and the columns must be matched before the writer is made.
Said SetCopyRun::copyOlderTable(int index, TableTally& tally)
{
    const QString& table = tables_[index];
    tally = {table};
    db::ForwardReader rows;
    if (const db::DbError error = rows.open(u"SELECT * FROM " + db::Sql::name(table), source_); error.isError())
        return saidOf(error);
    QStringList columns;
    for (int i = 0; i < rows.fieldCount(); ++i)
        columns << rows.fieldName(i);
    if (ownTables_.contains(table))
        if (Said failure = createOlderOwnTable(table, columns, rows); !failure.isEmpty())
            return failure;
    OlderBooksRows rewrite(table, columns, currentPeriod_, administratorPassword_);
    QStringList targetNames;
    if (Said failure = matchColumns(table, rewrite.writtenColumns(), rows, targetNames); !failure.isEmpty())
        return failure;
    readBack_.columns.push_back(targetNames);
    // A refusal names the row by the key the target gives the table.
    db::TableShape shape;
    if (const db::DbError error = db::readTableShape(*target_, table, shape); error.isError())
        return saidOf(error);
    db::RowBatchWriter insert(*target_, table, targetNames);
    const auto written = [&](std::vector<text::Value>& values) -> Said {
        // The row is not tallied yet, hence the plus one: with 41 rows tallied, the refusal names
        // row 42. A server target skips this check.
        if (Said beyond = onServer_ ? Said{} : moneyBeyondFile(tally.rows + 1, targetNames, values);
            !beyond.isEmpty()) {
            refusedMoneyBeyondFile_ = true;
            return beyond;
        }
        // Runs on the rewritten values, and before the tally, so a refused row is never counted.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (const ValueFault fault = faultAcrossEngines(values[i]); fault != ValueFault::None)
                return refusedRow(table, shape.primaryKey, rows, tally.rows, targetNames[qsizetype(i)],
                                  {faultText(fault, {}, true), faultText(fault, {}, false)});
        tally.addRow(values);
        // The writer works in batches, so an error may belong to an earlier row than this one.
        // With 200 rows written and 250 tallied, the message names rows 201 to 250.
        if (db::DbError error = insert.add(values); error.isError())
            return withCause({u"第 %1 至 %2 行"_s.arg(insert.written() + 1).arg(tally.rows),
                              u"rows %1 to %2"_s.arg(insert.written() + 1).arg(tally.rows)},
                             saidOf(error));
        return {};
    };
    if (!tell(SetCopyProgress::Stage::Copying, index, 0))
        return cancelled();
    std::vector<text::Value> values;
    while (rows.next()) {
        // Back to the source's column count, since the rewrite is handed this vector and may leave
        // it with another length.
        values.resize(std::size_t(columns.size()));
        for (int i = 0; i < columns.size(); ++i) {
            if (const ValueFault damaged = faultOfCell(rows.cell(i)); damaged != ValueFault::None)
                return refusedRow(table, shape.primaryKey, rows, tally.rows, targetNames[qsizetype(i)],
                                  {faultText(damaged, {}, true), faultText(damaged, {}, false)});
            values[std::size_t(i)] = rows.value(i);
        }
        rewrite.rewrite(values);
        if (Said failure = written(values); !failure.isEmpty())
            return failure;
        if (tally.rows % ProgressEveryRows == 0 && !tell(SetCopyProgress::Stage::Copying, index, tally.rows))
            return cancelled();
    }
    // next() also returns false on a failed read; without this check a table cut short would pass
    // as complete.
    if (rows.error().isError())
        return saidOf(rows.error());
    // Books without their administrator get one, with the password just given.
    if (text::sameNameToEngines(table, u"DBUser"_s) && !rewrite.sawAdministrator()) {
        // Goes through the same checks and tally as the rows read, so the row count is one above
        // the source's.
        values = administratorRow(targetNames);
        if (Said failure = written(values); !failure.isEmpty())
            return failure;
    }
    passwordsToSet_ += rewrite.passwordsToSet();
    // Sends the rows still waiting in the last, unfilled batch; the table is not complete before
    // this succeeds.
    if (db::DbError error = insert.flush(); error.isError())
        return saidOf(error);
    return tell(SetCopyProgress::Stage::Copying, index, tally.rows) ? Said{} : cancelled();
}

// Takes the column types from the open reader and the shape from the source's catalogue, then
// leaves the making to createOwnTable.
Said SetCopyRun::createOlderOwnTable(const QString& table, const QStringList& columns, const db::ForwardReader& rows)
{
    OwnTable own{table, {}, {}};
    for (int i = 0; i < columns.size(); ++i)
        own.columns.append({columns[i], rows.fieldType(i), true});
    if (const db::DbError error = db::readTableShape(source_, table, own.shape); error.isError())
        return saidOf(error);
    return createOwnTable(own);
}

std::vector<text::Value> SetCopyRun::administratorRow(const QStringList& targetNames) const
{
    // Columns not named below stay null.
    std::vector<text::Value> values(std::size_t(targetNames.size()), text::Value::null());
    const std::pair<QString, text::Value> administrator[] = {{u"FUserName"_s, u"ADMIN"_s},
                                                             {u"FUserPassword"_s, administratorPassword_},
                                                             {u"FUserLevel"_s, u"A"_s},
                                                             {u"FAttrib"_s, 1},
                                                             {u"FPOWER"_s, u"ALL=T"_s}};
    // Matched by name as the engines compare names, so the target's column order and spelling do
    // not matter; a column the target lacks is passed over silently.
    for (const auto& [column, value] : administrator)
        for (int i = 0; i < targetNames.size(); ++i)
            if (text::sameNameToEngines(targetNames[i], column))
                values[std::size_t(i)] = value;
    return values;
}

} // namespace wy::accountsets
