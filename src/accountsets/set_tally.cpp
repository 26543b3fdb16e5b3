/*
 * Computes a checksum for a table that comes out the same whichever way its rows were read.
 * RowTally feeds one row into a digest, from finished values or straight from stored cells, and
 * TableTally adds the row's hash to a running sum. tallyTable does this for a whole table, trying
 * the cell first and making a value where addCell declines. The two ways must feed the digest
 * alike for equal content, so a change to addValue needs its match in addCell.
 */
#include "accountsets/set_tally.h"

#include "accountsets/backup_money.h"
#include "platform/db/forward_reader.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

void RowTally::addValue(const text::Value& value)
{
    switch (value.kind()) {
    case text::Value::Kind::Empty:
    case text::Value::Kind::Null: digest_.noValue(); return;
    // True counts as -1, as in addCell, where a stored 1 and a stored -1 both become -1.
    case text::Value::Kind::Boolean: digest_.whole(value.asBool() ? -1 : 0); return;
    case text::Value::Kind::Integer: digest_.whole(value.asInteger()); return;
    // Whole ten-thousandths, so no rounding enters the hash: 12.5 is hashed as 125000.
    case text::Value::Kind::Currency: digest_.ticks(value.asCurrency().ticks()); return;
    case text::Value::Kind::Double: digest_.real(value.asDouble()); return;
    case text::Value::Kind::Date: {
        const QDateTime date = value.asDate();
        // Day and time of day are hashed as whole numbers: 6:00 on 1 January 2000 gives day
        // 2451545 and 21600000 milliseconds.
        digest_.date(date.date().toJulianDay(), date.time().msecsSinceStartOfDay());
        return;
    }
    case text::Value::Kind::Text: {
        const QString content = value.toText();
        digest_.text(content.constData(), content.size());
        return;
    }
    case text::Value::Kind::Bytes:
        digest_.bytes(value.asBytes().constData(), std::size_t(value.asBytes().size()));
        return;
    }
}

// As the layer's reader makes a field's value of a cell (engine/field_values.h).
bool RowTally::addCell(const db::RawCell& cell, db::AdoType type)
{
    using Kind = db::RawCell::Kind;
    using db::AdoType;
    switch (cell.kind) {
    case Kind::Null: digest_.noValue(); return true;
    case Kind::Integer:
        if (type == AdoType::Integer || type == AdoType::SmallInt || type == AdoType::UnsignedTinyInt
            || type == AdoType::Empty) {
            digest_.whole(cell.integer);
            return true;
        }
        if (type == AdoType::Boolean) {
            digest_.whole(cell.integer != 0 ? -1 : 0);
            return true;
        }
        return false;
    case Kind::Real:
        if (type == AdoType::Currency) {
            // An amount already held in ten-thousandths is taken as it is; other cells are rounded
            // by Currency first, as a reader's value would be.
            digest_.ticks(cell.tenThousandths ? cell.integer : text::Currency::fromDouble(cell.real).ticks());
            return true;
        }
        if (type == AdoType::Double || type == AdoType::Single || type == AdoType::Numeric || type == AdoType::Empty) {
            digest_.real(cell.real);
            return true;
        }
        return false;
    case Kind::Text:
        if (type != AdoType::VarWChar && type != AdoType::LongVarWChar && type != AdoType::Empty)
            return false;
        // Hashes the stored bytes without making a QString; the result has to equal that of
        // digest_.text for the same text.
        digest_.utf8Text(cell.bytes, cell.size);
        return true;
    case Kind::Blob:
        // A backup's money beyond a file's range is its amount (backup_money.h).
        if (type == AdoType::Currency)
            if (const std::optional<text::Currency> money = moneyOfBackupCell(cell)) {
                digest_.ticks(money->ticks());
                return true;
            }
        return false;
    }
    return false;
}

void TableTally::addRow(const std::vector<text::Value>& values)
{
    RowTally row;
    for (const text::Value& value : values)
        row.addValue(value);
    addRow(row);
}

void TableTally::addRow(RowTally& row)
{
    // Unsigned addition wraps and does not depend on order, so rows may come in any sequence. Two
    // equal rows both count, where an exclusive or would cancel them out.
    checksum += row.digest_.endRow();
    ++rows;
}

QString TableTally::checksumText() const
{
    // Padded with zeros to sixteen digits: 255 becomes 00000000000000ff.
    return u"%1"_s.arg(checksum, 16, 16, QLatin1Char('0'));
}

db::Sql selectColumnsSql(const QString& table, const QStringList& columns)
{
    std::vector<db::Sql> names;
    for (const QString& column : columns)
        names.push_back(db::Sql::name(column));
    return u"SELECT " + db::Sql::joined(names, u", ") + u" FROM " + db::Sql::name(table);
}

db::DbError tallyTable(db::Connection& connection, const QString& table, const QStringList& columns, TableTally& tally)
{
    tally = {table};
    db::ForwardReader rows;
    if (db::DbError error = rows.open(selectColumnsSql(table, columns), connection); error.isError())
        return error;
    // One RowTally serves the whole table, since addRow starts it again after each row.
    RowTally row;
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            if (!row.addCell(rows.cell(i), rows.fieldType(i).type))
                row.addValue(rows.value(i));
        tally.addRow(row);
    }
    // The loop ends at the last row and at a failure alike; the tally is complete only if this is
    // no error.
    return rows.error();
}

} // namespace wy::accountsets
