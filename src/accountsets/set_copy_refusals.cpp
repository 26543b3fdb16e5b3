/*
 * Turns a failed or refused copy into a message, in Chinese and English, that names the table and,
 * where it can be found, the row. A single bad value goes through refusedValue and refusedRow. A
 * batch that the target rejects goes through failedBatch, which reads the source again to find the
 * culprit: first a repeated key, then a row that fails when inserted alone, and last just the
 * range of rows. An empty Said from either search means nothing was found, so the next step is
 * tried.
 */
#include "accountsets/set_copy_run.h"

#include "accountsets/backup_money.h"
#include "platform/db/bound_statement.h"
#include "platform/db/sql_literal.h"
#include "platform/text/ascii_case.h"

using namespace Qt::StringLiterals;

namespace wy::accountsets {

Said SetCopyRun::rowNamed(const QStringList& key, const db::ForwardReader& rows, std::int64_t before)
{
    QStringList chinese;
    QStringList english;
    for (const QString& column : key) {
        const QString value = rows.value(column).toText();
        chinese << column + u"“"_s + value + u"”"_s;
        english << column + u" "_s + value;
    }
    // Without a key the row is named by its place, counted from 1: before = 0 gives row 1.
    if (chinese.isEmpty() || chinese.size() != key.size())
        return {u"第 %1 行"_s.arg(before + 1), u"row %1"_s.arg(before + 1)};
    return {u"记录（"_s + chinese.join(u"、"_s) + u"）"_s, u"the row of "_s + english.join(u", "_s)};
}

Said SetCopyRun::refusedRow(const QString& table, const QStringList& key, const db::ForwardReader& rows,
                            std::int64_t before, const QString& column, const Said& why)
{
    const Said row = rowNamed(key, rows, before);
    return {u"表“%1”的%2的字段“%3”%4，不能复制"_s.arg(table, row.chinese, column, why.chinese),
            u"table %1, %2, column %3: the value %4; nothing is copied"_s.arg(table, row.english, column, why.english)};
}

Said SetCopyRun::refusedValue(const QString& table, const QStringList& key, const db::ForwardReader& rows,
                              std::int64_t before, const QString& column, ValueFault fault, const db::ColumnType& type)
{
    // Assigned at each refusal, not only raised, so a later refusal for another fault clears it.
    refusedMoneyBeyondFile_ = fault == ValueFault::BeyondFile;
    return refusedRow(table, key, rows, before, column, {faultText(fault, type, true), faultText(fault, type, false)});
}

Said SetCopyRun::failedBatch(const QString& table, const Declared& declared, const db::RowBatchWriter& insert,
                             std::int64_t rows, const db::DbError& error)
{
    // Tried first because it only reads the source and can say which key or index is shared; an
    // empty answer falls through to the row-by-row trial.
    if (error.category == db::ErrorCategory::KeyViolation)
        if (Said twice = repeatedKey(table, declared.target.key, declared.target.uniques); !twice.isEmpty())
            return twice;
    if (Said refused =
            rowRefusedByTarget(table, declared.columns, declared.targetNames, declared.target.key, insert.written());
        !refused.isEmpty())
        return refused;
    // With 500 rows written and rows = 750, this names rows 501 to 750.
    return withCause({u"第 %1 至 %2 行"_s.arg(insert.written() + 1).arg(rows),
                      u"rows %1 to %2"_s.arg(insert.written() + 1).arg(rows)},
                     saidOf(error));
}

Said SetCopyRun::repeatedKey(const QString& table, const QStringList& key, const std::vector<UniqueColumns>& uniques)
{
    // Each key or index gets its own pass over the source, and seen holds every distinct value of
    // that pass in memory.
    for (const UniqueColumns& unique : uniques) {
        QStringList read = key;
        // The key is read too so that the row can be named; a column in both is selected once.
        for (const QString& column : unique.columns)
            if (!containsName(read, column))
                read << column;
        db::ForwardReader rows;
        if (const db::DbError error = rows.open(selectColumnsSql(table, read), source_); error.isError())
            return saidOf(error);
        QSet<QString> seen;
        for (std::int64_t before = 0; rows.next(); ++before) {
            QStringList values;
            for (const QString& column : unique.columns)
                values << text::asciiFolded(rows.value(column).toText());
            // The separator keeps column boundaries: without it "ab", "c" and "a", "bc" would join
            // to the same text.
            const QString held = values.join(QChar(0x1f));
            if (!seen.contains(held)) {
                seen.insert(held);
                continue;
            }
            const Said row = rowNamed(key.isEmpty() ? unique.columns : key, rows, before);
            return {
                u"表“%1”的%2与另一条记录的%3相同，不能复制"_s.arg(table, row.chinese, unique.chinese),
                u"table %1: %2 has the %3 of another row; nothing is copied"_s.arg(table, row.english, unique.english)};
        }
        // next() ends the loop on a read failure as well as at the end, so a broken read must not
        // pass for "no repeats".
        if (rows.error().isError())
            return saidOf(rows.error());
    }
    return {};
}

Said SetCopyRun::rowRefusedByTarget(const QString& table, const QStringList& columns, const QStringList& targetNames,
                                    const QStringList& key, std::int64_t from)
{
    db::ForwardReader rows;
    if (const db::DbError error = rows.open(selectColumnsSql(table, columns), source_); error.isError())
        return saidOf(error);
    std::vector<db::Sql> names;
    std::vector<db::Sql> marks;
    for (const QString& name : targetNames) {
        names.push_back(db::Sql::name(name));
        marks.push_back(u"?");
    }
    const db::Sql insert = u"INSERT INTO " + db::Sql::name(table) + u" (" + db::Sql::joined(names, u", ")
        + u") VALUES (" + db::Sql::joined(marks, u", ") + u")";
    std::vector<text::Value> values(std::size_t(columns.size()));
    for (std::int64_t before = 0; rows.next(); ++before) {
        // Rows before from are already in the target, and inserting them again could fail on their
        // own keys.
        if (before < from)
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            // Money in a backup's form must be turned back into Currency before binding; other
            // cells go as read.
            const std::optional<text::Currency> backedUp = fromBackup_ ? moneyOfBackupCell(rows.cell(i)) : std::nullopt;
            values[std::size_t(i)] = backedUp ? text::Value(*backedUp) : rows.value(i);
        }
        // Rows accepted here stay in the target's transaction, as nothing in this method undoes
        // them, so call it only for a copy that is already failing.
        if (const db::DbError error = db::executeBound(*target_, insert, values); error.isError()) {
            const Said row = rowNamed(key, rows, before);
            const Said why = saidOf(error);
            return {u"表“%1”的%2不符合本程序对该表的规则（%3），不能复制"_s.arg(table, row.chinese, why.english),
                    u"table %1, %2 breaks a rule of the table (%3); nothing is copied"_s.arg(table, row.english,
                                                                                             why.english)};
        }
    }
    return {};
}

} // namespace wy::accountsets
