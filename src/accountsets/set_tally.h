#pragma once
// What a copy of an account set must keep of each table: its rows and a
// checksum over every value of every row, the values read as the Access
// dialect gives them on either engine (money exact to the ten-thousandth), so
// that a file and a server holding the same rows agree. The checksum does not
// depend on the rows' order, which differs between the engines.
#include "platform/db/connection.h"
#include "platform/text/value.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace wy::accountsets {

struct TableTally {
    QString table;
    std::int64_t rows = 0;
    std::uint64_t checksum = 0;

    // Counts one row of the table's values, in its columns' order.
    void addRow(const std::vector<text::Value>& values);
    QString checksumText() const; // sixteen hexadecimal digits
    friend bool operator==(const TableTally&, const TableTally&) = default;

private:
    void add(std::uint64_t rowHash);
    friend db::DbError tallyTable(db::Connection&, const QString&, const QStringList&, TableTally&);
};

// The SELECT of the columns of a table, in their order, by name.
QString selectColumnsSql(const QString& table, const QStringList& columns);

// Reads every row of the table's columns on the connection: the tally
// addRow makes of the values the reader gives, read from the stored cells.
db::DbError tallyTable(db::Connection& connection, const QString& table, const QStringList& columns, TableTally& tally);

} // namespace wy::accountsets
