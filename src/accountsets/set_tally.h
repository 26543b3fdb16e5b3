#pragma once
// What a copy of an account set must keep of each table: its rows and a
// checksum over every value of every row, the values read as the Access
// dialect gives them on either engine (money exact to the ten-thousandth), so
// that a file and a server holding the same rows agree. The checksum does not
// depend on the rows' order, which differs between the engines.
#include "platform/db/ado_types.h"
#include "platform/db/connection.h"
#include "platform/db/raw_cell.h"
#include "platform/db/row_digest.h"
#include "platform/db/sql.h"
#include "platform/text/value.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace wy::accountsets {

// One row's hash, its values added in their columns' order: a value as a
// reader gives it, or a stored cell where the value a field of its type
// gives of it is plain (a number, money, Yes/No, a text), so that millions
// of cells are hashed without a value made of each.
class RowTally {
public:
    void addValue(const text::Value& value);
    // False, adding nothing, where the field's value must be made (a date, a
    // Decimal, bytes, a cell not of the field's kind).
    bool addCell(const db::RawCell& cell, db::AdoType type);

private:
    friend struct TableTally;
    db::RowDigest digest_;
};

struct TableTally {
    QString table;
    std::int64_t rows = 0;
    std::uint64_t checksum = 0;

    // Counts one row of the table's values, in its columns' order.
    void addRow(const std::vector<text::Value>& values);
    // Counts the row added to row, and starts row again for the next.
    void addRow(RowTally& row);
    QString checksumText() const; // sixteen hexadecimal digits
    friend bool operator==(const TableTally&, const TableTally&) = default;
};

// The SELECT of the columns of a table, in their order, by name.
db::Sql selectColumnsSql(const QString& table, const QStringList& columns);

// Reads every row of the table's columns on the connection: the tally
// addRow makes of the values the reader gives, read from the stored cells.
db::DbError tallyTable(db::Connection& connection, const QString& table, const QStringList& columns, TableTally& tally);

} // namespace wy::accountsets
